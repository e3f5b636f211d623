#pragma once
// One picture through every built-in look, the four film looks and a full grade, laid out as
// a contact sheet: the benchmark writes it as a PNG to look at, and a test checks that every
// tile changed the picture.
#include <algorithm>
#include <string>
#include <vector>

#include "tavelin/media/frame_ops.h"
#include "tavelin/media/grade.h"
#include "tavelin/media/look.h"
#include "tavelin/media/look_presets.h"

namespace tavelin::media::test {

struct SheetTile {
    std::string name;
    BgraFrame picture;
};

inline core::Grade sheet_grade() {
    core::Grade g;
    g.shadows = {0.2f, -0.1f, 0.05f};
    g.highlights = {-0.15f, 0.1f, 0.1f};
    g.halation = 0.8f;
    g.halation_threshold = 0.6f;
    g.glow = 0.6f;
    g.grain = 0.5f;
    g.grain_gauge = core::GrainGauge::Gauge35mm;
    return g;
}

inline std::vector<SheetTile> colour_sheet_tiles(const BgraFrame& plain) {
    std::vector<SheetTile> tiles;
    auto add_look = [&](const std::string& filter) {
        BgraFrame f = plain;
        apply_look(f, find_look_preset(core::Look{}, filter, 1.0f));
        tiles.push_back({filter, std::move(f)});
    };
    for (const LookPreset& p : look_presets()) add_look(p.id);
    for (const char* film : {"warm-print", "soft-film", "teal-orange", "classic-bw"})
        add_look(film);
    BgraFrame graded = plain;
    apply_grade(sheet_grade(), graded, 0, 0, plain.time);
    tiles.push_back({"grade", std::move(graded)});
    return tiles;
}

// The tiles scaled to tile_width x tile_height, `columns` to a row, on black.
inline BgraFrame contact_sheet(const std::vector<SheetTile>& tiles, std::uint32_t columns,
                               std::uint32_t tile_width, std::uint32_t tile_height) {
    const std::uint32_t rows = std::uint32_t((tiles.size() + columns - 1) / columns);
    BgraFrame sheet = blank_frame(columns * tile_width, rows * tile_height);
    for (std::size_t i = 3; i < sheet.data.size(); i += 4) sheet.data[i] = 255;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const BgraFrame small = resize_frame(tiles[i].picture, tile_width, tile_height);
        const std::uint32_t x0 = std::uint32_t(i % columns) * tile_width;
        const std::uint32_t y0 = std::uint32_t(i / columns) * tile_height;
        for (std::uint32_t y = 0; y < tile_height; ++y)
            std::copy_n(small.row(y), small.row_bytes(), sheet.row(y0 + y) + std::size_t(x0) * 4);
    }
    return sheet;
}

}  // namespace tavelin::media::test
