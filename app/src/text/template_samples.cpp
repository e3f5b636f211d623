/*
 * Paints numbered placeholder pictures, keeps them as PNG files in a cache folder and hands them
 * on as paths or as named assets. template_preview_setup drives the work: it makes the folder,
 * loads one font for all digits and goes through the indexes, and a picture is painted only when
 * its file isn't there yet. make_sample_assets adds the step from paths to assets. The files are
 * the only state that lasts between calls, and a picture that fails shortens the result instead of
 * stopping the rest.
 */
#include "text/template_samples.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>

#include "library/asset_from_file.h"
#include "tavelin/media/glyph_blend.h"
#include "tavelin/media/png_file.h"
#include "text/builtin_fonts.h"
#include "text/font_face.h"
#include "text/glyph_raster.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

struct Rgb {
    float r, g, b;
};

constexpr std::array<std::array<Rgb, 2>, kSamplePictureCount> kColours{{
    {{{255, 122, 89}, {255, 209, 102}}},
    {{{31, 120, 255}, {18, 216, 250}}},
    {{{124, 58, 237}, {244, 114, 182}}},
    {{{13, 148, 136}, {167, 243, 208}}},
    {{{245, 158, 11}, {220, 38, 38}}},
    {{{51, 65, 85}, {148, 163, 184}}},
}};

constexpr float kDigitScale = 380.0f;

// A float whose whole part doesn't fit a byte has no defined conversion, hence the clamp;
// fractions are cut off, so 254.9 gives 254.
std::uint8_t byte_of(float v) {
    return std::uint8_t(std::clamp(v, 0.0f, 255.0f));
}

// Code 49 is "1", so index 0 draws "1" and index 5 draws "6"; a glyph without an outline leaves
// the picture bare.
void draw_digit(std::vector<std::uint8_t>& rgba, std::size_t index, const FontFace& font) {
    const std::uint16_t id = font.glyph_of(char32_t(49 + index));
    const GlyphOutline& outline = font.glyph(id);
    if (outline.ops.empty()) return;
    const float s = kDigitScale / font.units_per_em();
    // The outline's pixel bounds, centred on (540, 432).
    const float width = (outline.x_max - outline.x_min) * s;
    const float height = (outline.y_max - outline.y_min) * s;
    const float left = 540.0f - width / 2.0f, top = 432.0f - height / 2.0f;
    // Font outlines count upwards while pixel rows count downwards, so the baseline lies y_max
    // below the top edge. With 1000 units per em and a digit from 0 to 700, s is 0.38, the height
    // 266, the top 299 and the baseline 565.
    const float ox = left - outline.x_min * s, oy = top + outline.y_max * s;
    const auto x0 = std::int64_t(std::floor(left)), y0 = std::int64_t(std::floor(top));
    AreaRaster raster(x0, y0, std::uint32_t(std::ceil(width)) + 2,
                      std::uint32_t(std::ceil(height)) + 2);
    raster.outline(outline.ops, ox, oy, s, s);
    media::preview_glyph_blend(rgba, raster.glyph_box());
}

}  // namespace

fs::path template_preview_dir(const fs::path& cache_root) {
    return cache_root / "Template preview";
}

fs::path sample_picture_path(const fs::path& folder, std::size_t index) {
    return folder / ("sample-" + std::to_string(index + 1) + ".png");
}

std::vector<std::uint8_t> draw_sample_picture(std::size_t index, const FontFace* font) {
    constexpr std::uint32_t side = kSamplePictureSide;
    std::vector<std::uint8_t> rgba(std::size_t(side) * side * 4);
    const auto& [from, to] = kColours.at(index);
    const float phi = 1.7f * float(index);
    for (std::uint32_t y = 0; y < side; ++y) {
        const float t = float(y) / float(side);
        for (std::uint32_t x = 0; x < side; ++x) {
            const float u = float(x) / float(side);
            const float g = std::min(0.35f * u + 0.65f * t, 1.0f);
            Rgb c{from.r + (to.r - from.r) * g, from.g + (to.g - from.g) * g,
                  from.b + (to.b - from.b) * g};
            const float d = std::hypot(u - 0.5f, t - 0.4f);
            if (d < 0.24f) {
                // Full strength up to 0.20 from the centre, then fading to nothing at 0.24: at
                // 0.22 the mix with white is half of 0.32, so 0.16.
                const float k = std::min(std::max((0.24f - d) / 0.04f, 0.0f), 1.0f) * 0.32f;
                c = {c.r + (255 - c.r) * k, c.g + (255 - c.g) * k, c.b + (255 - c.b) * k};
            }
            float f = 0;
            // The lower, darker wave has to be tested first, as every point in it passes the
            // second test too.
            if (t > 0.84f + 0.04f * std::sin(11 * u + 2 * phi))
                f = 0.5f;
            else if (t > 0.74f + 0.05f * std::sin(7 * u + phi))
                f = 0.26f;
            std::uint8_t* px = rgba.data() + (std::size_t(y) * side + x) * 4;
            px[0] = byte_of((12 - c.r) * f + c.r);
            px[1] = byte_of((16 - c.g) * f + c.g);
            px[2] = byte_of((28 - c.b) * f + c.b);
            px[3] = 255;
        }
    }
    if (font) draw_digit(rgba, index, *font);
    return rgba;
}

std::optional<fs::path> make_sample_picture(const fs::path& folder, const FontFace* font,
                                            std::size_t index) {
    fs::path path = sample_picture_path(folder, index);
    std::error_code ec;
    // Only the file's presence is checked, so a change to the drawing doesn't show while old files
    // remain in the cache.
    if (fs::is_regular_file(path, ec)) return path;
    const auto rgba = draw_sample_picture(index, font);
    if (!media::write_png_rgba(path, kSamplePictureSide, kSamplePictureSide, rgba))
        return std::nullopt;
    return path;
}

std::vector<fs::path> template_preview_setup(const fs::path& cache_root) {
    const fs::path folder = template_preview_dir(cache_root);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::unique_ptr<FontFace> font;
    auto table = builtin_font_table();
    if (!table.empty()) {
        const BuiltinFont& row = table[builtin_font_index("bebas")];
        try {
            font = std::make_unique<FontFace>(row.data, false);
        } catch (...) {
            // Pictures without their digits still stand in for clips.
        }
    }
    std::vector<fs::path> out;
    for (std::size_t i = 0; i < kSamplePictureCount; ++i)
        if (auto p = make_sample_picture(folder, font.get(), i)) out.push_back(std::move(*p));
    return out;
}

std::vector<core::Asset> sample_assets_of(const std::vector<fs::path>& paths) {
    std::vector<core::Asset> out;
    for (std::size_t i = 0; i < paths.size(); ++i)
        if (auto a = asset_from_file(paths[i])) {
            // The number comes from the path's place, so if the second of three can't be read, the
            // names are "Sample 1" and "Sample 3".
            a->name = "Sample " + std::to_string(i + 1);
            out.push_back(std::move(*a));
        }
    return out;
}

std::vector<core::Asset> make_sample_assets(const fs::path& cache_root) {
    return sample_assets_of(template_preview_setup(cache_root));
}

}  // namespace tavelin::app
