/*
 * Draws in-memory pictures and picture files through a cache of decoded images that the window
 * holds, keyed by a 64-bit id. The list pass fills the cache, sending files to the background
 * pool, and adds a paint item whose key follows what will be seen. The paint pass only reads the
 * cache, so listing has to come first: it also sets the reach that painting tests.
 */
#include "ui/image.h"

#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <atomic>

#include "ui/app.h"
#include "ui/painter.h"
#include "ui/picture_file.h"
#include "ui/window.h"

namespace tavelin::ui {

// Starts at 1 because image_id returns 0 for a null picture; atomic, so threads can draw ids at
// the same time.
uint64_t next_picture_id() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

uint64_t image_id(const ImageSource& src) {
    if (auto* p = std::get_if<std::shared_ptr<const Picture>>(&src)) return *p ? (*p)->id : 0;
    // Files get ids from their path, in the upper half so they never meet picture ids.
    return std::hash<std::string>()(std::get<std::filesystem::path>(src).string()) | (1ULL << 63);
}

QImage to_qimage(const Picture& p) {
    // The product is taken in size_t rather than int; 100 by 50 needs 20000 bytes. Too few bytes
    // give a null image, which list and paint both skip.
    if (p.width <= 0 || p.height <= 0 ||
        p.bytes.size() < static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4)
        return {};
    QImage::Format f;
    if (p.format == Picture::Format::Rgba)
        f = p.premultiplied ? QImage::Format_RGBA8888_Premultiplied : QImage::Format_RGBA8888;
    else
        f = p.premultiplied ? QImage::Format_ARGB32_Premultiplied : QImage::Format_ARGB32;
    // BGRA bytes are ARGB32 on little-endian machines.
    QImage view(p.bytes.data(), p.width, p.height, p.width * 4, f);
    return view.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

YGNodeRef ImageElement::request_layout(LayoutCx& cx) {
    return styled_node(cx);
}

void ImageElement::list(ListCx& cx) {
    // Emptied first, so an early return does not leave the area of an earlier pass behind.
    reach = {};
    if (bounds.intersected(mask).empty() || !cx.window) return;
    Window& w = *cx.window;
    uint64_t id = image_id(src_);
    if (id == 0) return;
    auto& cache = w.image_cache();
    auto it = cache.find(id);
    if (it == cache.end()) {
        if (auto* pic = std::get_if<std::shared_ptr<const Picture>>(&src_)) {
            // A null picture has id 0 and has already returned, so both dereferences hold.
            it = cache.emplace(id, to_qimage(**pic)).first;
        } else {
            // Decoded on the pool; the window repaints when it arrives. An empty entry marks
            // the file as pending (and stays empty when it does not decode).
            cache.emplace(id, QImage());
            App* app = &w.app();
            uint64_t wid = w.id();
            std::string path = std::get<std::filesystem::path>(src_).string();
            // The window is captured by id and looked up on delivery, since it may close during
            // the decode. Without detach the returned handle would die here and cancel the task.
            app->executor()
                .background<QImage>([path] { return decode_picture_file(path); },
                                    [app, wid, id](QImage img) {
                                        Window* win = app->window(wid);
                                        if (!win) return;
                                        auto& c = win->image_cache();
                                        auto e = c.find(id);
                                        if (e == c.end()) return;  // released meanwhile
                                        e->second = std::move(img);
                                        win->repaint();
                                    })
                .detach();
            return;
        }
    }
    if (it->second.isNull()) return;
    reach = paint_cover(bounds, 1, mask);
    if (reach.empty()) return;
    const auto& r = style.radius;
    PaintKey k(4);
    // The cacheKey goes in beside the id, so the key also changes when the same entry is given
    // another image.
    k.add(bounds).add(cx.opacity).add(cx.clip).add(id).add(static_cast<uint64_t>(it->second.cacheKey()));
    k.add(static_cast<int>(fit_)).add(r.top_left).add(r.top_right).add(r.bottom_right).add(r.bottom_left);
    cx.items->push_back({reach, k.value()});
}

void ImageElement::paint(Painter& p) {
    if (!p.window() || !p.wants(reach)) return;
    auto& cache = p.window()->image_cache();
    auto it = cache.find(image_id(src_));
    if (it == cache.end()) return;
    const QImage& img = it->second;
    if (img.isNull()) return;
    QRectF src(0, 0, img.width(), img.height());
    QRectF dst(bounds.x, bounds.y, bounds.w, bounds.h);
    double ia = src.width() / src.height(), ba = dst.width() / dst.height();
    if (fit_ == Fit::Cover) {
        // Crops the source about its middle: a 400 by 200 image in a 100 by 100 box keeps the 200
        // wide part from x 100.
        if (ia > ba) {
            double w2 = src.height() * ba;
            src = QRectF((src.width() - w2) / 2, 0, w2, src.height());
        } else {
            double h2 = src.width() / ba;
            src = QRectF(0, (src.height() - h2) / 2, src.width(), h2);
        }
    } else if (fit_ == Fit::Contain) {
        // Shrinks the target instead: the same image becomes 100 by 50, set 25 down. Any other fit
        // leaves both rectangles whole and stretches.
        if (ia > ba) {
            double h2 = dst.width() / ia;
            dst = QRectF(dst.x(), dst.y() + (dst.height() - h2) / 2, dst.width(), h2);
        } else {
            double w2 = dst.height() * ia;
            dst = QRectF(dst.x() + (dst.width() - w2) / 2, dst.y(), w2, dst.height());
        }
    }
    QPainter& q = p.qpainter();
    Corners<float> radii = fit_radii(bounds, style.radius);
    bool rounded = radii.top_left > 0 || radii.top_right > 0 || radii.bottom_left > 0 ||
                   radii.bottom_right > 0;
    if (rounded) {
        q.save();
        // Clips to the element's bounds, not to dst, so a picture that Contain has made smaller
        // can keep square corners.
        q.setClipPath(rounded_path(bounds, radii), Qt::IntersectClip);
    }
    q.drawImage(dst, img, src);
    if (rounded) {
        q.restore();
        q.setOpacity(p.opacity());
    }
}

}  // namespace tavelin::ui
