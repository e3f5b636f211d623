#include "text/draw_text.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextLayout>
#include <algorithm>

#include "tavelin/core/utf8.h"
#include "text/title_reveal.h"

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

// Each character on its own, as the reveal has it at this moment, laid out as the whole text
// would be: centred lines of at most 0.9 of the width around the origin.
void draw_revealed(QPainter& painter, const QFont& font, QString text, double wrap,
                   double opacity, RevealInputs reveal) {
    // Line feeds break lines here as they do in a whole-text drawing.
    text.replace(QChar('\n'), QChar::LineSeparator);
    const TextCounts counts = count_letters_and_words(text.toStdString());
    reveal.letters = counts.letters;
    reveal.words = counts.words;
    reveal.size = float(font.pixelSize());

    QTextLayout layout(text, font, painter.device());
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();

    CharReveal chars(reveal);
    const double top = -y / 2;
    for (int n = 0; n < layout.lineCount(); ++n) {
        const QTextLine line = layout.lineAt(n);
        const double left = -wrap / 2 + (wrap - line.naturalTextWidth()) / 2;
        const int end = line.textStart() + line.textLength();
        for (int i = line.textStart(); i < end;) {
            const int len = text.at(i).isHighSurrogate() && i + 1 < end ? 2 : 1;
            const QString ch = text.mid(i, len);
            const auto c = char32_t(ch.toUcs4().value(0));
            const CharLook look = chars.next(c);
            const double x0 = line.cursorToX(i), x1 = line.cursorToX(i + len);
            i += len;
            if (look.alpha <= 0.0f || look.scale <= 0.0f || core::is_white_space(c)) continue;
            const double baseline = top + line.y() + line.ascent() + look.offset;
            const QPointF centre(left + (x0 + x1) / 2, top + line.y() + line.height() / 2 + look.offset);
            painter.save();
            painter.setOpacity(opacity * look.alpha);
            painter.translate(centre);
            painter.scale(look.scale, look.scale);
            painter.translate(-centre);
            painter.drawText(QPointF(left + x0, baseline), ch);
            painter.restore();
        }
    }
}

}  // namespace

void draw_text_element(std::span<std::uint8_t> canvas, std::uint32_t width, std::uint32_t height,
                       const core::TextClip& text, const RevealInputs& reveal) {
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
    const double opacity = std::clamp(text.transform.opacity, 0.0, 1.0);
    painter.setOpacity(opacity);
    painter.setPen(style_colour(text.style));
    painter.translate(text.transform.x * width, text.transform.y * height);
    painter.rotate(text.transform.rotation);
    if (reveals_by_character(reveal)) {
        draw_revealed(painter, font, QString::fromStdString(text.text), 0.9 * width, opacity, reveal);
        return;
    }
    const QRectF box(-0.45 * width, -double(height), 0.9 * width, 2.0 * height);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(text.text));
}

}  // namespace tavelin::app
