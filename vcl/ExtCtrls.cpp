/*
 * Stores the picture, then tells the peer that its look changed.
 */
#include "vcl/ExtCtrls.h"

#include "vcl/Backend.h"

TImage::TImage(TForm* parent) : TGraphicControl(parent, ControlKind::Image) {}

void TImage::setPicture(const TBitmap& picture) {
    picture_ = picture;
    peer().lookChanged();
}
