#pragma once
// Labels, edit boxes, push buttons and the static text banner.

#include "Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// A caption painted on its form's surface. With AutoSize on (the default) it
// is exactly as large as its text: width the text's advance, height the
// font's line height (lineHeight), the left edge fixed; an empty caption is one blank
// wide. It is opaque: its colour fills its whole rectangle. No word wrap, no
// rich text, never takes the focus.
class TLabel : public TControl<QLabel>, public TGraphicControl {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent);

    void setCaption(const QString& caption);
    QString caption() const { return text(); }

    // With AutoSize on, width and height are replaced by the text extent.
    void setBounds(int left, int top, int width, int height);
    void setAutoSize(bool autoSize);
    bool autoSize() const { return autoSize_; }

    using QLabel::setAlignment;
    void setAlignment(TAlignment alignment);

    void setColor(TColor color);

    using QLabel::setFont;
    void setFont(const TFont& font);

    // The size AutoSize gives the label for its caption and font.
    //   "lower" in 11 px bold "Times New Roman" -> its advance x 13
    QSize textExtent() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void adjustBounds();

    bool autoSize_ = true;
};

// A single-line entry box with a sunken border. It takes any text of any
// length. With AutoSelect on (the default) its whole text is selected
// whenever it gets the focus other than by a mouse click, so that typing
// replaces it.
class TEdit : public TControl<QLineEdit> {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent);

    void setAutoSelect(bool autoSelect) { autoSelect_ = autoSelect; }
    bool autoSelect() const { return autoSelect_; }

    void setColor(TColor color);

    using QLineEdit::setFont;
    void setFont(const TFont& font);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool autoSelect_ = true;
};

// A push button that is never a default or cancel button. A mouse click, or
// Space or Enter while it has the focus, calls its OnClick handler.
class TButton : public TControl<QPushButton> {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent);

    void setCaption(const QString& caption) { setText(caption); }
    QString caption() const { return text(); }

    using QPushButton::setFont;
    void setFont(const TFont& font);

    // The handler runs inside callEventHandler: an error it throws goes to the
    // application's guard, never into Qt.
    void setOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
    const TNotifyEvent& onClick() const { return onClick_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TNotifyEvent onClick_;
};

enum TStaticBorderStyle : std::uint8_t { sbsNone, sbsSingle };
enum TBevelKind : std::uint8_t { bkNone, bkSoft };
enum TBevelCut : std::uint8_t { bvLowered, bvRaised };

// A fixed-size box of text with its own window: the text drawn inside the
// border and bevel, at the top, aligned as set. Never takes the focus.
//
// The edge from outside in: a one-pixel single-line border (sbsSingle), then
// the bevel's outer and inner one-pixel edges. A soft raised edge is lit at
// the top and left (light outer, midlight inner) and shaded at the bottom and
// right (shadow outer, dark inner).
class TStaticText : public TControl<QLabel> {
    Q_OBJECT

public:
    explicit TStaticText(QWidget* parent);

    void setCaption(const QString& caption) { setText(caption); }
    QString caption() const { return text(); }

    using QLabel::setAlignment;
    void setAlignment(TAlignment alignment);

    void setColor(TColor color);

    using QLabel::setFont;
    void setFont(const TFont& font);

    void setBorderStyle(TStaticBorderStyle style);
    TStaticBorderStyle borderStyle() const { return borderStyle_; }
    void setBevel(TBevelKind kind, TBevelCut inner, TBevelCut outer);
    TBevelKind bevelKind() const { return bevelKind_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateMargins();

    TStaticBorderStyle borderStyle_ = sbsNone;
    TBevelKind bevelKind_ = bkNone;
    TBevelCut bevelInner_ = bvRaised;
    TBevelCut bevelOuter_ = bvRaised;
    Qt::Alignment horizontal_ = Qt::AlignLeft;
};
