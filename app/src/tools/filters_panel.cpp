// The Look tool's panel. The tiles draw the previews the background job made of the clip's
// own frame; building the panel asks for new ones when the frame they show changed.
#include "tools/filters_panel.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <tuple>

#include "brevel/click_notify.h"
#include "brevel/clip_records.h"
#include "engine/state.h"
#include "inspector/colour_commands.h"
#include "inspector/looks_state.h"
#include "inspector/saved_looks.h"
#include "inspector/tool_settings.h"
#include "library/addons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/media/look_presets.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

// The filters of the compact form, besides the clip's own.
constexpr std::array<std::string_view, 11> kCommonFilters = {
    "bw",     "warm",    "cool",    "fade",     "moody",    "sunset",
    "bright", "vintage", "vibrant", "dramatic", "cinematic"};

// Exact, case-sensitive match against the short list. A preset missing from that list appears in
// the compact form only while it is the clip's current filter.
bool common_filter(std::string_view key) {
    for (std::string_view k : kCommonFilters)
        if (k == key) return true;
    return false;
}

// Reads the clip's open "lut" key. A missing key and a value that is not a string both count as no
// LUT, so a malformed entry leaves the chip unlit instead of failing.
std::optional<std::string> lut_of(const core::MediaClip& clip) {
    const core::Json* v = clip.extra.find("lut");
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

}  // namespace

// stem() drops the last extension alone: "/luts/warm.film.cube" gives "LUT: warm.film".
std::string lut_chip_label(const std::optional<std::string>& lut_path) {
    if (!lut_path) return "LUT\u2026";
    return "LUT: " + std::filesystem::path(*lut_path).stem().string();
}

// The "@" after the id is part of the match, so previews of asset "a10" are not taken for those of
// "a1". A set made from the right file but lacking this filter also gives null, and the tile is
// then built without a picture.
std::shared_ptr<const ui::Picture> filter_preview_picture(const LooksState& state,
                                                          const std::string& asset_id,
                                                          const std::string& filter) {
    // Previews of another file would show the wrong picture; those of the same file at a
    // nearby time or crop stand in until the new ones come.
    if (!state.filter_previews || !state.filter_previews->key.starts_with(asset_id + "@"))
        return nullptr;
    for (const auto& [key, picture] : state.filter_previews->pictures)
        if (key == filter) return picture;
    return nullptr;
}

// Appends the tiles, strengths, green screen and LUT chips, then saved looks to the panel, reading
// the clip as it stands at this build. The click handlers run after this function has returned, so
// they capture keys, numbers and paths by value and take the view as an argument; capturing tool,
// look or a loop variable by reference would dangle.
void add_filters_section(ui::Box& panel, Brevel& view, const ToolClip& tool, bool compact,
                         ui::Ctx<Brevel>& cx) {
    request_filter_previews(view, tool, cx);
    const core::Clip clip(tool.clip);
    const core::ClipLook look = clip_look(clip);
    const LooksState& st = looks_state(view);
    const std::string& asset = tool.clip.asset_id;

    ui::Box tiles = tool_chip_row();
    ui::Box none =
        tool_tile("filter-none", "None", !look.filter, filter_preview_picture(st, asset, "none"));
    none.on_click(on_click_notify(cx, [](Brevel& v) { remove_clip_filter(v); }));
    tiles.child(std::move(none));
    for (const media::LookPreset& preset : media::look_presets()) {
        const bool current = look.filter == preset.id;
        // The current filter stays in the compact form even when it is not a common one, so the
        // panel still shows what the clip wears.
        if (compact && !current && !common_filter(preset.id)) continue;
        ui::Box t = tool_tile("filter-" + preset.id, preset.name, current,
                              filter_preview_picture(st, asset, preset.id));
        t.on_click(on_click_notify(cx, [key = preset.id](Brevel& v) { set_clip_filter(v, key); }));
        tiles.child(std::move(t));
    }
    panel.child(std::move(tiles));
    // Advanced mode gets no toggle, so there the form stays the one the caller passed in.
    if (!view.advanced_mode) panel.child(more_toggle_button("tool-more", !compact, cx));

    panel.child(tool_divider());
    panel.child(effects_panel_caption("Intensity"));
    ui::Box strengths = tool_chip_row();
    for (const auto& [label, value] : {std::tuple{"25%", 0.25f}, std::tuple{"50%", 0.5f},
                                       std::tuple{"75%", 0.75f}, std::tuple{"100%", 1.0f}}) {
        // The tolerance is half the step between chips, and strict: a strength of 0.3 lights 25%,
        // while 0.375 is exactly 0.125 from both neighbours and lights neither. Without a filter
        // no strength is lit.
        ui::Box c = tool_chip(std::string("look-str-") + label, label,
                              look.filter && std::abs(look.strength - value) < 0.125f);
        // Dimmed without a filter, yet a click still sets the strength.
        if (!look.filter) c.opacity(0.4f);
        c.on_click(on_click_notify(cx, [value](Brevel& v) { set_clip_filter_strength(v, value); }));
        strengths.child(std::move(c));
    }
    panel.child(std::move(strengths));

    panel.child(tool_divider());
    ui::Box keys = tool_chip_row();
    const bool keyed = read_clip_chroma_key(clip).has_value();
    ui::Box green = tool_chip("green-screen", keyed ? "Green screen: on" : "Green screen", keyed);
    green.on_click(on_click_notify(cx, [](Brevel& v) { start_green_screen(v); }));
    keys.child(std::move(green));
    // Read once for four uses: the chip's label, its highlight, whether a remove chip appears, and
    // which add-on LUT is marked below.
    const auto lut = lut_of(tool.clip);
    ui::Box use_lut = tool_chip("lut", lut_chip_label(lut), lut.has_value());
    attach_tip(use_lut, key_label("Use a colour LUT (.cube file), from Resolve, Premiere, a camera "
                                  "maker or a colourist. Applied after the filter."));
    use_lut.on_click(on_click_notify(cx, [](Brevel& v) { choose_clip_lut(v); }));
    keys.child(std::move(use_lut));
    // Removing goes through the same command as setting, with an empty path.
    if (lut) {
        ui::Box remove = tool_chip("lut-remove", "\u2715 Remove LUT", false);
        remove.on_click(
            on_click_notify(cx, [](Brevel& v, const ui::ClickEvent&, ui::Window&,
                                   ui::Ctx<Brevel>& lcx) { set_clip_lut(v, lcx, std::nullopt); }));
        keys.child(std::move(remove));
    }
    const auto addons = addons_dir(view.data_root());
    for (const AddonLut& a : list_addon_luts(addons)) {
        // Compared as text, so the clip's stored path must be spelled just as the add-on list
        // spells it to light the chip. A clip without a LUT matches none, since an empty optional
        // equals no string.
        ui::Box c = tool_chip("lut-" + a.name, "LUT: " + a.name, lut == a.path.string());
        c.on_click(on_click_notify(
            cx, [path = a.path.string()](Brevel& v, const ui::ClickEvent&, ui::Window&,
                                         ui::Ctx<Brevel>& lcx) { set_clip_lut(v, lcx, path); }));
        keys.child(std::move(c));
    }
    panel.child(std::move(keys));

    panel.child(tool_divider());
    ui::Box looks = tool_chip_row();
    // Saved looks are never shown as current: the chip applies a look by name and the panel keeps
    // no link back to it.
    for (const SavedLook& saved : list_addon_looks(addons)) {
        ui::Box c = tool_chip(saved_look_chip_id(saved.name), saved.name, false);
        c.on_click(
            on_click_notify(cx, [name = saved.name](Brevel& v) { apply_saved_look(v, name); }));
        looks.child(std::move(c));
    }
    looks.child(look_save_chip("look-save", cx));
    panel.child(std::move(looks));
}

}  // namespace tavelin::app
