#include "ui/icons.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/app.h"

namespace tavelin::ui {

namespace {

struct Key {
    std::string name;
    int w, h;
    bool operator==(const Key&) const = default;
};

struct KeyHash {
    size_t operator()(const Key& k) const {
        return std::hash<std::string>()(k.name) ^ (static_cast<size_t>(k.w) << 20) ^
               static_cast<size_t>(k.h);
    }
};

struct Entry {
    // One byte of coverage a pixel; empty when the icon is missing or does not parse.
    std::vector<uint8_t> cover;
    // A deque: what was handed out stays where it is as colours are added.
    std::deque<std::pair<QRgb, QImage>> tinted;
};

struct Cache {
    // What the entries were drawn from: the app's asset source and fonts at the time.
    uint64_t resources = 0;
    std::unordered_map<Key, Entry, KeyHash> entries;
    // Each drawing parsed once for all its sizes; null where it is missing or does not parse.
    std::unordered_map<std::string, std::unique_ptr<QSvgRenderer>> parsed;
    // The drawing is made here, then only its alpha is kept.
    QImage scratch;
};

Cache& cache() {
    static Cache c;
    return c;
}

QSvgRenderer* parsed(App& app, const std::string& name) {
    auto& all = cache().parsed;
    auto it = all.find(name);
    if (it != all.end()) return it->second.get();
    std::unique_ptr<QSvgRenderer> svg;
    if (app.assets()) {
        const auto bytes = app.assets()->load("icons/" + name + ".svg");
        if (!bytes.empty()) {
            svg = std::make_unique<QSvgRenderer>(QByteArray(
                reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
            if (!svg->isValid()) svg.reset();
        }
    }
    return all.emplace(name, std::move(svg)).first->second.get();
}

std::vector<uint8_t> rasterise(App& app, const std::string& name, int w, int h) {
    QSvgRenderer* found = parsed(app, name);
    if (!found) return {};
    QSvgRenderer& svg = *found;
    QImage& img = cache().scratch;
    if (img.width() < w || img.height() < h)
        img = QImage(std::max(w, img.width()), std::max(h, img.height()),
                     QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y) std::memset(img.scanLine(y), 0, static_cast<size_t>(w) * 4);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, w, h));
    p.end();
    std::vector<uint8_t> cover(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        uint8_t* dst = cover.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) dst[x] = static_cast<uint8_t>(qAlpha(src[x]));
    }
    return cover;
}

}  // namespace

const QImage* icon_image(App& app, const std::string& name, Size size, double dpr, Color c) {
    const int w = std::max(1, static_cast<int>(std::lround(size.w * dpr)));
    const int h = std::max(1, static_cast<int>(std::lround(size.h * dpr)));
    Cache& all = cache();
    if (all.resources != app.resources()) {
        all.entries.clear();
        all.parsed.clear();
        all.resources = app.resources();
    }
    Key key{name, w, h};
    auto it = all.entries.find(key);
    if (it == all.entries.end())
        it = all.entries.emplace(std::move(key), Entry{rasterise(app, name, w, h), {}}).first;
    Entry& e = it->second;
    if (e.cover.empty()) return nullptr;
    const QRgb ck = QColor::fromRgbF(c.r, c.g, c.b, c.a).rgba();
    for (auto& [colour, img] : e.tinted)
        if (colour == ck) return &img;
    // The colour scaled by the coverage, premultiplied; a painter pass here would cost more
    // than drawing the icon.
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    const QRgb pre = qPremultiply(ck);
    const uint32_t pr = qRed(pre), pg = qGreen(pre), pb = qBlue(pre), pa = qAlpha(pre);
    for (int y = 0; y < h; ++y) {
        const uint8_t* src = e.cover.data() + static_cast<size_t>(y) * static_cast<size_t>(w);
        auto* dst = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t cover = src[x];
            dst[x] = qRgba(pr * cover / 255, pg * cover / 255, pb * cover / 255, pa * cover / 255);
        }
    }
    img.setDevicePixelRatio(dpr);
    e.tinted.emplace_back(ck, std::move(img));
    return &e.tinted.back().second;
}

}  // namespace tavelin::ui
