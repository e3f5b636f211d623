/*
 * Parses a built-in font with FreeType, and with HarfBuzz when shaping is asked for, then answers
 * character, kerning and outline lookups in unscaled font units, so a kept answer serves any text
 * size. Creating and destroying a face take the process-wide library lock, while lookups take the
 * face's own lock because they change its current character map and glyph slot. Outlines leave
 * FreeType through four callbacks that append to a GlyphOutline's ops.
 */
#include "text/font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb.h>

#include <algorithm>
#include <stdexcept>

namespace tavelin::app {

namespace {

// One library for the process; creating faces touches it, so that is locked.
std::mutex& library_lock() {
    static std::mutex m;
    return m;
}

FT_Library library() {
    // Started by the first caller. If the start throws, the static stays unset and the next call
    // tries again.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) throw std::runtime_error("FreeType failed to start");
        return l;
    }();
    return lib;
}

struct Decomposer {
    std::vector<OutlineOp>* ops;
};

// FreeType calls this and the three functions below for each piece of an outline, passing the
// Decomposer as user. Returning 0 lets the walk go on; any other value would stop it.
int move_to(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    OutlineOp op;
    op.kind = OutlineOp::Move;
    op.x[0] = float(to->x), op.y[0] = float(to->y);
    d->ops->push_back(op);
    return 0;
}

int line_to(const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    OutlineOp op;
    op.kind = OutlineOp::Line;
    op.x[0] = float(to->x), op.y[0] = float(to->y);
    d->ops->push_back(op);
    return 0;
}

int conic_to(const FT_Vector* c, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    OutlineOp op;
    op.kind = OutlineOp::Conic;
    op.x[0] = float(c->x), op.y[0] = float(c->y);
    op.x[1] = float(to->x), op.y[1] = float(to->y);
    d->ops->push_back(op);
    return 0;
}

int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* d = static_cast<Decomposer*>(user);
    OutlineOp op;
    op.kind = OutlineOp::Cubic;
    op.x[0] = float(c1->x), op.y[0] = float(c1->y);
    op.x[1] = float(c2->x), op.y[1] = float(c2->y);
    op.x[2] = float(to->x), op.y[2] = float(to->y);
    d->ops->push_back(op);
    return 0;
}

}  // namespace

// Neither library copies the bytes, so data must outlive this object.
FontFace::FontFace(std::span<const unsigned char> data, bool shaping) {
    {
        std::lock_guard<std::mutex> g(library_lock());
        if (FT_New_Memory_Face(library(), data.data(), FT_Long(data.size()), 0, &face_) != 0)
            throw std::runtime_error("a built-in font could not be parsed");
    }
    // Kept at 1 or more so that it can be divided by.
    units_per_em_ = std::max<float>(1.0f, float(face_->units_per_EM));
    ascender_ = float(face_->ascender);
    descender_ = float(face_->descender);
    // Painting divides by ascender minus descender, so an empty or inverted band is replaced by
    // one em above the baseline.
    if (ascender_ - descender_ <= 0) ascender_ = units_per_em_, descender_ = 0;
    if (shaping) {
        hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data.data()),
                                         static_cast<unsigned>(data.size()),
                                         HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        hb_face_t* face = hb_face_create(blob, 0);
        // The face holds its own reference to the blob, and the font to the face, so dropping ours
        // here and below leaves the font as the one owner to release.
        hb_blob_destroy(blob);
        hb_ = hb_font_create(face);
        hb_units_per_em_ = std::max(1.0f, float(hb_face_get_upem(face)));
        hb_face_destroy(face);
        // The font is handed out by shaping_font() without a lock, so it is frozen against later
        // changes.
        hb_font_make_immutable(hb_);
    }
}

FontFace::~FontFace() {
    if (hb_) hb_font_destroy(hb_);
    // Closing a face removes it from the shared library's list, hence the library's lock and not
    // the face's.
    std::lock_guard<std::mutex> g(library_lock());
    FT_Done_Face(face_);
}

std::uint16_t FontFace::glyph_of(char32_t c) const {
    std::lock_guard<std::mutex> g(lock_);
    if (auto it = chars_.find(c); it != chars_.end()) return it->second;
    FT_UInt id = 0;
    for (int i = 0; i < face_->num_charmaps && id == 0; ++i) {
        FT_CharMap map = face_->charmaps[i];
        if (map->encoding != FT_ENCODING_UNICODE) continue;
        FT_Set_Charmap(face_, map);
        id = FT_Get_Char_Index(face_, FT_ULong(c));
    }
    // Glyph ids are kept in 16 bits, so a larger one becomes 0xFFFF. A miss is stored too, as 0,
    // and the maps are not searched again for that character.
    const auto glyph = std::uint16_t(std::min<FT_UInt>(id, 0xFFFF));
    chars_.emplace(c, glyph);
    return glyph;
}

float FontFace::kerning(std::uint16_t left, std::uint16_t right) const {
    if (!FT_HAS_KERNING(face_)) return 0.0f;
    // Left glyph in the high half, right in the low: the pair 3, 5 gives 3 * 65536 + 5 = 196613,
    // which differs from the key for 5, 3.
    const std::uint32_t key = (std::uint32_t(left) << 16) | right;
    std::lock_guard<std::mutex> g(lock_);
    if (auto it = kerns_.find(key); it != kerns_.end()) return it->second;
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(face_, left, right, FT_KERNING_UNSCALED, &k) != 0) k.x = 0;
    const float v = float(k.x);
    kerns_.emplace(key, v);
    return v;
}

// The reference stays valid for the face's life: entries are not erased, and each outline sits
// behind its own pointer, so a rehash does not move it. A glyph that fails to load is kept as an
// empty outline with advance 0.
const GlyphOutline& FontFace::glyph(std::uint16_t id) const {
    std::lock_guard<std::mutex> g(lock_);
    if (auto it = glyphs_.find(id); it != glyphs_.end()) return *it->second;
    auto out = std::make_unique<GlyphOutline>();
    if (FT_Load_Glyph(face_, id, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
        FT_GlyphSlot slot = face_->glyph;
        out->advance = float(slot->advance.x);
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
            Decomposer d{&out->ops};
            FT_Outline_Funcs funcs{move_to, line_to, conic_to, cubic_to, 0, 0};
            FT_Outline_Decompose(&slot->outline, &funcs, &d);
            FT_BBox box;
            // This box spans the control points too, so it can be larger than the ink but does not
            // cut it.
            FT_Outline_Get_CBox(&slot->outline, &box);
            out->x_min = float(box.xMin), out->x_max = float(box.xMax);
            out->y_min = float(box.yMin), out->y_max = float(box.yMax);
        }
    }
    const GlyphOutline& ref = *out;
    glyphs_.emplace(id, std::move(out));
    return ref;
}

}  // namespace tavelin::app
