// The renderer's fonts and the shaping of runs: display-font text glyph by glyph with pair
// kerning, Indian scripts and emoji through HarfBuzz on their fallback font at the same em.
#include <hb.h>

#include <QString>
#include <algorithm>

#include "tavelin/core/utf8.h"
#include "text/font_face.h"
#include "text/sprite_cache.h"
#include "text/text_renderer.h"

namespace tavelin::app {

namespace {

// The fallback font of a character: 0..7 the Indian scripts, 8 emoji, -1 the display font.
int fallback_of(char32_t c) {
    // Each case is one block of 128 code points, so a single division finds the script: U+0915 is
    // 2325, and 2325 / 128 gives 18, hence font 0.
    switch (c / 128) {
        case 18:
            return 0;
        case 19:
            return 3;
        case 20:
            return 5;
        case 21:
            return 4;
        case 23:
            return 1;
        case 24:
            return 2;
        case 25:
            return 6;
        case 26:
            return 7;
        default:
            break;
    }
    // U+FE0F asks for the emoji form of the character before it. Counting it as emoji keeps it in
    // the same stretch as that emoji, so both reach HarfBuzz together.
    if (c == 0xFE0F || (c >= 0x231A && c <= 0x23FF) || (c >= 0x2600 && c <= 0x27BF) ||
        (c >= 0x2B00 && c <= 0x2BFF) || (c >= 0x1F000 && c <= 0x1FAFF))
        return 8;
    return -1;
}

// The zero-width non-joiner and joiner change how their neighbours join. fallback_of gives -1 for
// them, so shape_run asks here to keep them from cutting a fallback stretch in two.
bool joiner(char32_t c) {
    return c == 0x200C || c == 0x200D;
}

// Takes a valid code point and doesn't check it; decode_utf8 supplies U+FFFD for bytes it can't
// read. U+0915 takes the three-byte branch and becomes E0 A4 95.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::u32string decode_utf8(std::string_view text) {
    std::u32string out;
    // Every step adds one character and moves at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const core::Utf8Step s = core::utf8_step(text, at);
        out += s.kind == core::Utf8Step::Kind::Complete ? s.code_point : char32_t(0xFFFD);
        // At least one byte is passed even for a step of length 0, or the loop would never end.
        at += std::max<std::size_t>(s.length, 1);
    }
    return out;
}

// Upper-casing can change the number of characters ("ß" becomes "SS"), so indices into the
// original text don't fit the result.
std::string upper_case_text(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toUpper().toStdString();
}

TextRenderer::TextRenderer() : sprites_(std::make_unique<SpriteCache>()) {}
TextRenderer::~TextRenderer() = default;

std::unique_ptr<TextRenderer> load_builtin_fonts() {
    auto r = std::make_unique<TextRenderer>();
    r->fonts_.reserve(kBuiltinFontCount);
    // The order of the table is the index that display_font looks up through builtin_font_index.
    for (const BuiltinFont& f : builtin_font_table())
        r->fonts_.push_back(std::make_unique<FontFace>(f.data, false));
    r->fallbacks_.reserve(kFallbackFontCount);
    // The position here must be the number fallback_of returns, as shape_run indexes fallbacks_
    // with it.
    for (const FallbackFont& f : fallback_font_table())
        r->fallbacks_.push_back(std::make_unique<FontFace>(f.data, true));
    return r;
}

// The fonts load on the first call, once even when threads race for it, and one renderer then
// serves all callers.
const TextRenderer& measuring_renderer() {
    static const std::unique_ptr<TextRenderer> shared = load_builtin_fonts();
    return *shared;
}

const FontFace& TextRenderer::display_font(std::string_view id) const {
    return *fonts_.at(builtin_font_index(id));
}

std::pair<float, float> TextRenderer::vertical_metrics(const FontFace& font) {
    return {font.ascender(), font.descender()};
}

// Cuts the text into stretches that share a font and lays them along one pen, so positions run on
// across font changes. The display font's ascender and descender must differ, since their distance
// is a divisor.
ShapedRun TextRenderer::shape_run(const FontFace& font, std::string_view text, float size_x,
                                  float size_y, float letter_spacing) const {
    ShapedRun run;
    // h is the size of one font unit. With ascender 950, descender -250, 1000 units per em and
    // size_x 60, h is 0.05 and the em E is 50.
    const float h = size_x / (font.ascender() - font.descender());
    const float E = h * font.units_per_em();
    run.em = E;
    run.scales[0] = {size_x, size_y};
    for (std::size_t k = 0; k < fallbacks_.size(); ++k) {
        const FontFace& f = *fallbacks_[k];
        // The height at which this fallback's em equals E: a span of 1400 in 1000 units gives 70
        // for an em of 50. Slot 0 is the display font's, hence k + 1.
        const float s = (f.ascender() - f.descender()) * E / f.units_per_em();
        run.scales[k + 1] = {s, s};
    }
    const float S = letter_spacing * E;
    const std::u32string chars = decode_utf8(text);
    const std::size_t n = chars.size();
    float pen = 0;
    // Letter spacing goes between glyphs, also where the font changes, but not before the first or
    // after the last.
    bool placed = false;
    for (std::size_t j = 0; j < n;) {
        const int f = fallback_of(chars[j]);
        std::size_t end = j + 1;
        if (f >= 0) {
            while (end < n && (fallback_of(chars[end]) == f || joiner(chars[end]))) ++end;
        } else {
            while (end < n && fallback_of(chars[end]) < 0) ++end;
        }
        if (f < 0) {
            std::uint16_t prev = 0;
            for (std::size_t i = j; i < end; ++i) {
                const std::uint16_t g = font.glyph_of(chars[i]);
                // Kerning needs a left neighbour from the same font, so the first glyph of a
                // stretch gets spacing at most.
                if (i > j)
                    pen += font.kerning(prev, g) * h + S;
                else if (placed)
                    pen += S;
                PositionedGlyph pg;
                pg.font = 0;
                pg.char_index = std::uint32_t(i);
                pg.x = pen;
                pg.advance = font.glyph(g).advance * h;
                pg.glyph = g;
                run.glyphs.push_back(pg);
                pen += pg.advance;
                placed = true;
                prev = g;
            }
        } else {
            const FontFace& fb = *fallbacks_[std::size_t(f)];
            std::string utf8;
            std::vector<std::uint32_t> char_at;  // char count before each byte
            for (std::size_t i = j; i < end; ++i) {
                const std::size_t before = utf8.size();
                append_utf8(utf8, chars[i]);
                // The bytes just added all get this character's index within the stretch: two
                // three-byte characters give 0 0 0 1 1 1.
                char_at.resize(utf8.size(), std::uint32_t(i - j));
                (void)before;
            }
            hb_buffer_t* buf = hb_buffer_create();
            hb_buffer_add_utf8(buf, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
            // Direction, script and language are guessed from the buffer's contents, so the text
            // has to be added first.
            hb_buffer_guess_segment_properties(buf);
            hb_shape(fb.shaping_font(), buf, nullptr, 0);
            unsigned count = 0;
            // Both arrays belong to the buffer and are gone once it is destroyed below.
            const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
            const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
            const float k = E / fb.shaping_units_per_em();
            for (unsigned g = 0; g < count; ++g) {
                if (g > 0 || placed) pen += S;
                PositionedGlyph pg;
                pg.font = std::uint32_t(f + 1);
                // A cluster is a byte offset into utf8, which char_at turns back into a character.
                // Glyphs of one cluster share an index.
                const std::size_t byte = std::min<std::size_t>(info[g].cluster, char_at.size() - 1);
                pg.char_index = std::uint32_t(j + char_at[byte]);
                pg.x = pen + float(pos[g].x_offset) * k;
                // HarfBuzz counts y upwards and the run downwards, so the sign turns.
                pg.y = 0.0f - float(pos[g].y_offset) * k;
                pg.advance = float(pos[g].x_advance) * k;
                // After shaping, codepoint holds a glyph index and no longer a character.
                pg.glyph = std::uint16_t(std::min<unsigned>(info[g].codepoint, 0xFFFF));
                run.glyphs.push_back(pg);
                pen += pg.advance;
                placed = true;
            }
            hb_buffer_destroy(buf);
        }
        j = end;
    }
    run.width = pen;
    return run;
}

bool text_has_unsupported_script(std::string_view text) {
    static constexpr std::pair<char32_t, char32_t> kUnsupported[] = {
        {0x0590, 0x08FF}, {0x0D80, 0x0DFF}, {0x0E00, 0x0EFF}, {0x0F00, 0x109F},
        {0x10A0, 0x11FF}, {0x1780, 0x18AF}, {0x2E80, 0xA4CF}, {0xAC00, 0xD7FF},
        {0xF900, 0xFDFF}, {0xFE70, 0xFEFF}, {0xFF66, 0xFFDC}, {0x20000, 0x2FFFF},
    };
    // Asked of every caption's words while a drawer draws: read in place, without a copy.
    for (std::size_t at = 0; at < text.size();) {
        // A byte below 0x80 is a whole character in UTF-8, and the lowest range starts at 0x0590.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        const core::Utf8Step s = core::utf8_step(text, at);
        at += std::max<std::size_t>(s.length, 1);
        if (s.kind != core::Utf8Step::Kind::Complete || fallback_of(s.code_point) >= 0) continue;
        // Both ends belong to a range: U+4E2D lies in 0x2E80 to 0xA4CF and gives true.
        for (const auto& [lo, hi] : kUnsupported)
            if (s.code_point >= lo && s.code_point <= hi) return true;
    }
    return false;
}

}  // namespace tavelin::app
