#pragma once
// One built-in font parsed in place: FreeType for the character map, advances, the kern
// table and outlines; HarfBuzz over the same bytes for the fallbacks' shaping. FreeType's
// face is not safe on two threads, so every lookup goes through the face's lock and its
// answers are kept.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <unordered_map>
#include <vector>

#include "text/glyph_raster.h"

struct FT_FaceRec_;
struct hb_font_t;

namespace tavelin::app {

struct GlyphOutline {
    float advance = 0;           // font units
    std::vector<OutlineOp> ops;  // font units, y up
    float x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

class FontFace {
public:
    // Throws when the bytes are not a font: the data is part of the program.
    FontFace(std::span<const unsigned char> data, bool shaping);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    float units_per_em() const { return units_per_em_; }
    float ascender() const { return ascender_; }
    float descender() const { return descender_; }
    hb_font_t* shaping_font() const { return hb_; }
    float shaping_units_per_em() const { return hb_units_per_em_; }

    // The first Unicode character map that has the character; 0 when none does.
    std::uint16_t glyph_of(char32_t c) const;
    // The pair's value from the horizontal kern table, font units.
    float kerning(std::uint16_t left, std::uint16_t right) const;
    const GlyphOutline& glyph(std::uint16_t id) const;

private:
    FT_FaceRec_* face_ = nullptr;
    hb_font_t* hb_ = nullptr;
    float units_per_em_ = 1000, ascender_ = 800, descender_ = -200, hb_units_per_em_ = 1000;
    mutable std::mutex lock_;
    mutable std::unordered_map<char32_t, std::uint16_t> chars_;
    mutable std::unordered_map<std::uint32_t, float> kerns_;
    mutable std::unordered_map<std::uint16_t, std::unique_ptr<GlyphOutline>> glyphs_;
};

}  // namespace tavelin::app
