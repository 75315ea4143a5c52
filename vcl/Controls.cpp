#include "Controls.h"

#include "Application.h"

#include <cstdio>

void callEventHandler(const TNotifyEvent& handler, TObject* sender) noexcept {
    if (!handler) {
        return;
    }
    try {
        handler(sender);
    } catch (...) {
        handleEventException(std::current_exception());
    }
}

void handleEventException(std::exception_ptr error) noexcept {
    if (Application != nullptr) {
        Application->handleException(error);
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unknown error\n");
    }
}

void TGraphicControl::placeInStack(QWidget* self) {
    QWidget* parent = self->parentWidget();
    if (parent == nullptr) {
        return;
    }
    // A parent's children list is its stacking order, bottom first: the
    // first windowed sibling is the lowest one.
    for (QObject* child : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(child);
        if (sibling == nullptr || sibling == self || sibling->isWindow()) {
            continue;
        }
        if (dynamic_cast<TGraphicControl*>(sibling) == nullptr) {
            self->stackUnder(sibling);
            return;
        }
    }
}

void applyFont(QWidget* widget, const TFont& font, QPalette::ColorRole textRole) {
    widget->setFont(font.toQFont());
    applyColor(widget, font.color, textRole);
}

void applyColor(QWidget* widget, TColor color, QPalette::ColorRole role) {
    QPalette palette = widget->palette();
    palette.setColor(role, color.toQColor());
    widget->setPalette(palette);
}

void drawEdgeLines(QPainter& painter, const QRect& rect, const QColor& topLeft, const QColor& bottomRight) {
    painter.setPen(topLeft);
    painter.drawLine(rect.left(), rect.top(), rect.right() - 1, rect.top());
    painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom() - 1);
    painter.setPen(bottomRight);
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
}
