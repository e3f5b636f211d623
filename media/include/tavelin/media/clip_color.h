#pragma once
// The fixed colour steps of one clip's picture: look, curves, 3D LUT, grade and, for
// adjustment layers, an effect. Also the .cube reader behind the LUT step and its cache.
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/records/clip_effect.h"
#include "tavelin/core/records/curves.h"
#include "tavelin/core/records/grade.h"
#include "tavelin/core/records/look.h"
#include "tavelin/media/frame.h"
#include "tavelin/media/lut.h"

namespace tavelin::media {

struct ClipColor {
    std::optional<core::Curves> curves;
    std::optional<std::string> lut;  // path of a .cube file
    core::Look look;
    std::optional<core::Grade> grade;
    bool operator==(const ClipColor&) const = default;
};

struct TimedEffect {
    core::ClipEffect effect;
    double time = 0.0;  // the effect's own clock
};

// (x, y) places the picture's top-left pixel in a w x h reference area: the vignette is
// measured there and the grade's grain is anchored there.
void apply_clip_color(const ClipColor& color, BgraFrame& picture, std::uint32_t x, std::uint32_t y,
                      std::uint32_t w, std::uint32_t h, double time,
                      const std::optional<TimedEffect>& effect = std::nullopt);

using SharedLut = std::shared_ptr<const CubeLut>;

std::expected<CubeLut, std::string> parse_cube_lut(std::string_view text);

// Read once per file, padded for the lookup. A table or a failure is kept with the file's size
// and modification time and used only while the file still has them, so a damaged file is not
// read again for every frame while a mended, rewritten or deleted one is seen on the next call.
std::expected<SharedLut, std::string> load_lut(const std::string& path);
// How many times a LUT file has been read, for tests.
std::uint64_t lut_file_reads();

}  // namespace tavelin::media
