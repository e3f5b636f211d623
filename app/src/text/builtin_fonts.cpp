/*
 * Joins the constant rows of display and fallback fonts with the font bytes embedded in the
 * program and hands them out as spans. Each table is built on its first request and kept in a
 * function static, so the spans stay good for the rest of the run. An id leads to an index into
 * the display table, and an id or fallback name leads through the row's licence key to the licence
 * text. An unknown id gives the first row or an empty text, while a row without embedded bytes
 * throws.
 */
#include "text/builtin_fonts.h"

#include <stdexcept>

#include "shell/embedded.h"

namespace tavelin::app {

namespace {

// One display face before its bytes are attached. The id is also the name its bytes are looked up
// by, so a new id needs an embedded font of the same name.
struct Row {
    std::string_view id, label, family;
    std::uint16_t weight;
    // Where the licence is found: the font's own id, or the Debian package it comes from.
    std::string_view licence;
};

// Order matters: builtin_font_index gives positions in this array, which builtin_font_table keeps,
// and row 0 stands in for an unknown id. The count must match the rows: an extra row does not
// compile, and a row short leaves an empty id that embedded_font is asked for.
constexpr Row kRows[kBuiltinFontCount] = {
    {"inter-black", "Bold", "Inter Display", 900, "fonts-inter"},
    {"inter", "Clean", "Inter", 700, "fonts-inter"},
    {"anton", "Tall", "Anton", 400, "anton"},
    {"bebas", "Headline", "Bebas Neue", 400, "fonts-bebas-neue"},
    {"bangers", "Comic", "Bangers", 400, "bangers"},
    {"pacifico", "Script", "Pacifico", 400, "pacifico"},
    {"oswald", "Punch", "Oswald", 700, "oswald"},
    {"montserrat", "Modern", "Montserrat", 700, "montserrat"},
    {"rubik", "Block", "Rubik", 700, "rubik"},
    {"archivo-black", "Heavy", "Archivo Black", 400, "archivo-black"},
    {"syne", "Design", "Syne", 700, "syne"},
    {"titan-one", "Chunky", "Titan One", 400, "titan-one"},
    {"righteous", "Retro", "Righteous", 400, "righteous"},
    {"alfa-slab", "Slab", "Alfa Slab One", 400, "alfa-slab"},
    {"permanent-marker", "Marker", "Permanent Marker", 400, "permanent-marker"},
    {"fredoka", "Round", "Fredoka", 700, "fredoka"},
    {"quicksand", "Soft", "Quicksand", 700, "fonts-quicksand"},
    {"comfortaa", "Bubble", "Comfortaa", 700, "fonts-comfortaa"},
    {"caveat", "Casual", "Caveat", 700, "caveat"},
    {"satisfy", "Brush", "Satisfy", 400, "satisfy"},
    {"dancing-script", "Flow", "Dancing Script", 700, "dancing-script"},
    {"kalam", "Hand", "Kalam", 700, "kalam"},
    {"shadows", "Sketch", "Shadows Into Light", 400, "shadows"},
    {"playfair", "Editorial", "Playfair Display", 700, "playfair"},
    {"cinzel", "Cinema", "Cinzel", 700, "cinzel"},
    {"merriweather", "Classic", "Merriweather", 700, "merriweather"},
    {"space-mono", "Tech", "Space Mono", 700, "space-mono"},
    {"fjalla", "Narrow", "Fjalla One", 400, "fjalla"},
    {"league-spartan", "Poster", "League Spartan", 700, "fonts-league-spartan"},
    {"orbitron", "Cyber", "Orbitron", 700, "orbitron"},
};

using Range = std::pair<char32_t, char32_t>;
constexpr Range kDevanagari[] = {{0x0900, 0x097F}};
constexpr Range kTamil[] = {{0x0B80, 0x0BFF}};
constexpr Range kTelugu[] = {{0x0C00, 0x0C7F}};
constexpr Range kBengali[] = {{0x0980, 0x09FF}};
constexpr Range kGujarati[] = {{0x0A80, 0x0AFF}};
constexpr Range kGurmukhi[] = {{0x0A00, 0x0A7F}};
constexpr Range kKannada[] = {{0x0C80, 0x0CFF}};
constexpr Range kMalayalam[] = {{0x0D00, 0x0D7F}};
// U+FE0F stands alone as a range because it is the variation selector that asks for the emoji form
// of the character before it.
constexpr Range kEmoji[] = {
    {0x231A, 0x23FF}, {0x2600, 0x27BF}, {0x2B00, 0x2BFF}, {0xFE0F, 0xFE0F}, {0x1F000, 0x1FAFF}};

// The ranges point into the arrays above, which live as long as the program, so the span can be
// copied into the public table.
struct FallbackRow {
    std::string_view name;
    std::span<const Range> ranges;
    std::string_view licence;
};
const FallbackRow kFallbackRows[kFallbackFontCount] = {
    {"noto-devanagari", kDevanagari, "fonts-noto-core"},
    {"noto-tamil", kTamil, "fonts-noto-core"},
    {"noto-telugu", kTelugu, "fonts-noto-core"},
    {"noto-bengali", kBengali, "fonts-noto-core"},
    {"noto-gujarati", kGujarati, "fonts-noto-core"},
    {"noto-gurmukhi", kGurmukhi, "fonts-noto-core"},
    {"noto-kannada", kKannada, "fonts-noto-core"},
    {"noto-malayalam", kMalayalam, "fonts-noto-core"},
    {"noto-emoji", kEmoji, "noto-emoji"},
};

// Compares names byte for byte, one by one; the cost falls on the first build of each table.
std::span<const unsigned char> embedded_font(std::string_view name) {
    for (const embedded::File& f : embedded::title_fonts())
        if (f.name == name) return f.bytes;
    // The build embeds every row; a missing one is a broken build.
    throw std::logic_error("built-in font missing: " + std::string(name));
}

}  // namespace

std::span<const BuiltinFont> builtin_font_table() {
    // The static is set once even when threads race for it. If embedded_font throws, it stays
    // unset and the next call builds again.
    static const auto table = [] {
        std::array<BuiltinFont, kBuiltinFontCount> t;
        for (std::size_t i = 0; i < kBuiltinFontCount; ++i)
            t[i] = {kRows[i].id, kRows[i].label, kRows[i].family, kRows[i].weight,
                    embedded_font(kRows[i].id)};
        return t;
    }();
    return table;
}

std::span<const FallbackFont> fallback_font_table() {
    static const auto table = [] {
        std::array<FallbackFont, kFallbackFontCount> t;
        for (std::size_t i = 0; i < kFallbackFontCount; ++i)
            t[i] = {kFallbackRows[i].name, embedded_font(kFallbackRows[i].name),
                    kFallbackRows[i].ranges};
        return t;
    }();
    return table;
}

std::size_t builtin_font_index(std::string_view id) {
    for (std::size_t i = 0; i < kBuiltinFontCount; ++i)
        if (kRows[i].id == id) return i;
    // An unknown or old id therefore draws in "inter-black" instead of failing.
    return 0;
}

std::string_view font_licence_text(std::string_view id_or_name) {
    std::string_view key;
    // Several fonts can share one licence: "inter" and "inter-black" both lead to "fonts-inter".
    for (const Row& r : kRows)
        if (r.id == id_or_name) key = r.licence;
    for (const FallbackRow& r : kFallbackRows)
        if (r.name == id_or_name) key = r.licence;
    if (key.empty()) return {};
    // The view covers the embedded bytes themselves with their stated length; don't count on a
    // closing zero.
    for (const embedded::File& f : embedded::font_licences())
        if (f.name == key) return {reinterpret_cast<const char*>(f.bytes.data()), f.bytes.size()};
    return {};
}

}  // namespace tavelin::app
