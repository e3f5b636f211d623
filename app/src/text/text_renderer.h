#pragma once
// The text engine: the built-in fonts parsed in place, shaping with script and emoji
// fallback, line layout and measuring, glyph painting and the drawing of a styled text.
// Immutable once built apart from its caches, each behind its own lock, so several threads
// may draw with one renderer at once.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/builtin_fonts.h"
#include "text/char_reveal.h"
#include "text/title_layer.h"

namespace tavelin::app {

struct PositionedGlyph {
    std::uint32_t font = 0;  // 0 the display font, k + 1 fallback k
    std::uint32_t char_index = 0;
    float x = 0, y = 0;  // px from the run's start; y down
    float advance = 0;
    std::uint16_t glyph = 0;
};

struct PixelSize {
    float x = 0, y = 0;
};

struct ShapedRun {
    std::vector<PositionedGlyph> glyphs;
    std::array<PixelSize, 1 + kFallbackFontCount> scales{};
    float width = 0;
    float em = 0;
};

struct PenRecord {
    float x = 0, y = 0;
    std::array<std::uint8_t, 3> bgr{255, 255, 255};
    float alpha = 1;
};

class FontFace;
struct SpriteCache;
struct LineCache;
std::shared_ptr<LineCache> make_line_cache();

class TextRenderer {
public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The display font of a style's "font" id.
    const FontFace& display_font(std::string_view id) const;

    ShapedRun shape_run(const FontFace& font, std::string_view text, float size_x, float size_y,
                        float letter_spacing) const;
    std::vector<std::string> layout_lines(const FontFace& font, std::string_view text,
                                          float layout_size, float wrap_width) const;
    // The background box as fractions of W and H; none without a background.
    std::optional<std::pair<float, float>> measure_text(const TitleLayer& layer, float W,
                                                        float H) const;
    // The fit factor: at most 1, so the widest word fits 0.88 of the width.
    float fit_factor(const FontFace& font, std::string_view text, float size, float W) const;

    void paint_glyphs(const FontFace& font, std::span<std::uint8_t> canvas, std::uint32_t W,
                      std::uint32_t H, float clip_x, const ShapedRun& line, const PenRecord& pen,
                      const std::vector<GlyphLook>* looks) const;
    void draw_text(std::span<std::uint8_t> canvas, std::uint32_t W, std::uint32_t H,
                   const TitleLayer& layer) const;

    // The ascender and descender of a face in font units (descender negative).
    static std::pair<float, float> vertical_metrics(const FontFace& font);

    SpriteCache& sprites() const { return *sprites_; }

private:
    friend std::unique_ptr<TextRenderer> load_builtin_fonts();
    std::vector<std::unique_ptr<FontFace>> fonts_;
    std::vector<std::unique_ptr<FontFace>> fallbacks_;
    std::unique_ptr<SpriteCache> sprites_;
    std::shared_ptr<LineCache> line_cache_ = make_line_cache();
};

// A renderer of the built-in tables; each has its own cache of drawn texts.
std::unique_ptr<TextRenderer> load_builtin_fonts();
// The one process-wide renderer for measuring, built on first use.
const TextRenderer& measuring_renderer();

// The fit factor of a layer with the measuring renderer, upper case applied when the style
// asks for it.
float text_fit_scale(const TitleLayer& layer, float W, float H);

// Whether the text holds letters no built-in font covers.
bool text_has_unsupported_script(std::string_view text);
// What the panels and the status line say of such a text.
inline constexpr std::string_view kUnsupportedLettersNotice =
    "Some letters in this text can't be shown in the exported video yet.";

// The text's code points; bytes that are not UTF-8 read as U+FFFD.
std::u32string decode_utf8(std::string_view text);
// Full Unicode upper case.
std::string upper_case_text(std::string_view text);

// Filled with premultiplied "over": each byte of a BGRA pixel at coverage A.
void fill_rounded_rect(std::span<std::uint8_t> canvas, std::uint32_t W, std::uint32_t H, float x,
                       float y, float width, float height, std::array<std::uint8_t, 3> bgr,
                       float radius, float opacity, float clip_x);

}  // namespace tavelin::app
