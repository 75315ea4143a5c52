#pragma once
// The picture control.

#include "Controls.h"

#include <QImage>

// Shows a picture at its natural size from its own top-left corner: no
// stretching, centring or scaling. Where the picture does not reach, the
// window behind shows through. Has no window of its own.
class TImage : public TControl<QWidget>, public TGraphicControl {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent);

    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};
