#include "ui/icons.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "ui/app.h"

namespace tavelin::ui {

namespace {

// Only the alpha of the drawing counts: the icon becomes a mask in one colour.
std::optional<QImage> rasterise(App& app, const std::string& name, int w, int h) {
    if (!app.assets()) return std::nullopt;
    auto bytes = app.assets()->load("icons/" + name + ".svg");
    if (bytes.empty()) return std::nullopt;
    QSvgRenderer svg(QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                static_cast<qsizetype>(bytes.size())));
    if (!svg.isValid()) return std::nullopt;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, w, h));
    p.end();
    return img;
}

}  // namespace

const QImage* icon_image(App& app, const std::string& name, Size size, double dpr, Color c) {
    int w = std::max(1, static_cast<int>(std::lround(size.w * dpr)));
    int h = std::max(1, static_cast<int>(std::lround(size.h * dpr)));
    struct Entry {
        std::optional<QImage> mask;
        std::unordered_map<uint32_t, QImage> tinted;
    };
    static std::unordered_map<std::string, Entry> cache;
    std::string key = std::to_string(reinterpret_cast<uintptr_t>(app.assets())) + "/" + name + "@" +
                      std::to_string(w) + "x" + std::to_string(h);
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Entry{rasterise(app, name, w, h), {}}).first;
    Entry& e = it->second;
    if (!e.mask) return nullptr;
    QColor col = QColor::fromRgbF(c.r, c.g, c.b, c.a);
    uint32_t ck = col.rgba();
    auto t = e.tinted.find(ck);
    if (t == e.tinted.end()) {
        // The colour scaled by the mask's coverage, premultiplied; a painter pass here would
        // cost more than drawing the icon.
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        const QRgb pre = qPremultiply(ck);
        for (int y = 0; y < h; ++y) {
            const auto* src = reinterpret_cast<const QRgb*>(e.mask->constScanLine(y));
            auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const uint32_t cover = qAlpha(src[x]);
                dst[x] = qRgba(qRed(pre) * cover / 255, qGreen(pre) * cover / 255,
                               qBlue(pre) * cover / 255, qAlpha(pre) * cover / 255);
            }
        }
        img.setDevicePixelRatio(dpr);
        t = e.tinted.emplace(ck, std::move(img)).first;
    }
    return &t->second;
}

}  // namespace tavelin::ui
