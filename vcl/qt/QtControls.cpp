#include "vcl/qt/QtBackend.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <limits>

namespace vclqt {

namespace {

Qt::Alignment horizontalAlignment(TAlignment alignment) {
    switch (alignment) {
    case taLeftJustify: return Qt::AlignLeft;
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    }
    return Qt::AlignLeft;
}

void applyColor(QWidget* widget, TColor color, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(role, toQColor(color));
    widget->setPalette(palette);
}

// The font of `widget` and the colour of its text, in palette role `textRole`.
void applyFont(QWidget* widget, const TFont& font, QPalette::ColorRole textRole) {
    widget->setFont(toQFont(font));
    applyColor(widget, font.color, textRole);
}

// Puts `self`, newly created on `parent`, above the labels and pictures
// created before it and under all windowed controls. A parent's children list
// is its stacking order, bottom first: the first windowed sibling is the
// lowest one.
void placeUnderWindowedControls(QWidget* self) {
    QWidget* parent = self->parentWidget();
    if (parent == nullptr) {
        return;
    }
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling == nullptr || sibling == self || sibling->isWindow()) {
            continue;
        }
        if (qobject_cast<LabelWidget*>(sibling) == nullptr && qobject_cast<ImageWidget*>(sibling) == nullptr) {
            self->stackUnder(sibling);
            return;
        }
    }
}

QPixmap transparentCell(const TBitmap& cellBitmap, TRgb transparent) {
    QImage cell = toQImage(cellBitmap).convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            if ((cell.pixel(x, y) & 0xffffffu) == (transparent & 0xffffffu)) {
                cell.setPixel(x, y, 0x00000000u);
            }
        }
    }
    return QPixmap::fromImage(cell);
}

// A new line edit lays out its (empty) text once in the application's
// default font, before it has a font of its own: on a desktop whose default
// face the window uses nowhere, that finds, loads and sets up a whole face
// for nothing. With the form's font, already loaded, as the default for that
// moment it loads nothing. The application's font is the
// desktop's again afterwards, for hints, the error box and menus; it is then
// kept as it was at start, even if the desktop's changes while we run.
EditWidget* newEditWidget(TControl& control, QWidget* form) {
    const QFont desktopFont = QApplication::font();
    QApplication::setFont(form->font());
    auto* edit = new EditWidget(control, form);
    QApplication::setFont(desktopFont);
    return edit;
}

}  // namespace

// --- The form ---------------------------------------------------------------------

FormWidget::FormWidget(TForm& owner) : QWidget(nullptr), owner_(owner) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

bool FormWidget::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        owner_.activated();
    }
    return QWidget::event(event);
}

void FormWidget::closeEvent(QCloseEvent* event) {
    event->accept();
    owner_.closeRequested();
}

// --- The controls ------------------------------------------------------------------

LabelWidget::LabelWidget(TControl&, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setMargin(0);
    setIndent(0);
    QLabel::setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAutoFillBackground(true);
    placeUnderWindowedControls(this);
}

ImageWidget::ImageWidget(TControl& owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    placeUnderWindowedControls(this);
}

void ImageWidget::pictureChanged() {
    picture_ = toQImage(static_cast<TImage&>(owner_).picture());
    update();
}

void ImageWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

EditWidget::EditWidget(TControl& owner, QWidget* parent) : QLineEdit(parent), owner_(owner) {
    // The sunken border is painted here, two pixels wide, the same under
    // every Qt style; the text keeps clear of it.
    setFrame(false);
    setTextMargins(2, 2, 2, 2);
    setFocusPolicy(Qt::StrongFocus);
    // No length limit (Qt's default stops at 32767 characters).
    setMaxLength(std::numeric_limits<int>::max());
}

void EditWidget::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!static_cast<TEdit&>(owner_).autoSelect()) {
        return;
    }
    switch (event->reason()) {
    case Qt::MouseFocusReason:         // the click places the cursor
    case Qt::ActiveWindowFocusReason:  // the window came back: keep what was selected
    case Qt::PopupFocusReason:         // a context menu closed
        break;
    default: selectAll(); break;
    }
}

void EditWidget::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    drawEdgeLines(painter, *this, static_cast<const TEdit&>(owner_).borderLines());
}

ButtonWidget::ButtonWidget(TControl& owner, QWidget* parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [&owner] { static_cast<TButton&>(owner).clicked(); });
}

void ButtonWidget::keyPressEvent(QKeyEvent* event) {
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

BitBtnWidget::BitBtnWidget(TControl& owner, QWidget* parent) : ButtonWidget(owner, parent), owner_(owner) {}

void BitBtnWidget::glyphChanged() {
    const auto& owner = static_cast<const TBitBtn&>(owner_);
    if (owner.glyph().isNull()) {
        enabledCell_ = QPixmap();
        disabledCell_ = QPixmap();
    } else {
        const TRgb transparent = owner.transparentColour();
        enabledCell_ = transparentCell(owner.glyphCell(true), transparent);
        disabledCell_ = transparentCell(owner.glyphCell(false), transparent);
    }
    update();
}

void BitBtnWidget::paintEvent(QPaintEvent*) {
    const auto& owner = static_cast<const TBitBtn&>(owner_);
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the face, the pressed look and the focus mark; the
    // glyph and caption are placed here.
    option.text.clear();
    option.icon = QIcon();
    painter.drawControl(QStyle::CE_PushButton, option);

    QPoint shift;
    if (isDown()) {
        shift = QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    const QPixmap cell = glyphCell(isEnabled());
    const TPoint origin = owner.glyphOrigin();
    if (!cell.isNull()) {
        painter.drawPixmap(QPoint(origin.x, origin.y) + shift, cell);
    }
    const int captionLeft = owner.captionLeft();
    const QRect captionRect(captionLeft + shift.x(), shift.y(), width() - captionLeft, height());
    style()->drawItemText(&painter, captionRect, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), text(),
                          QPalette::ButtonText);
}

StaticTextWidget::StaticTextWidget(TControl& owner, QWidget* parent) : QLabel(parent), owner_(owner) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFocusPolicy(Qt::NoFocus);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setAutoFillBackground(true);
    QLabel::setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void StaticTextWidget::edgeChanged() {
    const int edge = static_cast<const TStaticText&>(owner_).edgeWidth();
    setContentsMargins(edge, edge, edge, edge);
    update();
}

void StaticTextWidget::paintEvent(QPaintEvent* event) {
    const auto& owner = static_cast<const TStaticText&>(owner_);
    QLabel::paintEvent(event);
    QPainter painter(this);
    drawEdgeLines(painter, *this, owner.edgeLines());
}

namespace {

// --- Peers ----------------------------------------------------------------------------

class QtFormPeer final : public FormPeer, public WidgetPeer {
public:
    explicit QtFormPeer(TForm& form) : widget_(new FormWidget(form)) {}
    ~QtFormPeer() override { delete widget_; }

    QWidget* widget() const override { return widget_; }

    void setName(const AnsiString& name) override { widget_->setObjectName(toQString(name)); }
    void setCaption(const AnsiString& caption) override { widget_->setWindowTitle(toQString(caption)); }
    void setPosition(int left, int top) override { widget_->move(left, top); }
    void setClientSize(int width, int height) override { widget_->setFixedSize(width, height); }
    void setColor(TColor color) override { applyColor(widget_, color, QPalette::Window); }
    void setFont(const TFont& font) override {
        // The font colour is the text colour of every kind of control that
        // inherits the font.
        widget_->setFont(toQFont(font));
        applyColor(widget_, font.color, QPalette::WindowText);
        applyColor(widget_, font.color, QPalette::Text);
        applyColor(widget_, font.color, QPalette::ButtonText);
    }
    void setIcon(const TBitmap& icon) override { widget_->setWindowIcon(QIcon(QPixmap::fromImage(toQImage(icon)))); }
    void tabOrderChanged() override {
        QWidget* previous = nullptr;
        for (const TWinControl* control : widget_->owner().tabOrderChain()) {
            QWidget* widget = dynamic_cast<WidgetPeer&>(control->peer()).widget();
            if (previous != nullptr) QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }
    void setVisible(bool visible) override { widget_->setVisible(visible); }
    bool visible() const override { return widget_->isVisible(); }
    void close() override { widget_->close(); }

private:
    FormWidget* widget_;
};

// A control's widget, deleted with the peer; `textRole` and `backgroundRole`
// are the palette roles of its font colour and its own colour.
class QtControlPeer final : public ControlPeer, public WidgetPeer {
public:
    QtControlPeer(QWidget* widget, QPalette::ColorRole textRole, QPalette::ColorRole backgroundRole)
        : widget_(widget),
          label_(qobject_cast<QLabel*>(widget)),
          edit_(qobject_cast<QLineEdit*>(widget)),
          button_(qobject_cast<QAbstractButton*>(widget)),
          textRole_(textRole),
          backgroundRole_(backgroundRole) {}
    ~QtControlPeer() override { delete widget_; }

    QWidget* widget() const override { return widget_; }

    void setName(const AnsiString& name) override { widget_->setObjectName(toQString(name)); }
    void setBounds(const TRect& r) override { widget_->setGeometry(r.left, r.top, r.width, r.height); }
    void setVisible(bool visible) override { widget_->setVisible(visible); }
    void setHint(const AnsiString& hint) override { widget_->setToolTip(toQString(hint)); }
    void setCursor(TCursor cursor) override { widget_->setCursor(toQCursor(cursor)); }
    void setAccessibleName(const AnsiString& name) override { widget_->setAccessibleName(toQString(name)); }
    void setAccessibleDescription(const AnsiString& description) override {
        widget_->setAccessibleDescription(toQString(description));
    }

    void setText(const AnsiString& text) override {
        if (label_ != nullptr) {
            label_->setText(toQString(text));
        } else if (edit_ != nullptr) {
            edit_->setText(toQString(text));
        } else if (button_ != nullptr) {
            button_->setText(toQString(text));
        }
    }
    AnsiString text() const override {
        if (label_ != nullptr) return toAnsi(label_->text());
        if (edit_ != nullptr) return toAnsi(edit_->text());
        if (button_ != nullptr) return toAnsi(button_->text());
        return AnsiString();
    }

    void setFont(const TFont& font) override { applyFont(widget_, font, textRole_); }
    void setColor(TColor color) override { applyColor(widget_, color, backgroundRole_); }
    void setAlignment(TAlignment alignment) override {
        if (label_ != nullptr) {
            label_->setAlignment(horizontalAlignment(alignment) | Qt::AlignTop);
        }
    }

    TSize textExtent(const AnsiString& text) const override {
        const QFont font = widget_->font();
        return TSize{QFontMetrics(font).horizontalAdvance(toQString(text)), lineHeight(font)};
    }

    void setFocus() override { widget_->setFocus(Qt::OtherFocusReason); }
    bool focused() const override { return widget_->window()->focusWidget() == widget_; }

    void lookChanged() override {
        if (auto* image = qobject_cast<ImageWidget*>(widget_)) {
            image->pictureChanged();
        } else if (auto* button = qobject_cast<BitBtnWidget*>(widget_)) {
            button->glyphChanged();
        } else if (auto* banner = qobject_cast<StaticTextWidget*>(widget_)) {
            banner->edgeChanged();
        }
    }

private:
    QWidget* widget_;
    // The widget as what it is (one of them), for its text.
    QLabel* label_;
    QLineEdit* edit_;
    QAbstractButton* button_;
    QPalette::ColorRole textRole_;
    QPalette::ColorRole backgroundRole_;
};

}  // namespace

}  // namespace vclqt

std::unique_ptr<FormPeer> createFormPeer(TForm& form) { return std::make_unique<vclqt::QtFormPeer>(form); }

std::unique_ptr<ControlPeer> createControlPeer(TControl& control, TForm& parent) {
    using namespace vclqt;
    QWidget* form = dynamic_cast<WidgetPeer&>(parent.peer()).widget();
    switch (control.kind()) {
    case ControlKind::Label:
        return std::make_unique<QtControlPeer>(new LabelWidget(control, form), QPalette::WindowText, QPalette::Window);
    case ControlKind::Image:
        return std::make_unique<QtControlPeer>(new ImageWidget(control, form), QPalette::WindowText, QPalette::Window);
    case ControlKind::Edit:
        return std::make_unique<QtControlPeer>(newEditWidget(control, form), QPalette::Text, QPalette::Base);
    case ControlKind::Button:
        return std::make_unique<QtControlPeer>(new ButtonWidget(control, form), QPalette::ButtonText, QPalette::Button);
    case ControlKind::BitBtn:
        return std::make_unique<QtControlPeer>(new BitBtnWidget(control, form), QPalette::ButtonText, QPalette::Button);
    case ControlKind::StaticText:
        return std::make_unique<QtControlPeer>(new StaticTextWidget(control, form), QPalette::WindowText,
                                               QPalette::Window);
    }
    return nullptr;
}
