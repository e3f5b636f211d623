// Transitions into clips: the commands that set them, the Transition panel, and the notice
// for a clip before that has no footage left to play during its transition.
#include <algorithm>
#include <cmath>
#include <span>

#include "brevel/click_notify.h"
#include "brevel/clip_records.h"
#include "brevel/timeline_tools.h"
#include "shell/buttons.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/queries.h"
#include "tools/clip_commands.h"
#include "tools/state.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace {

using core::Direction;
using core::TransitionKind;

// Stores how a clip comes in from the one before it and builds the panel that picks the kind,
// direction and length. The tables here are indexed by the numeric transition kind and feed both
// the chips' labels and their ids, so their order must match the enum. The panel shows the values
// of the tool clip, but its chips act on the selection through the setters, each of which writes
// in one edit. Choosing a kind also checks whether the clip before has footage left, a check that
// reads the stored transition and so has to follow the write.
constexpr const char* kLabels[] = {
    "None",     "Fade",       "Dissolve", "Slide",      "Wipe",       "Zoom",      "Blur",
    "Flash",    "Whip",       "Spin",     "Cross zoom", "Spin blur",  "Glitch",    "RGB split",
    "Cover",    "Slide over", "Squeeze",  "Circle",     "Clock wipe", "Blinds",    "Doors",
    "Diagonal", "Pixelate",   "Shake",    "Light leak", "Film burn",  "Heartbeat", "TV off"};
constexpr std::size_t kKinds = std::size(kLabels);

// The short list holds twelve of the 28 kinds: 0 to 10, from None to Cross zoom, and 12, Glitch.
// Inserting a label earlier in the table would shift which kinds these numbers pick.
bool compact_kind(std::uint8_t k) {
    return k <= 10 || k == 12;
}

constexpr double kLengths[] = {0.25, 0.5, 1, 1.5, 2};

constexpr TransitionDirectionChoice kDirections[] = {{Direction::Left, "left", "\u2190 Left"},
                                                     {Direction::Right, "right", "\u2192 Right"},
                                                     {Direction::Up, "up", "\u2191 Up"},
                                                     {Direction::Down, "down", "\u2193 Down"}};

}  // namespace

std::span<const double> transition_lengths() {
    return kLengths;
}

std::span<const TransitionDirectionChoice> transition_directions() {
    return kDirections;
}

Direction shown_transition_direction(const core::TransitionIn& t) {
    if (t.direction) return *t.direction;
    // The side the renderer moves toward when none is stored.
    return t.kind == TransitionKind::Wipe || t.kind == TransitionKind::Blinds ? Direction::Right
                                                                              : Direction::Left;
}

// std::to_string writes six decimals, so 0.25 arrives as "0.250000" and loses its zeros, while 1
// goes from "1.000000" to "1." and then drops the point. The text is also part of the length
// chips' ids.
std::string transition_length_text(double seconds) {
    std::string s = std::to_string(seconds);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// A number past the table gives an empty text instead of reading beyond its end, and
// transition_chip_id then returns just "transition-".
const char* transition_label(std::uint8_t kind) {
    return kind < kKinds ? kLabels[kind] : "";
}

std::string transition_chip_id(std::uint8_t kind) {
    std::string id = "transition-";
    // "Cross zoom" becomes "transition-cross-zoom". The cast to unsigned char is needed because
    // std::tolower is undefined for negative values, which a plain char can hold.
    for (const char* c = transition_label(kind); *c; ++c)
        id += *c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(*c)));
    return id;
}

double fade_to_black_of(const core::MediaClip& clip) {
    const core::Json* v = clip.extra.find("fadeToBlack");
    if (!v || !v->is_number() || !std::isfinite(clip.duration)) return 0.0;
    // A stored fade of 3 s on a clip trimmed to 2 s counts as 2. The inner max keeps the bounds in
    // order for std::clamp should the length be negative.
    return std::clamp(v->get<double>(), 0.0, std::max(clip.duration, 0.0));
}

std::optional<std::string> clip_before(const Brevel& view, const std::string& clip_id) {
    const core::Project& project = view.project;
    auto it = project.clips.find(clip_id);
    if (it == project.clips.end()) return std::nullopt;
    const core::Clip& clip = it->second;
    const double frame = 1.0 / project.fps();
    for (const auto& [id, other] : project.clips)
        if (id != clip_id && other.track_id() == clip.track_id() &&
            std::abs(other.end() - clip.start()) < frame)
            return id;
    return std::nullopt;
}

void set_transition_in(Brevel& view, TransitionKind kind, bool whole_track, double length) {
    if (!view.selected_clip) return;
    const core::Project& project = view.project;
    auto primary = project.clips.find(*view.selected_clip);
    if (primary == project.clips.end()) return;
    std::vector<std::string> targets;
    if (whole_track) {
        // Every cut of the track, locked or not: a clip after a gap has nothing to come from.
        for (const auto& [id, clip] : project.clips)
            if (clip.track_id() == primary->second.track_id() && clip.as<core::MediaClip>() &&
                clip_before(view, id))
                targets.push_back(id);
    } else {
        targets = view.selected_clip_ids();
        // The full list goes in while the locked clips are still part of it; the next line takes
        // them out, so swapping the two would leave nothing to note.
        view.note_locked_targets(targets);
        std::erase_if(targets, [&](const std::string& id) { return project.clip_is_locked(id); });
    }
    std::optional<Direction> direction;
    // The direction comes from the primary clip alone and is given to every target, replacing
    // their own. A kind that takes no direction stores none, so going from Slide up to Fade and
    // back to Slide shows Left again.
    if (const auto* m = primary->second.as<core::MediaClip>(); m && core::takes_direction(kind))
        if (auto t = transition_in_from_json(*m)) direction = t->direction;
    const core::TransitionIn value{kind, length, direction};
    view.edit([&](core::Project& p) {
        for (const auto& id : targets) {
            auto it = p.clips.find(id);
            if (it == p.clips.end()) continue;
            auto* m = it->second.as<core::MediaClip>();
            if (!m) continue;
            // None is stored as no transition at all, so code that reads the clip finds either a
            // real kind or nothing.
            if (kind == TransitionKind::None)
                m->transition_in.reset();
            else
                m->transition_in = core::transition_in_to_json(value);
        }
    });
}

void set_transition_direction(Brevel& view, Direction direction) {
    // The media test passed here is what lets the body use the clip pointer unchecked. Clips
    // without a transition, or with a kind that takes no direction, are left as they are.
    change_selected_clips(view, ClipTest::Media, [&](core::Project&, core::Clip& clip) {
        auto* m = clip.as<core::MediaClip>();
        auto t = transition_in_from_json(*m);
        if (!t || !core::takes_direction(t->kind)) return;
        t->direction = direction;
        m->transition_in = core::transition_in_to_json(*t);
    });
}

void transition_held_frame_notice(Brevel& v) {
    // The flag is set only when the notice really shows, so a choice that needs no notice doesn't
    // use it up.
    if (v.tools->held_frame_notice_shown) return;
    for (const auto& id : v.selected_clip_ids()) {
        // at() throws for an unknown id, so the selection must name only clips that are in the
        // project.
        const auto* m = v.project.clips.at(id).as<core::MediaClip>();
        if (!m) continue;
        const auto t = transition_in_from_json(*m);
        if (!t) continue;
        const auto before_id = clip_before(v, id);
        if (!before_id) continue;
        const core::Clip& before = v.project.clips.at(*before_id);
        const auto* b = before.as<core::MediaClip>();
        if (!b) continue;
        auto asset = v.project.assets.find(b->asset_id);
        if (asset == v.project.assets.end() || asset->second.kind != core::AssetKind::Video ||
            core::is_freeze_frame(before))
            continue;
        // Source seconds left beyond the point where the clip stops playing. A reversed clip ends
        // at source_in, so what remains lies before it. Forwards, a 10 s file read from 2 for 3 s
        // at speed 2 stops at 8 and leaves 2.
        const double left = b->reversed.value_or(false)
                                ? b->source_in
                                : asset->second.duration - (b->source_in + b->duration * b->speed);
        // Dividing by speed turns source seconds into timeline seconds: 2 left at speed 2 cover 1
        // s. A 1 s transition then passes, as 0.96 is not above 1, while a 1.5 s one brings the
        // notice. The 0.04 forgives a shortfall of about a frame.
        if (t->duration - 0.04 > left / b->speed) {
            v.tools->held_frame_notice_shown = true;
            v.show_status_str(
                "The clip before ends at the end of its file, so its last frame is held during "
                "the transition. Trim its end a little to give the transition moving footage.");
            return;
        }
    }
}

void add_transition_section(ui::Box& panel, Brevel& view, const ToolClip& tool, bool compact,
                            ui::Ctx<Brevel>& cx) {
    const core::TransitionIn current = transition_in_or_none(tool.clip);
    const auto current_kind = static_cast<std::uint8_t>(current.kind);
    const double length = current.duration;
    ui::Box kinds = chip_row();
    for (std::uint8_t k = 0; k < kKinds; ++k) {
        // The current kind is shown even when it isn't on the short list, so the panel always has
        // a selected chip for a clip that uses, say, Doors.
        if (compact && !compact_kind(k) && k != current_kind) continue;
        ui::Box c = tool_chip(transition_chip_id(k), kLabels[k], k == current_kind);
        // The kind and length are copied into the handler because the loop variable is gone by the
        // time of the click. Passing the current length on means that a change of kind keeps it.
        c.on_click(on_click_notify(cx, [k, length](Brevel& v) {
            set_transition_in(v, static_cast<TransitionKind>(k), false, length);
            transition_held_frame_notice(v);
        }));
        kinds.child(std::move(c));
    }
    panel.child(std::move(kinds));
    if (!view.advanced_mode) panel.child(more_toggle_button("tool-more", !compact, cx));

    if (core::takes_direction(current.kind)) {
        panel.child(tool_divider());
        ui::Box row = chip_row();
        const Direction shown = shown_transition_direction(current);
        for (const TransitionDirectionChoice& d : kDirections) {
            ui::Box c =
                tool_chip(std::string("transition-") + d.name, d.label, d.direction == shown);
            attach_tip(c, key_label("Which way it moves across the picture."));
            c.on_click(on_click_notify(
                cx, [dir = d.direction](Brevel& v) { set_transition_direction(v, dir); }));
            row.child(std::move(c));
        }
        panel.child(std::move(row));
    }

    if (current.kind != TransitionKind::None) {
        panel.child(tool_divider());
        ui::Box row = chip_row();
        for (double l : kLengths) {
            // The lengths are compared with a small tolerance because they are floating point. A
            // stored length outside the list, such as 0.75, leaves all of these chips unselected.
            ui::Box c = tool_chip("transition-len-" + transition_length_text(l),
                                  transition_length_text(l) + "s", std::abs(length - l) < 1e-6);
            c.on_click(on_click_notify(
                cx, [kind = current.kind, l](Brevel& v) { set_transition_in(v, kind, false, l); }));
            row.child(std::move(c));
        }
        ui::Box all = tool_chip("transition-all", "Use on every cut", false);
        // Passing true spreads this kind and length to each media clip on the track that has a
        // clip touching its start, whether it is selected or not.
        all.on_click(on_click_notify(cx, [kind = current.kind, length](Brevel& v) {
            set_transition_in(v, kind, true, length);
        }));
        row.child(std::move(all));
        panel.child(std::move(row));
    }

    panel.child(tool_divider());
    const bool black = fade_to_black_of(tool.clip) > 0;
    ui::Box fade = tool_chip("transition-fade-out", "Fade out at the end", black);
    attach_tip(fade, key_label("The picture fades to black over the clip's last moments (for "
                               "the end of a video, or before a gap)."));
    // A new fade takes the transition's length so that both ends of the clip match, or 0.5 s
    // without a transition. Clicking the chip while a fade is set sends 0 instead.
    const double fade_length = current.kind != TransitionKind::None && length > 0 ? length : 0.5;
    fade.on_click(on_click_notify(
        cx, [black, fade_length](Brevel& v) { set_fade_to_black(v, black ? 0.0 : fade_length); }));
    ui::Box fade_row = ui::div();
    fade_row.row().child(std::move(fade));
    panel.child(std::move(fade_row));
}

}  // namespace tavelin::app
