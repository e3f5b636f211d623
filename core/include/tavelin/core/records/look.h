#pragma once
// A clip's colour look, kept under its "look" key: a look filter with its strength, and a
// Look of manual adjustments and film settings. Values are carried unchecked; image
// processing decides what they do to the picture.
// JSON goes through json::to_value and json::from_value (json/record.h).
#include <optional>
#include <string>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

enum class FilmLookPreset { WarmPrint, SoftFilm, TealOrange, ClassicBw };

enum class FilmBarRatio { Classic, Scope239, Univisium200, Flat185, Academy43 };

enum class LogProfile { AppleLog, SonySLog3, CanonCLog3 };

struct Look {
    // The twelve adjustments: 0 leaves the picture unchanged.
    float exposure = 0.0f;
    float brightness = 0.0f;
    float contrast = 0.0f;
    float highlights = 0.0f;
    float shadows = 0.0f;
    float saturation = 0.0f;
    float temperature = 0.0f;
    float tint = 0.0f;
    float fade = 0.0f;
    float vignette = 0.0f;
    float bars = 0.0f;
    float split = 0.0f;
    std::optional<FilmLookPreset> film_look;
    float film_strength = 0.8f;
    FilmBarRatio bars_ratio = FilmBarRatio::Classic;
    float bars_y_offset = 0.0f;
    std::optional<LogProfile> log_profile;

    bool operator==(const Look&) const = default;
};

struct ClipLook {
    // A look preset id or a film look name, resolved by image processing; unchecked here.
    std::optional<std::string> filter;
    float strength = 0.0f;
    Look adjust;

    // Changes nothing, so the inspector removes the clip's key instead of writing it. The
    // strength, film strength and bar ratio play no part: without a filter or bars they
    // have nothing to act on.
    bool is_neutral() const;

    bool operator==(const ClipLook&) const = default;
};

const json::EnumSpec<FilmLookPreset>& describe(json::Tag<FilmLookPreset>);
const json::EnumSpec<FilmBarRatio>& describe(json::Tag<FilmBarRatio>);
const json::EnumSpec<LogProfile>& describe(json::Tag<LogProfile>);
const json::RecordSpec<Look>& describe(json::Tag<Look>);
const json::RecordSpec<ClipLook>& describe(json::Tag<ClipLook>);

}  // namespace tavelin::core
