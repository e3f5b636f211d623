#pragma once
// Box shadows: the shadow shape blurred (a three-pass box blur close to a Gaussian of
// sigma = blur / 2), cached by shape, and drawn only outside the box it belongs to.
#include "ui/geometry.h"
#include "ui/style.h"

class QImage;
class QPainter;

namespace tavelin::ui {

// Blurs an 8-bit alpha image in place.
void blur_alpha(QImage& img, float sigma);
void draw_shadow(QPainter& p, Rect box, Corners<float> radii, const Shadow& s, double dpr);

}  // namespace tavelin::ui
