// Icons through the UI layer: the drawing's coverage in one colour, from the app's current
// asset source and nothing older.
#include "ui/icons.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <map>

#include "shell/embedded.h"
#include "shell/fonts.h"
#include "shell/icon_assets.h"
#include "ui/app.h"

namespace tavelin::ui {
namespace {

QImage drawn_in_one_colour(std::span<const unsigned char> svg_bytes, int size, QRgb colour) {
    QSvgRenderer svg(QByteArray(reinterpret_cast<const char*>(svg_bytes.data()),
                                static_cast<qsizetype>(svg_bytes.size())));
    QImage drawing(size, size, QImage::Format_ARGB32_Premultiplied);
    drawing.fill(Qt::transparent);
    QPainter p(&drawing);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, size, size));
    p.end();
    const QRgb pre = qPremultiply(colour);
    QImage out(size, size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint32_t a = qAlpha(drawing.pixel(x, y));
            out.setPixel(x, y,
                         qRgba(qRed(pre) * a / 255, qGreen(pre) * a / 255, qBlue(pre) * a / 255,
                               qAlpha(pre) * a / 255));
        }
    return out;
}

// Every icon at every size and colour, sizes taken large to small and back so that a reused
// buffer would show what an earlier, larger drawing left.
TEST(Icons, EachIsTheDrawingsCoverageInOneColour) {
    App app;
    app.set_asset_source(app::icon_assets());
    const QRgb colours[] = {0xFF9AA0AD, 0xFFFFFFFF, 0x807C5CFF};
    for (int size : {24, 18, 22, 18}) {
        for (const auto& f : embedded::icons()) {
            for (QRgb c : colours) {
                const Color colour = Color::rgba((c << 8) | (c >> 24));
                const QImage* got = icon_image(app, std::string(f.name),
                                               {float(size), float(size)}, 1.0, colour);
                ASSERT_NE(got, nullptr) << f.name;
                const QImage want = drawn_in_one_colour(f.bytes, size, c);
                EXPECT_TRUE(got->convertToFormat(QImage::Format_ARGB32_Premultiplied) == want)
                    << f.name << " at " << size << " in " << std::hex << c;
            }
        }
    }
}

class MapAssets : public AssetSource {
public:
    std::map<std::string, std::string> files;
    std::vector<uint8_t> load(std::string_view path) const override {
        auto it = files.find(std::string(path));
        if (it == files.end()) return {};
        return {it->second.begin(), it->second.end()};
    }
    std::vector<std::string> list(std::string_view) const override { return {}; }
};

std::string half(bool left) {
    return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)") +
           "<rect x=\"" + (left ? "0" : "10") + R"(" y="0" width="10" height="20"/></svg>)";
}

// Opaque on the left half of a 20 px icon, or on the right.
bool left_lit(const QImage* img) {
    return img && qAlpha(img->pixel(2, 10)) == 255 && qAlpha(img->pixel(17, 10)) == 0;
}
bool right_lit(const QImage* img) {
    return img && qAlpha(img->pixel(2, 10)) == 0 && qAlpha(img->pixel(17, 10)) == 255;
}

TEST(Icons, DrawnFromTheCurrentAssetSourceOnly) {
    App app;
    const Color white = Color::rgb(0xFFFFFF);
    auto get = [&] { return icon_image(app, "mark", {20, 20}, 1.0, white); };
    {
        auto first = std::make_shared<MapAssets>();
        first->files["icons/mark.svg"] = half(true);
        app.set_asset_source(first);
        EXPECT_TRUE(left_lit(get()));
        app.set_asset_source(nullptr);
        EXPECT_EQ(get(), nullptr);
    }
    // A new source, likely where the freed one lived, draws its own icon.
    auto second = std::make_shared<MapAssets>();
    second->files["icons/mark.svg"] = half(false);
    app.set_asset_source(second);
    EXPECT_TRUE(right_lit(get()));
    // A source without the icon has none, even though an earlier one had.
    app.set_asset_source(std::make_shared<MapAssets>());
    EXPECT_EQ(get(), nullptr);
    // Another app with its own source does not see this app's drawings, nor this app its.
    App other;
    auto theirs = std::make_shared<MapAssets>();
    theirs->files["icons/mark.svg"] = half(true);
    other.set_asset_source(theirs);
    EXPECT_TRUE(left_lit(icon_image(other, "mark", {20, 20}, 1.0, white)));
    app.set_asset_source(second);
    EXPECT_TRUE(right_lit(get()));
}

TEST(Icons, NewFontsDropWhatWasDrawn) {
    App app;
    auto source = std::make_shared<MapAssets>();
    source->files["icons/mark.svg"] = half(true);
    app.set_asset_source(source);
    EXPECT_TRUE(left_lit(icon_image(app, "mark", {20, 20}, 1.0, Color::rgb(0xFFFFFF))));
    source->files["icons/mark.svg"] = half(false);
    ASSERT_TRUE(app.add_fonts(app::builtin_fonts()));
    EXPECT_TRUE(right_lit(icon_image(app, "mark", {20, 20}, 1.0, Color::rgb(0xFFFFFF))));
}

}  // namespace
}  // namespace tavelin::ui
