/*
 * Checks the theme's colour conversion and the helpers that write hover styles and shadows onto a
 * box. The conversion tests compare numbers; the helper tests call several setters on one box and
 * read back what the last one left.
 */
#include "shell/theme.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tavelin::app {
namespace {

TEST(Theme, HexToHslTable) {
    struct Case {
        uint32_t hex;
        bool with_alpha;
        float h, s, l, a;
    };
    // Hue is a fraction of the full circle, so green is 1/3 and blue 2/3. For 0xFF0080 the red
    // sector gives -128/255, about -0.502; adding 6 and dividing by 6 gives 0.916.
    const Case cases[] = {
        {0x000000, false, 0, 0, 0, 1},
        {0xFFFFFF, false, 0, 0, 1, 1},
        {0x808080, false, 0, 0, 128.0f / 255, 1},
        {0xFF0000, false, 0, 1, 0.5f, 1},
        {0x00FF00, false, 1.0f / 3, 1, 0.5f, 1},
        {0x0000FF, false, 2.0f / 3, 1, 0.5f, 1},
        // Red largest with blue above green: the negative remainder wraps by 6.
        {0xFF0080, false, (6 - 128.0f / 255) / 6, 1, 0.5f, 1},
        {palette::accent_tint, true, 0.6994f, 1.0f, 0.6804f, 36.0f / 255},
    };
    for (const auto& c : cases) {
        ui::Hsla v = (c.with_alpha ? rgba(c.hex) : rgb(c.hex)).hsla();
        SCOPED_TRACE(c.hex);
        EXPECT_NEAR(v.h, c.h, 1e-3);
        EXPECT_NEAR(v.s, c.s, 1e-3);
        EXPECT_NEAR(v.l, c.l, 1e-3);
        EXPECT_FLOAT_EQ(v.a, c.a);
    }
}

TEST(Theme, GreysHaveNoHueNorSaturation) {
    // Multiplying by 0x010101 copies the byte into the three channels: 0x15 becomes 0x151515. The
    // zeros are compared exactly, because equal channels have no spread to derive a hue from.
    for (uint32_t byte : {0x01u, 0x15u, 0x7Fu, 0x80u, 0xECu, 0xFEu}) {
        ui::Hsla v = rgb(byte * 0x010101u).hsla();
        EXPECT_EQ(v.h, 0.0f) << byte;
        EXPECT_EQ(v.s, 0.0f) << byte;
    }
}

TEST(Theme, LaterHoverStyleReplacesTheEarlierOne) {
    ui::Box b = ui::div();
    hover_border_strong(b.id("x"));
    hover_bg_surface(b);
    hover_bg_surface_text_bright(b);
    // The border colour from the first call is gone: a hover helper replaces the whole hover style
    // instead of merging into it, so the order of calls decides the result.
    const auto& d = *b.interactivity()->hover_style;
    EXPECT_FALSE(d.border_color.has_value());
    ASSERT_TRUE(d.bg.has_value());
    EXPECT_EQ(std::get<ui::Color>(*d.bg), rgb(palette::surface));
    EXPECT_EQ(d.text_color, rgb(palette::text_bright));

    ui::Box c = ui::div();
    hover_bg_surface_text_bright(c);
    hover_bg_surface(c);
    EXPECT_FALSE(c.interactivity()->hover_style->text_color.has_value());
}

TEST(Theme, SoftShadowReplacesShadows) {
    ui::Box b = ui::div();
    b.shadows({{1, 1, 1, 1, rgb(0xFF0000)}});
    with_soft_shadow(b);
    ASSERT_EQ(b.style.shadows.size(), 2u);
    EXPECT_EQ(b.style.shadows[0], (ui::Shadow{0, 10, 15, -3, {0, 0, 0, 0.1f}}));
    EXPECT_EQ(b.style.shadows[1], (ui::Shadow{0, 4, 6, -4, {0, 0, 0, 0.1f}}));
}

}  // namespace
}  // namespace tavelin::app
