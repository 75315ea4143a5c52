#include "Forms.h"

#include "Application.h"

#include <QCloseEvent>
#include <QEvent>

TForm::TForm() : QWidget(nullptr) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);
}

void TForm::setColor(TColor color) {
    applyColor(this, color, QPalette::Window);
}

void TForm::setFont(const TFont& font) {
    // The font colour is the text colour of every kind of control that
    // inherits the font.
    setFont(font.toQFont());
    applyColor(this, font.color, QPalette::WindowText);
    applyColor(this, font.color, QPalette::Text);
    applyColor(this, font.color, QPalette::ButtonText);
}

void TForm::setTabOrderChain(std::initializer_list<QWidget*> controls) {
    tabOrder_.assign(controls);
    for (std::size_t i = 1; i < tabOrder_.size(); ++i) {
        QWidget::setTabOrder(tabOrder_[i - 1], tabOrder_[i]);
    }
}

bool TForm::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && !activatedOnce_) {
        activatedOnce_ = true;
        if (focusWidget() == nullptr) {
            for (QWidget* control : tabOrder_) {
                if (control->isVisible() && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) != 0) {
                    control->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        }
    }
    return QWidget::event(event);
}

void TForm::closeEvent(QCloseEvent* event) {
    event->accept();
    if (Application != nullptr && Application->mainForm() == this) {
        Application->terminate();
    }
}
