#include "StdCtrls.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include <limits>

namespace {

Qt::Alignment horizontalAlignment(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify: return Qt::AlignLeft;
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

}  // namespace

TLabel::TLabel(QWidget* parent) : TControl<QLabel>(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    QLabel::setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAutoFillBackground(true);
    placeInStack(this);
    adjustBounds();
}

void TLabel::setCaption(const QString& caption) {
    setText(caption);
    adjustBounds();
}

void TLabel::setBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
    adjustBounds();
}

void TLabel::setAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    adjustBounds();
}

void TLabel::setAlignment(TAlignment alignment) {
    QLabel::setAlignment(horizontalAlignment(alignment) | Qt::AlignTop);
}

void TLabel::setColor(TColor color) {
    applyColor(this, color, QPalette::Window);
}

void TLabel::setFont(const TFont& font) {
    applyFont(this, font, QPalette::WindowText);
    adjustBounds();
}

QSize TLabel::textExtent() const {
    const QFontMetrics metrics(font());
    const QString measured = text().isEmpty() ? QStringLiteral(" ") : text();
    return QSize(metrics.horizontalAdvance(measured), lineHeight(font()));
}

void TLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        adjustBounds();
    }
}

void TLabel::adjustBounds() {
    if (autoSize_) {
        resize(textExtent());
    }
}

TEdit::TEdit(QWidget* parent) : TControl<QLineEdit>(parent) {
    // The sunken border is painted here, two pixels wide, the same under
    // every Qt style; the text keeps clear of it.
    setFrame(false);
    setTextMargins(2, 2, 2, 2);
    setFocusPolicy(Qt::StrongFocus);
    // No length limit (Qt's default stops at 32767 characters).
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::setColor(TColor color) {
    applyColor(this, color, QPalette::Base);
}

void TEdit::setFont(const TFont& font) {
    applyFont(this, font, QPalette::Text);
}

void TEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!autoSelect_) {
        return;
    }
    switch (event->reason()) {
    case Qt::MouseFocusReason:        // the click places the cursor
    case Qt::ActiveWindowFocusReason: // the window came back: keep what was selected
    case Qt::PopupFocusReason:        // a context menu closed
        break;
    default:
        selectAll();
        break;
    }
}

void TEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    const QPalette& colors = palette();
    const QRect outer = rect();
    drawEdgeLines(painter, outer, colors.color(QPalette::Dark), colors.color(QPalette::Light));
    drawEdgeLines(painter, outer.adjusted(1, 1, -1, -1), colors.color(QPalette::Shadow),
                  colors.color(QPalette::Midlight));
}

TButton::TButton(QWidget* parent) : TControl<QPushButton>(parent) {
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { callEventHandler(onClick_, this); });
}

void TButton::setFont(const TFont& font) {
    applyFont(this, font, QPalette::ButtonText);
}

void TButton::keyPressEvent(QKeyEvent* event) {
    // Qt presses only a default button on Enter; a focused button of ours
    // takes Enter as a click, as it takes Space.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TStaticText::TStaticText(QWidget* parent) : TControl<QLabel>(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAutoFillBackground(true);
    QLabel::setAlignment(horizontal_ | Qt::AlignTop);
}

void TStaticText::setAlignment(TAlignment alignment) {
    horizontal_ = horizontalAlignment(alignment);
    QLabel::setAlignment(horizontal_ | Qt::AlignTop);
}

void TStaticText::setColor(TColor color) {
    applyColor(this, color, QPalette::Window);
}

void TStaticText::setFont(const TFont& font) {
    applyFont(this, font, QPalette::WindowText);
}

void TStaticText::setBorderStyle(TStaticBorderStyle style) {
    borderStyle_ = style;
    updateMargins();
}

void TStaticText::setBevel(TBevelKind kind, TBevelCut inner, TBevelCut outer) {
    bevelKind_ = kind;
    bevelInner_ = inner;
    bevelOuter_ = outer;
    updateMargins();
}

void TStaticText::updateMargins() {
    const int edge = (borderStyle_ == sbsSingle ? 1 : 0) + (bevelKind_ == bkSoft ? 2 : 0);
    setContentsMargins(edge, edge, edge, edge);
    update();
}

void TStaticText::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter painter(this);
    QRect edge = rect();
    if (borderStyle_ == sbsSingle) {
        painter.setPen(QColor(0, 0, 0));
        painter.drawRect(edge.adjusted(0, 0, -1, -1));
        edge.adjust(1, 1, -1, -1);
    }
    if (bevelKind_ == bkSoft) {
        const QPalette& colors = palette();
        const QColor light = colors.color(QPalette::Light);
        const QColor midlight = colors.color(QPalette::Midlight);
        const QColor dark = colors.color(QPalette::Dark);
        const QColor shadow = colors.color(QPalette::Shadow);
        if (bevelOuter_ == bvRaised) {
            drawEdgeLines(painter, edge, light, shadow);
        } else {
            drawEdgeLines(painter, edge, dark, light);
        }
        edge.adjust(1, 1, -1, -1);
        if (bevelInner_ == bvRaised) {
            drawEdgeLines(painter, edge, midlight, dark);
        } else {
            drawEdgeLines(painter, edge, shadow, midlight);
        }
    }
}
