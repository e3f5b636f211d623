// Making a clip move: the keyframe toggles and jumps at the playhead, the motion presets of
// the selected clips, and the Animate section's rows.
#include <algorithm>
#include <cmath>

#include "brevel/click_notify.h"
#include "brevel/stage.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/motion/keyframe_curve.h"
#include "tavelin/core/motion/motion_presets.h"
#include "tools/animation_chips.h"
#include "tools/clip_commands.h"
#include "tools/tool_panel.h"
#include "tools/tracking.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

constexpr double kNear = 1.0 / 60.0;
// The properties whose keyframes light the toggle in animate_section. Volume is left out because
// it has its own button.
constexpr const char* kTransform[] = {"x", "y", "scale", "rotation", "opacity"};

// One edit on the primary selected media clip at the playhead's time in it.
template <class F>
void change_at_playhead(Brevel& v, F change) {
    // Without a selected media clip this returns before v.edit, so no edit is begun. The lambda
    // then looks the clip up again by id, in the project that edit hands over, rather than keeping
    // a pointer from the view.
    const auto at = selected_clip_time_at_playhead(v);
    if (!at) return;
    v.edit([&](core::Project& p) {
        auto it = p.clips.find(at->first);
        if (it != p.clips.end()) change(it->second, at->second);
    });
}

// The look the keyframe toggle and the volume keyframe button share.
Box key_toggle(const char* id, bool keyed, std::string text, std::string_view tip) {
    Box b = tagged_div(ui::ElementId(id));
    // Its words stay on one line.
    b.row()
        .shrink(0)
        .items(ui::Align::Center)
        .gap(rem(0.375f))
        .py(px(5))
        .px_(rem(0.625f))
        .radius(7)
        .border(1, rgb(keyed ? palette::accent : palette::border))
        .bg(keyed ? rgba(palette::accent_tint) : rgb(palette::raised))
        .text_size(12)
        .cursor(ui::Cursor::PointingHand);
    b.child(div()
                .text_color(rgb(keyed ? palette::accent_light : palette::text_dim))
                .child(ui::text("\u25C6")));
    b.child(ui::text(std::move(text)));
    attach_tip(b, key_label(tip));
    return b;
}

}  // namespace

// Gives the clip's id and the playhead measured from its start, or nothing when no clip is
// selected, the id is not in the project or the clip is not media. A playhead outside the clip is
// clamped to its nearer end: a clip starting at 10 and lasting 5 gives 5 at playhead 18 and 0 at
// playhead 8. The inner max keeps the upper bound from falling below 0, which std::clamp requires.
std::optional<std::pair<std::string, double>> selected_clip_time_at_playhead(const Brevel& view) {
    if (!view.selected_clip) return std::nullopt;
    auto it = view.project.clips.find(*view.selected_clip);
    if (it == view.project.clips.end() || !it->second.as<core::MediaClip>()) return std::nullopt;
    const core::Clip& c = it->second;
    return std::pair{c.id(),
                     std::clamp(view.playhead - c.start(), 0.0, std::max(c.duration(), 0.0))};
}

// Seeks to the nearest of the clip's keyframe times on one side; 1 means forward, anything else
// back. Both loops rely on the times being in ascending order: forward stops at the first later
// one, back keeps overwriting until the last earlier one. With keyframes at 0, 1.5 and 3 and the
// playhead at 1.5, forward goes to 3 and back to 0.
void jump_to_keyframe(Brevel& view, std::uint8_t direction) {
    const auto at = selected_clip_time_at_playhead(view);
    if (!at) return;
    const core::Clip& clip = view.project.clips.at(at->first);
    const auto times = core::keyframe_times(clip);
    const double t = at->second;
    std::optional<double> to;
    if (direction == 1) {
        // The 0.001 margin skips a keyframe the playhead already stands on; without it, rounding
        // could make the jump land where it began.
        for (double k : times)
            if (k > t + 0.001) {
                to = k;
                break;
            }
    } else {
        for (double k : times)
            if (k < t - 0.001) to = k;
    }
    // Keyframe times count from the clip's start, while seek_to takes timeline time. With none on
    // that side the playhead stays put.
    if (to) view.seek_to(clip.start() + *to);
}

// Unlike jump_to_keyframe, this looks at one property's keyframes and leaves the search to the
// clip.
void jump_to_neighbour_keyframe(Brevel& view, std::string_view property, std::uint8_t direction) {
    const auto at = selected_clip_time_at_playhead(view);
    if (!at) return;
    const core::Clip& clip = view.project.clips.at(at->first);
    if (auto to = clip.adjacent_keyframe_time(property, direction == 1, at->second))
        view.seek_to(clip.start() + *to);
}

void toggle_transform_keyframe(Brevel& view) {
    change_at_playhead(view, [](core::Clip& c, double t) { c.toggle_transform_keyframe(t); });
}

void toggle_property_keyframe(Brevel& view, std::string_view property) {
    change_at_playhead(view, [&](core::Clip& c, double t) { c.toggle_keyframe(property, t); });
}

void toggle_volume_keyframe(Brevel& view) {
    change_at_playhead(view, [](core::Clip& c, double t) { c.toggle_volume_keyframe(t); });
}

// Acts on the selected media clips, while the keyframe toggles above change just the primary one.
// kind is cast unchecked, so it must be a core::MotionPreset value; the out version needs a
// core::MotionOutPreset in the same way.
void set_motion_in_preset(Brevel& view, std::uint8_t kind) {
    change_selected_clips(view, ClipTest::Media, [&](core::Project&, core::Clip& clip) {
        core::refresh_motion_preset(clip, static_cast<core::MotionPreset>(kind));
    });
}

void set_motion_out_preset(Brevel& view, std::uint8_t kind) {
    change_selected_clips(view, ClipTest::Media, [&](core::Project&, core::Clip& clip) {
        core::set_motion_out_preset(clip, static_cast<core::MotionOutPreset>(kind));
    });
}

std::string keyframe_count_text(const core::Clip& clip) {
    const std::size_t n = core::keyframe_times(clip).size();
    if (n == 0) return "Not moving";
    if (n == 1) return "1 keyframe";
    return std::to_string(n) + " keyframes";
}

// Clamps the playhead as toggle_volume_keyframe does, so the words match what a click will do. The
// count appears only when the clip has volume keyframes but none here: two elsewhere give "Volume
// keyframe (2)".
std::string volume_key_text(const core::Clip& clip, double playhead) {
    const double tk = std::clamp(playhead - clip.start(), 0.0, std::max(clip.duration(), 0.0));
    if (clip.has_keyframe_at("volume", tk)) return "Remove volume keyframe";
    const std::size_t m = clip.keyframes_of("volume").size();
    return m > 0 ? "Volume keyframe (" + std::to_string(m) + ")" : "Volume keyframe";
}

Box volume_keyframe_button(const core::Clip& clip, double playhead, ui::Ctx<Brevel>& cx) {
    const double tk = std::clamp(playhead - clip.start(), 0.0, std::max(clip.duration(), 0.0));
    Box b = key_toggle("volume-key", clip.has_keyframe_at("volume", tk),
                       volume_key_text(clip, playhead),
                       "Volume keyframe: remember the volume here. With two or more, the volume "
                       "changes smoothly between them (to dip music under speech, say).");
    b.on_click(on_click_notify(cx, [](Brevel& v) { toggle_volume_keyframe(v); }));
    return b;
}

// A disabled button keeps its tip but gets no pointer, hover or click handler.
Box keyframe_jump_button(std::string property, const std::string& id, std::string_view glyph,
                         bool enabled, std::uint8_t direction, ui::Ctx<Brevel>& cx) {
    Box b = tagged_div(ui::ElementId(id));
    b.w(px(11))
        .h(px(18))
        .shrink(0)
        .row()
        .items(ui::Align::Center)
        .justify(ui::Justify::Center)
        .text_size(13)
        .line_height(ui::line_px(14))
        .text_color(rgb(enabled ? palette::text_muted : palette::text_dim));
    b.child(ui::text(std::string(glyph)));
    attach_tip(b, key_label(direction ? "Jump to the next keyframe of this setting"
                                      : "Jump to the previous keyframe of this setting"));
    if (enabled) {
        b.cursor(ui::Cursor::PointingHand);
        hover_text_bright(b);
        // The closure owns the property name, since it runs after this function has returned.
        b.on_click(on_click_notify(cx, [property = std::move(property), direction](Brevel& v) {
            jump_to_neighbour_keyframe(v, property, direction);
        }));
    }
    return b;
}

namespace {

Box wrapped(std::vector<Box> row) {
    Box wrap = chip_row();
    for (Box& c : row) wrap.child(std::move(c));
    return wrap;
}

PresetClick preset_click(ui::Ctx<Brevel>& cx, bool entry) {
    auto weak = cx.weak();
    ui::App* app = &cx.app();
    // The callback holds the view weakly and so does not keep it alive. entry is fixed here, so
    // both chip rows share one callback type yet reach different preset setters.
    return [weak, app, entry](std::uint8_t value, ui::Window&) {
        weak.update(*app, [&](Brevel& v, ui::Ctx<Brevel>& lcx) {
            if (entry)
                set_motion_in_preset(v, value);
            else
                set_motion_out_preset(v, value);
            lcx.notify();
        });
    };
}

void add_preset_rows(Box& out, const core::Clip& clip, bool compact, ui::Ctx<Brevel>& cx,
                     const char* in_label, const char* out_label, bool section_labels) {
    auto label = [&](const char* text) {
        if (section_labels) return tool_section_label(text);
        Box l = div();
        l.text_size(10.5f).weight(600).text_color(rgb(palette::text_dim)).child(ui::text(text));
        return l;
    };
    // Each row gets the clip's current preset as a number, the same form its clicks send back.
    out.child(label(in_label));
    out.child(wrapped(entry_chip_row(static_cast<std::uint8_t>(core::in_preset_kind(clip)), compact,
                                     preset_click(cx, true))));
    out.child(label(out_label));
    out.child(wrapped(exit_chip_row(static_cast<std::uint8_t>(core::out_preset_kind(clip)), compact,
                                    preset_click(cx, false))));
}

}  // namespace

Box animate_section(const core::Clip& clip, double playhead, ui::Ctx<Brevel>& cx) {
    const double tk = std::clamp(playhead - clip.start(), 0.0, std::max(clip.duration(), 0.0));
    bool keyed = false;
    // One of the five properties is enough: a clip with a keyframe only on scale at this time
    // shows "Remove keyframe".
    for (const char* p : kTransform) keyed = keyed || clip.has_keyframe_at(p, tk);

    Box section = div();
    section.col().gap(rem(0.5f));
    Box keys = div();
    // In a narrow column the count goes to the next line whole.
    keys.row().wrap().items(ui::Align::Center).gap(rem(0.25f));
    Box toggle = key_toggle(
        "keyframe-toggle", keyed, keyed ? "Remove keyframe" : "Add keyframe",
        "Keyframe: remember this position, zoom, rotation and opacity at the playhead. With two "
        "or more, the clip moves between them.");
    toggle.on_click(on_click_notify(cx, [](Brevel& v) { toggle_transform_keyframe(v); }));
    keys.child(std::move(toggle));
    // One flag serves both jump buttons, so it says nothing of direction: past the last keyframe,
    // next still gets true and jump_to_keyframe moves nothing.
    const bool any = !core::keyframe_times(clip).empty();
    for (std::uint8_t dir : {std::uint8_t(0), std::uint8_t(1)}) {
        Box jump = icon_button(dir ? "keyframe-next" : "keyframe-prev", dir ? "next" : "prev", any);
        jump.on_click(on_click_notify(cx, [dir](Brevel& v) { jump_to_keyframe(v, dir); }));
        keys.child(std::move(jump));
    }
    keys.child(div()
                   .shrink(0)
                   .text_size(11.5f)
                   .text_color(rgb(palette::text_dim))
                   .child(ui::text(keyframe_count_text(clip))));
    section.child(std::move(keys));
    add_preset_rows(section, clip, false, cx, "IN", "OUT", false);
    return section;
}

// Adds its rows to the caller's panel. The clip must be in the project, since it is fetched with
// at(). In compact form the follow and steady controls are dropped, and the zoom tool stays only
// for a clip with cursor clicks.
void add_animate_section(Box& panel, Brevel& view, const ToolClip& tool, bool compact,
                         ui::Ctx<Brevel>& cx) {
    const core::Clip& clip = view.project.clips.at(tool.clip.id);
    add_preset_rows(panel, clip, compact, cx, "In", "Out", true);
    if (!compact) {
        panel.child(tool_divider());
        panel.child(render_follow_controls(view, cx));
        panel.child(tool_section_label("Steady"));
        ui::Box steady = chip_row();
        for (ui::Box& b : render_steady_controls(view, cx)) steady.child(std::move(b));
        panel.child(std::move(steady));
    }
    if (!compact || clip_has_cursor_clicks(view, clip)) {
        panel.child(tool_divider());
        panel.child(render_zoom_tool(view, cx));
    }
    // Advanced mode gets no such button; elsewhere the state passed to it is the opposite of
    // compact.
    if (!view.advanced_mode) panel.child(more_toggle_button("tool-more", !compact, cx));
}

}  // namespace tavelin::app
