#include "ExtCtrls.h"

#include <QPainter>

TImage::TImage(QWidget* parent) : TControl<QWidget>(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
    placeInStack(this);
}

void TImage::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}
