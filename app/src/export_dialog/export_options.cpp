/*
 * Maps a project's frame shape to fixed lists of posting destinations and copies the chosen one's
 * size, rate and level into the export options. The lists are constants that live as long as the
 * program, so the spans and pointers handed out stay valid. An index is a place in the list for
 * one shape: the same index can mean another destination once the shape changes, and an index past
 * the end means no destination rather than an error.
 */
#include "export_dialog/export_options.h"

namespace tavelin::app {

namespace {

constexpr DestinationPreset kInstagram{"Instagram", "IG", 0xDD2A7B, std::nullopt,
                                       1080,        30,   false,    1};
constexpr DestinationPreset kFacebook{"Facebook", "FB", 0x1877F2, std::nullopt, 1080, 30, false, 1};
constexpr DestinationPreset kYouTube{"YouTube", "YT", 0xE62117, std::nullopt, 1080, 0, false, 2};
constexpr DestinationPreset kShorts{"Shorts", "YT", 0xE62117, 180.0, 1080, 0, true, 2};
constexpr DestinationPreset kTikTok{"TikTok", "TT", 0x111111, 600.0, 1080, 30, true, 1};
constexpr DestinationPreset kReels{"Reels", "IG", 0xDD2A7B, 180.0, 1080, 30, true, 1};

// The order is the order of the tiles, and default_preset_index counts on Shorts being second.
constexpr const DestinationPreset* kVideoPlatforms[] = {&kYouTube, &kShorts, &kTikTok, &kReels};
constexpr const DestinationPreset* kFeeds[] = {&kInstagram, &kFacebook};
constexpr const DestinationPreset* kWide[] = {&kYouTube, &kInstagram, &kFacebook};
constexpr const DestinationPreset* kTallLimits[] = {&kTikTok, &kReels, &kShorts};

}  // namespace

bool taller_than_wide(const core::Aspect& aspect) {
    const auto [w, h] = aspect.frame_size();
    return w < h;
}

std::span<const DestinationPreset* const> presets_for_aspect(const core::Aspect& aspect) {
    using K = core::Aspect::Kind;
    switch (aspect.kind()) {
        case K::Portrait:
        case K::Landscape:
            return kVideoPlatforms;
        case K::Square:
        case K::Feed:
            return kFeeds;
        case K::Custom:
            break;
    }
    // A custom shape goes by its measured frame. A square custom one is not taller than wide, so
    // it gets kWide.
    if (taller_than_wide(aspect)) return kVideoPlatforms;
    return kWide;
}

// Tall shapes open on 1, which is Shorts in kVideoPlatforms. The others open on 0: YouTube for
// Landscape and wide custom shapes, Instagram for Square and Feed.
std::uint32_t default_preset_index(const core::Aspect& aspect) {
    using K = core::Aspect::Kind;
    if (aspect.kind() == K::Portrait) return 1;
    if (aspect.kind() == K::Custom && taller_than_wide(aspect)) return 1;
    return 0;
}

std::span<const DestinationPreset* const> length_limit_presets(const core::Aspect& aspect) {
    using K = core::Aspect::Kind;
    switch (aspect.kind()) {
        case K::Portrait:
            return kTallLimits;
        case K::Square:
        case K::Feed:
            return kFeeds;
        case K::Landscape:
            // An empty list makes too_long_warning stay silent for this shape.
            return {};
        case K::Custom:
            break;
    }
    if (taller_than_wide(aspect)) return kTallLimits;
    return {};
}

const DestinationPreset* preset_at(const core::Aspect& aspect, std::uint32_t index) {
    const auto list = presets_for_aspect(aspect);
    return index < list.size() ? list[index] : nullptr;
}

ExportOptions apply_preset(const core::Aspect& aspect, std::uint32_t index, ExportOptions options) {
    if (const DestinationPreset* p = preset_at(aspect, index)) {
        options.short_side = p->short_side;
        options.fps = p->fps;
        options.level = p->level;
    } else {
        options.short_side = 1080;
        options.fps = 0;
        options.level = 1;
    }
    return options;
}

ExportOptions opening_options(const core::Aspect& aspect) {
    ExportOptions o;
    o.format = ExportFormat::Mp4;
    return apply_preset(aspect, default_preset_index(aspect), o);
}

}  // namespace tavelin::app
