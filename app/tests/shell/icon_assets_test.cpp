/*
 * Checks the embedded icons from three sides: lookup and listing by path, the SVG format of each
 * file, and the pixels that come out when they are drawn. The format test walks the embedded table
 * itself, so a new icon is checked without being named here. The expected count, the pinned
 * positions and the set of filled icons are written out, and must change together with the table.
 */
#include "shell/icon_assets.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <set>

#include "shell/embedded.h"
#include "ui/harness.h"

namespace tavelin::app {
namespace {

std::string as_text(std::span<const unsigned char> b) {
    return {reinterpret_cast<const char*>(b.data()), b.size()};
}

TEST(IconAssets, LoadStripsPrefixAndSuffix) {
    IconAssets a;
    auto play = icon_bytes("play");
    // Without this stop, an empty result would make the comparisons below pass on nothing.
    ASSERT_FALSE(play.empty());
    std::vector<uint8_t> want(play.begin(), play.end());
    // Prefix and suffix are stripped repeatedly: "icons/icons/play.svg.svg" still comes down to
    // "play".
    for (const char* path :
         {"play", "icons/play", "play.svg", "icons/play.svg", "icons/icons/play.svg.svg"})
        EXPECT_EQ(a.load(path), want) << path;
    // The bytes are lent, not copied.
    EXPECT_EQ(icon_bytes("icons/play.svg").data(), play.data());
    // Names match whole and by case, and a miss gives empty bytes. In "x.svg.png" the .svg is not
    // at the end, so it is not stripped.
    for (const char* path : {"Play", "icons/Play.svg", "pla", "play2", "", "icons/", "x.svg.png"})
        EXPECT_TRUE(a.load(path).empty()) << path;
    // Shows that x does exist, so the miss on "x.svg.png" above is due to its ending.
    EXPECT_FALSE(a.load("x").empty());
}

TEST(IconAssets, ListGivesEveryPathInTableOrderWhateverTheArgument) {
    IconAssets a;
    for (const char* arg : {"", "icons/", "fonts/", "anything"}) {
        auto paths = a.list(arg);
        // Stops on a wrong size, since front(), back() and paths[17] need the entries to be there.
        ASSERT_EQ(paths.size(), 58u) << arg;
        EXPECT_EQ(paths.front(), "icons/back.svg");
        EXPECT_EQ(paths.back(), "icons/mirror.svg");
        EXPECT_EQ(paths[17], "icons/play.svg");
        for (const auto& p : paths) EXPECT_FALSE(a.load(p).empty()) << p;
    }
}

struct SvgRoot {
    std::string width, height, view_box, stroke_width, caps, joins, fill;
};

// Reads the attributes of the first svg element. An absent attribute gives an empty string, and so
// does every field when there is no such element; a parse error ends the loop because atEnd() then
// returns true.
SvgRoot root_of(const std::string& svg) {
    QXmlStreamReader r(QByteArray::fromStdString(svg));
    while (!r.atEnd()) {
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == u"svg") {
            auto at = [&](const char* n) {
                return r.attributes().value(n).toString().toStdString();
            };
            return {at("width"),          at("height"),          at("viewBox"), at("stroke-width"),
                    at("stroke-linecap"), at("stroke-linejoin"), at("fill")};
        }
    }
    return {};
}

bool is_logo_piece(std::string_view n) {
    return n.starts_with("mark-");
}

TEST(IconAssets, EveryIconParsesHasTheFormatAndDraws) {
    const std::set<std::string_view> filled = {"next", "pause",     "play",
                                               "prev", "star-fill", "record"};
    for (const auto& f : embedded::icons()) {
        SCOPED_TRACE(std::string(f.name));
        const std::string svg = as_text(f.bytes);
        QSvgRenderer r(QByteArray::fromStdString(svg));
        ASSERT_TRUE(r.isValid());
        SvgRoot root = root_of(svg);
        if (is_logo_piece(f.name)) {
            EXPECT_EQ(root.view_box, "280 240 550 545");
            // For logo pieces the stroke settings may sit on any element, so the whole text is
            // searched instead of the root's attributes.
            EXPECT_NE(svg.find("stroke-width=\"16\""), std::string::npos);
            EXPECT_NE(svg.find("stroke-linejoin=\"round\""), std::string::npos);
        } else {
            EXPECT_EQ(root.width, "24");
            EXPECT_EQ(root.height, "24");
            EXPECT_EQ(root.view_box, "0 0 24 24");
            EXPECT_EQ(root.stroke_width, "1.8");
            EXPECT_EQ(root.caps, "round");
            EXPECT_EQ(root.joins, "round");
            EXPECT_EQ(root.fill, "none");
            // Compares two booleans, so it fails both for a listed icon without the black fill and
            // for an unlisted icon that has it.
            EXPECT_EQ(svg.find("fill=\"black\"") != std::string::npos, filled.contains(f.name));
        }
        QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels; clearing it means that alpha found later was
        // put there by the icon.
        img.fill(Qt::transparent);
        QPainter p(&img);
        r.render(&p, QRectF(0, 0, 48, 48));
        // The painter must finish before the image is read.
        p.end();
        int inked = 0;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) inked += qAlpha(img.pixel(x, y)) > 128;
        // Counts pixels more than half opaque. The 24-unit icons are drawn at double size, so a
        // 1.8 stroke is 3.6 pixels wide and even a small shape passes 20 of the 2304.
        EXPECT_GT(inked, 20);
    }
}

// "play" through the UI layer's icon element: a filled triangle pointing right in the text
// colour.
TEST(IconAssets, PlayDrawsATriangleInTheTextColour) {
    for (uint32_t colour : {0x646A78u, 0xECEEF3u}) {
        // The view captures colour by reference, which holds because the harness is destroyed
        // within the same loop pass.
        ui::test::Harness h(
            [&](ui::Window&, ui::Ctx<ui::test::TestView>&) {
                return ui::AnyElement(ui::div()
                                          .size(ui::full())
                                          .bg(ui::Color::rgb(0))
                                          .child(ui::div()
                                                     .text_color(ui::Color::rgb(colour))
                                                     .child(ui::icon("play", 96, 96))));
            },
            {120, 120});
        h.app.set_asset_source(icon_assets());
        QImage img = h.frame();
        const QColor want = QColor::fromRgb(colour);
        // Inside the triangle (left middle), outside it (right top corner, past the tip).
        EXPECT_TRUE(ui::test::near_color(ui::test::pixel(img, 40, 48), want, 3)) << colour;
        EXPECT_TRUE(ui::test::near_color(ui::test::pixel(img, 85, 10), Qt::black, 3));
        // Its right edge narrows: wider at the middle row than near the top.
        auto width_at = [&](float y) {
            int n = 0;
            for (float x = 0; x < 96; x += 1)
                n += ui::test::near_color(ui::test::pixel(img, x, y), want, 40);
            return n;
        };
        // Row 48 is the middle of the 96-pixel icon, where the triangle reaches its tip; row 25
        // must be more than 20 pixels narrower.
        EXPECT_GT(width_at(48), width_at(25) + 20);
    }
}

}  // namespace
}  // namespace tavelin::app
