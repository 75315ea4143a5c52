#pragma once
// The picture control.

#include "vcl/Controls.h"

// Shows a picture at its natural size from its own top-left corner: no
// stretching, centring or scaling. Where the picture does not reach, the
// form behind shows through.
class TImage : public TGraphicControl {
public:
    explicit TImage(TForm* parent);
    const char* className() const override { return "TImage"; }

    void setPicture(const TBitmap& picture);
    const TBitmap& picture() const { return picture_; }

private:
    TBitmap picture_;
};
