#include "text/draw_text.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>

namespace tavelin::app {

namespace {

double style_number(const core::Json& style, const char* key, double fallback) {
    if (!style.is_object()) return fallback;
    auto it = style.find(key);
    return it != style.end() && it->is_number() ? it->get<double>() : fallback;
}

QColor style_colour(const core::Json& style) {
    if (style.is_object())
        if (auto it = style.find("color"); it != style.end() && it->is_string()) {
            QColor c(QString::fromStdString(it->get<std::string>()));
            if (c.isValid()) return c;
        }
    return Qt::white;
}

}  // namespace

void draw_text_element(std::span<std::uint8_t> canvas, std::uint32_t width, std::uint32_t height,
                       const core::TextClip& text) {
    if (width == 0 || height == 0 || canvas.size() < std::size_t(width) * height * 4) return;
    QImage image(canvas.data(), int(width), int(height), int(width) * 4,
                 QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Sizes are written for a 1080-pixel short side and follow the frame.
    const double unit = std::min(width, height) / 1080.0;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(
        std::max(1, int(style_number(text.style, "fontSize", 72) * unit * text.transform.scale)));
    font.setBold(true);
    painter.setFont(font);
    painter.setOpacity(std::clamp(text.transform.opacity, 0.0, 1.0));
    painter.setPen(style_colour(text.style));
    painter.translate(text.transform.x * width, text.transform.y * height);
    painter.rotate(text.transform.rotation);
    const QRectF box(-0.45 * width, -double(height), 0.9 * width, 2.0 * height);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(text.text));
}

}  // namespace tavelin::app
