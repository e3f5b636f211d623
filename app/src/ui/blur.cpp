/*
 * Draws box shadows: the rounded shape is painted into an alpha mask, softened by repeated box
 * averages, tinted, and drawn with the box itself clipped out. The tinted images are kept in a
 * process-wide cache, so a shadow of the same size, corners, blur, colour and pixel ratio is
 * reused until the cache is emptied. Shadows without blur skip the mask and the cache.
 */
#include "ui/blur.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/painter.h"

namespace tavelin::ui {

namespace {

// Averages each value with its r neighbours on both sides; stride lets the same code walk a row
// (1) or a column (bytes per line). Values past the ends count as 0, so edges fade. With r = 1,
// the row 0, 90, 0 becomes 30, 30, 30.
void box_pass(uint8_t* row, int n, int stride, int r, std::vector<uint8_t>& tmp) {
    if (r <= 0 || n <= 0) return;
    tmp.resize(static_cast<size_t>(n));
    // The source is copied because results overwrite it while the old values are still needed to
    // leave the sum.
    for (int i = 0; i < n; ++i) tmp[static_cast<size_t>(i)] = row[i * stride];
    int sum = 0;
    int win = 2 * r + 1;
    auto at = [&](int i) { return i < 0 || i >= n ? 0 : tmp[static_cast<size_t>(i)]; };
    for (int i = -r; i <= r; ++i) sum += at(i);
    for (int i = 0; i < n; ++i) {
        row[i * stride] = static_cast<uint8_t>((sum + win / 2) / win);
        sum += at(i + r + 1) - at(i - r);
    }
}

struct CachedShadow {
    QImage image;
    float margin;
};

std::unordered_map<std::string, CachedShadow>& shadow_cache() {
    static std::unordered_map<std::string, CachedShadow> c;
    return c;
}

}  // namespace

// Sigma is in image pixels; for sigma 4 the radius is sqrt(65) / 2, rounded to 4. The image must
// have one byte per pixel, as the passes step through bytes.
void blur_alpha(QImage& img, float sigma) {
    if (sigma <= 0) return;
    // Three box passes of this radius approximate the Gaussian.
    int r = std::max(1, static_cast<int>(std::lround(std::sqrt(12.0 * sigma * sigma / 3 + 1) / 2)));
    std::vector<uint8_t> tmp;
    int w = img.width(), h = img.height();
    int stride = static_cast<int>(img.bytesPerLine());
    uint8_t* bits = img.bits();
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) box_pass(bits + y * stride, w, 1, r, tmp);
        for (int x = 0; x < w; ++x) box_pass(bits + x, h, stride, r, tmp);
    }
}

void draw_shadow(QPainter& p, Rect box, Corners<float> radii, const Shadow& s, double dpr) {
    Rect sr{box.x + s.dx - s.spread, box.y + s.dy - s.spread, box.w + 2 * s.spread,
            box.h + 2 * s.spread};
    if (sr.w <= 0 || sr.h <= 0 || !s.color.visible()) return;
    Corners<float> sradii{std::max(0.0f, radii.top_left + s.spread),
                          std::max(0.0f, radii.top_right + s.spread),
                          std::max(0.0f, radii.bottom_right + s.spread),
                          std::max(0.0f, radii.bottom_left + s.spread)};
    // CSS shadows never show through the box itself.
    p.save();
    QPainterPath outside;
    outside.addRect(QRectF(sr.x - 4 * s.blur - 1, sr.y - 4 * s.blur - 1, sr.w + 8 * s.blur + 2,
                           sr.h + 8 * s.blur + 2));
    outside.addPath(rounded_path(box, radii));
    outside.setFillRule(Qt::OddEvenFill);
    p.setClipPath(outside, Qt::IntersectClip);
    QColor col = QColor::fromRgbF(s.color.r, s.color.g, s.color.b, s.color.a);
    if (s.blur <= 0) {
        p.fillPath(rounded_path(sr, sradii), col);
        p.restore();
        return;
    }
    // Room for the blur to spread: at blur 10 and ratio 1, sigma is 5, the box radius 5, and three
    // passes reach 15 pixels, which equals this margin.
    float margin = std::ceil(1.5f * s.blur);
    // The position and offset are left out of the key, because they only move the finished image.
    std::string key = std::to_string(sr.w) + "," + std::to_string(sr.h) + "," +
                      std::to_string(sradii.top_left) + "," + std::to_string(sradii.top_right) +
                      "," + std::to_string(sradii.bottom_right) + "," +
                      std::to_string(sradii.bottom_left) + "," + std::to_string(s.blur) + "," +
                      std::to_string(dpr) + "," + std::to_string(col.rgba());
    auto& cache = shadow_cache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 512) cache.clear();
        int iw = static_cast<int>(std::ceil((sr.w + 2 * margin) * dpr));
        int ih = static_cast<int>(std::ceil((sr.h + 2 * margin) * dpr));
        QImage mask(iw, ih, QImage::Format_Alpha8);
        mask.fill(0);
        {
            QPainter mp(&mask);
            mp.setRenderHint(QPainter::Antialiasing);
            mp.scale(dpr, dpr);
            mp.fillPath(rounded_path({margin, margin, sr.w, sr.h}, sradii), Qt::black);
        }
        blur_alpha(mask, static_cast<float>(s.blur / 2 * dpr));
        QImage img(iw, ih, QImage::Format_ARGB32_Premultiplied);
        img.fill(col);
        {
            QPainter ip(&img);
            ip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            ip.drawImage(0, 0, mask);
        }
        // Lets Qt draw the image at its logical size, since it was made dpr times larger.
        img.setDevicePixelRatio(dpr);
        it = cache.emplace(key, CachedShadow{img, margin}).first;
    }
    p.drawImage(QPointF(sr.x - it->second.margin, sr.y - it->second.margin), it->second.image);
    p.restore();
}

}  // namespace tavelin::ui
