/*
 * Timeline commands for markers, track names, the add-track menu, text placement and bleeps. Those
 * that alter the project do so in a lambda given to view.edit, and anything the caller needs
 * afterwards, such as a new clip's id, is carried out by capture. The menu only fills in view
 * state: its rows hold commands and nothing is added when it opens. The layout text helper works
 * on a bare project, so its caller decides which edit it belongs to.
 */
#include <algorithm>
#include <cmath>
#include <compare>
#include <string>

#include "brevel/brevel.h"
#include "brevel/list_filters.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/typed_text.h"
#include "tavelin/core/edit/beat_sync.h"
#include "tavelin/core/project/ids.h"
#include "tavelin/core/records/text_style.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/core/utf8.h"

namespace tavelin::app {

void add_marker(Brevel& view) {
    const double t = view.playhead;
    // A marker within a millisecond counts as already there: with one at 2.0, a playhead at 2.0005
    // adds nothing and no edit is started.
    for (const auto& m : view.project.markers)
        if (std::abs(m.time - t) < 0.001) return;
    view.edit([t](core::Project& p) {
        core::Marker m;
        m.id = core::new_id();
        m.time = t;
        // The count is taken before the new marker is pushed, so with two markers present this one
        // reads "Marker 3".
        m.label = "Marker " + std::to_string(p.markers.size() + 1);
        m.color = "#ffb020";
        p.markers.push_back(std::move(m));
        std::stable_sort(p.markers.begin(), p.markers.end(), [](const auto& a, const auto& b) {
            // strong_order ranks every double, NaN included, so the sort has the consistent
            // ordering it requires; a plain < would not give that with a NaN. The stable sort
            // leaves markers at equal times in their present order.
            return std::strong_order(a.time, b.time) < 0;
        });
    });
}

void delete_marker(Brevel& view, const std::string& marker_id) {
    view.edit([&](core::Project& p) { remove_marker(p.markers, marker_id); });
}

void clear_beat_markers(Brevel& view) {
    view.edit([](core::Project& p) { core::clear_beat_markers(p); });
}

std::string trim_white_space(std::string_view text) {
    // Sets length to the size of the step whether or not it is white space, because both loops
    // below advance by it. Bytes that don't form a complete character count as text and are kept.
    auto white_at = [&](std::size_t at, std::size_t& length) {
        const core::Utf8Step s = core::utf8_step(text, at);
        length = s.length;
        return s.kind == core::Utf8Step::Kind::Complete && core::is_white_space(s.code_point);
    };
    std::size_t begin = 0, length = 0;
    while (begin < text.size() && white_at(begin, length)) begin += length;
    // The end is found by walking forward: UTF-8 can't be stepped backwards safely here.
    std::size_t end = begin;
    // end moves past each character that isn't white space, so inner spaces stay and the trailing
    // run drops off. For " a b " begin is 1 and end stops at 4, giving "a b". Text that is all
    // white space leaves end at begin and gives an empty string.
    for (std::size_t at = begin; at < text.size(); at += length)
        if (!white_at(at, length)) end = at + length;
    return std::string(text.substr(begin, end - begin));
}

void rename_track(Brevel& view, const std::string& track_id, std::string_view name) {
    std::string trimmed = trim_white_space(name);
    // A blank name keeps the old one, and returning before the edit means no step is made.
    if (trimmed.empty()) return;
    view.edit([&](core::Project& p) {
        if (core::Track* t = p.find_track(track_id)) t->name = trimmed;
    });
}

void open_add_track_menu(Brevel& view, float x, float y) {
    auto add = [](core::TrackKind kind) {
        TimelineCommand c = TimelineCommand::of(TimelineCommand::Kind::AddTrack);
        c.track_kind = kind;
        return c;
    };
    auto row = [](std::string label, TimelineCommand c) {
        ContextMenuItem item;
        item.label = std::move(label);
        item.command = std::move(c);
        return item;
    };
    // The separator is an item with no label and no command set, disabled so that it can't be
    // chosen.
    ContextMenuItem separator;
    separator.enabled = false;
    view.timeline->context_menu =
        ContextMenu{{row("Video track (videos, photos, stickers)", add(core::TrackKind::Video)),
                     row("Text track (titles)", add(core::TrackKind::Text)),
                     row("Audio track (music, voice, sound effects)", add(core::TrackKind::Audio)),
                     std::move(separator),
                     row("Adjustment layer (colour for everything under it)",
                         TimelineCommand::of(TimelineCommand::Kind::AddAdjustmentLayer))},
                    x,
                    y};
}

// A text clip moves alone, but a selected caption moves every caption clip in the project. Other
// kinds are left unchanged.
void set_text_position_y(Brevel& view, double y) {
    if (!view.selected_clip) return;
    const std::string id = *view.selected_clip;
    view.edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it == p.clips.end()) return;
        if (auto* t = it->second.as<core::TextClip>()) {
            t->transform.y = y;
        } else if (it->second.as<core::CaptionClip>()) {
            // Captions are one layer to the viewer: they move together.
            for (auto& [cid, clip] : p.clips)
                if (auto* c = clip.as<core::CaptionClip>()) c->transform.y = y;
        }
    });
}

// The clip runs from 0 to end. Its style is stored as a JSON value, and the layout's name goes
// into the extra keys, where it stays with the clip. The returned id is the one the project gave
// the new clip.
std::string add_layout_text_clip(core::Project& project, const std::string& layout,
                                 std::string text, double end, double y,
                                 const core::TextStyle& style) {
    std::string id = project.add_text_clip(std::move(text), 0.0, end);
    if (auto it = project.clips.find(id); it != project.clips.end())
        if (auto* t = it->second.as<core::TextClip>()) {
            t->transform.y = y;
            t->style = core::json::to_value(style);
            t->extra.put("layout", core::Json(layout));
        }
    return id;
}

std::optional<std::string> add_bleep_at(Brevel& view, std::optional<core::Span> range, double t) {
    std::optional<std::string> id;
    view.edit([&](core::Project& p) { id = p.bleep_range(range, std::nullopt, t); });
    // The id is looked up again after the edit, so that the selection never points at a clip the
    // project doesn't hold.
    if (!id || !view.project.clips.contains(*id)) return std::nullopt;
    view.select_clip(*id);
    return id;
}

}  // namespace tavelin::app
