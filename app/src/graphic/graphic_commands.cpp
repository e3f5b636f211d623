// Adding graphics and layouts to the timeline and arranging the selected graphics: each
// change of the project is one edit, so one undo takes a whole layout back.
#include "graphic/graphic_commands.h"

#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/stage.h"
#include "brevel/view_clock.h"
#include "graphic/diagram_explode.h"
#include "graphic/graphic_gallery.h"
#include "graphic/title_layers.h"
#include "tavelin/core/edit/graphic_placing.h"
#include "tavelin/core/records/diagram.h"
#include "tavelin/core/records/graphic_sample.h"
// New graphics close the text tool's animation picker.
#include "text/state.h"

namespace tavelin::app {

// The range and gap selections are cleared as well, so clips are the only thing selected
// afterwards. An empty list leaves nothing selected.
void select_clips(Brevel& b, const std::vector<std::string>& ids) {
    b.selection_range.reset();
    b.selected_gap.reset();
    b.selected_clips.clear();
    b.selected_clip.reset();
    if (ids.empty()) return;
    b.selected_clip = ids.front();
    b.selected_clips.insert(ids.begin(), ids.end());
}

std::vector<std::string> selected_graphic_ids(const Brevel& b) {
    std::vector<std::string> ids = b.selected_clip_ids();
    // The lookup throws for an unknown id, so the selection may only name clips that are still in
    // the project. Erasing keeps the order of the rest.
    std::erase_if(ids,
                  [&](const std::string& id) { return !core::is_graphic(b.project.clips.at(id)); });
    return ids;
}

// Gives nothing for an unknown id, a clip that is not text, or a text clip without a graphic.
// Alignment relies on this to leave such clips out.
std::optional<GraphicBounds> graphic_stage_bounds(const Brevel& b, const std::string& clip_id) {
    const auto it = b.project.clips.find(clip_id);
    if (it == b.project.clips.end()) return std::nullopt;
    const auto* t = it->second.as<core::TextClip>();
    const auto graphic = core::graphic_of_clip(it->second);
    if (!t || !graphic) return std::nullopt;
    const auto [x, y] = text_clip_position_at(*t, t->start);
    // In frame pixels, as the stage measures it, so its smallest drawn size holds too.
    const auto [Wi, Hi] = b.project.settings.aspect.frame_size();
    const float W = float(Wi), H = float(Hi);
    const auto [left, top, right, bottom] = item_bounds(
        canvas_item_geometry(*graphic, float(t->transform.rotation), float(x), float(y), W, H));
    return GraphicBounds{left / W, top / H, right / W, bottom / H};
}

void add_infographic_sample(Brevel& b, std::string_view name,
                            std::optional<std::pair<float, float>> point) {
    if (!b.project_open) return;
    // The counts choose the sample's colour and a badge's number, and the nudge among them shifts
    // it off the centre.
    core::GraphicCounts counts = core::graphic_counts(b.project);
    auto sample = infographic_sample_clips(name, b.project.settings.aspect, counts);
    if (!sample) return;
    if (point) {
        sample->x = point->first;
        sample->y = point->second;
        // A line is positioned by its start, so it moves back by half its length to centre on the
        // point. With dx = 0.22 a point at 0.5 starts the line at 0.39.
        if (const core::Graphic& g = *sample->style.graphic; g.kind == core::GKind::Line) {
            sample->x -= g.dx / 2;
            sample->y -= g.dy / 2;
        }
    } else {
        // Each round builds the sample again one step further along the diagonal until the place
        // is free. The limit of 30 ends the search, and the sample then lands on the last place
        // even if it is taken. The name was accepted above, so rebuilding gives a sample again.
        while (core::has_graphic_at(b.project, *sample) && counts.nudge < 30) {
            ++counts.nudge;
            sample = infographic_sample_clips(name, b.project.settings.aspect, counts);
        }
    }
    // The id is only known once the edit has run, and the selection after it needs it.
    std::string id;
    const double at = b.playhead;
    b.edit([&](core::Project& p) { id = core::insert_graphic_clip(p, *sample, at, 3.0); });
    b.select_clip(id);
    b.text->anim_picker = 2;
}

void add_layout_pieces(Brevel& b, core::DiagramKind kind) {
    if (!b.project_open) return;
    const std::vector<DiagramPiece> pieces =
        explode_diagram_clips(kind, b.project.settings.aspect, *b.text_renderer);
    std::vector<double> delays;
    for (const DiagramPiece& piece : pieces) delays.push_back(piece.delay);
    std::vector<std::string> ids;
    b.edit([&](core::Project& p) {
        // The index and the ids start afresh inside the change, so running it again would neither
        // go on past the last piece nor keep old ids.
        std::size_t next = 0;
        ids.clear();
        time_exploded_parts(
            delays, b.playhead, p,
            [&](core::Project& q, double start, double length) {
                // Pieces are taken by a running index, which relies on the callback being called
                // in the order of the delays and at most once for each.
                const DiagramPiece& piece = pieces[next++];
                const core::GraphicSample s{piece.text,  piece.style, 1.0,
                                            piece.delay, piece.x,     piece.y};
                return core::insert_graphic_clip(q, s, start, length);
            },
            ids);
    });
    // Selecting waits until the edit has put the new clips into the project.
    select_clips(b, ids);
    b.text->anim_picker = 2;
    b.show_status_str("Added \"" + std::string(core::diagram_kind_label(kind)) +
                      "\": " + std::to_string(ids.size()) +
                      " pieces you can change one by one. They come in one after another.");
}

// Works in two passes: it measures all boxes and the box around them, then shifts each clip by the
// distance between its own edge or middle and the common one. Measuring first means no shift
// changes the target for the clips that follow.
void align_graphics(Brevel& view, std::uint8_t mode) {
    struct Item {
        std::string id;
        GraphicBounds box;
    };
    std::vector<Item> items;
    for (const std::string& id : selected_graphic_ids(view))
        if (auto box = graphic_stage_bounds(view, id)) items.push_back({id, *box});
    // With nothing to align, an edit that changes nothing is still made.
    if (items.empty()) return view.edit([](core::Project&) {});
    float L = items[0].box.left, T = items[0].box.top, R = items[0].box.right,
          B = items[0].box.bottom;
    for (const Item& i : items) {
        L = std::min(L, i.box.left), T = std::min(T, i.box.top);
        R = std::max(R, i.box.right), B = std::max(B, i.box.bottom);
    }
    view.edit([&](core::Project& p) {
        for (const Item& i : items) {
            const GraphicBounds& b = i.box;
            float dx = 0, dy = 0;
            switch (mode) {
                case 0:
                    dx = L - b.left;
                    break;
                case 1:
                    // Boxes from 0.1 to 0.3 and from 0.5 to 0.9 share the centre 0.5, so the first
                    // moves by +0.3 and the second by -0.2.
                    dx = (L + R) / 2 - (b.left + b.right) / 2;
                    break;
                case 2:
                    dx = R - b.right;
                    break;
                case 3:
                    dy = T - b.top;
                    break;
                case 4:
                    dy = (T + B) / 2 - (b.top + b.bottom) / 2;
                    break;
                case 5:
                    dy = B - b.bottom;
                    break;
                // An unknown mode leaves both shifts at zero, and no clip moves.
                default:
                    break;
            }
            // Only text clips got a box above, so the cast finds one here.
            auto* t = p.clips.at(i.id).as<core::TextClip>();
            if (dx != 0) t->transform.x += double(dx);
            if (dy != 0) t->transform.y += double(dy);
        }
    });
}

void reorder_graphics(Brevel& b, bool forward) {
    const std::vector<std::string> ids = selected_graphic_ids(b);
    bool moved = false;
    b.edit([&](core::Project& p) {
        // The call stands before the "or" so that it runs for each id. The other way round, the
        // first success would skip the remaining graphics.
        for (const std::string& id : ids)
            moved = core::reorder_graphic(p, id, forward, ids) || moved;
    });
    if (!moved)
        b.show_status_str(forward ? "It is already in front of everything it overlaps."
                                  : "It is already behind everything it overlaps.");
}

void sequence_graphics(Brevel& b, ui::Ctx<Brevel>& cx) {
    const std::vector<std::string> ids = selected_graphic_ids(b);
    std::pair<std::size_t, double> done{0, 0.0};
    b.edit([&](core::Project& p) { done = core::stagger_graphics(p, ids); });
    const auto [n, first] = done;
    // One graphic alone has no sequence to show, so the preview is skipped, though the edit has
    // already been made.
    if (n < 2) return;
    const double back = b.playhead;
    // Playback starts 0.2 s early so the first entrance is seen from its beginning, but not before
    // time zero.
    const double from = std::max(first - 0.2, 0.0);
    b.seek_to(from);
    b.start_playback(cx, 1.0);
    if (!b.clock) return;
    // The last graphic starts at first + 0.4 * (n - 1), so the preview runs 2 s beyond that. Three
    // graphics from 5 s play from 4.8 to 7.8, and the timer fires after 3.1 s.
    const double end = first + 0.4 * double(n) + 1.6;
    const double wait = std::max(end - from, 0.2) + 0.1;
    // Not kept: a second sequence waits on its own timer and checks its own end.
    b.clock
        ->after(std::chrono::duration<double>(wait),
                [back, end](Brevel& v, ui::Ctx<Brevel>& tcx) {
                    // Both times are captured by value, because the timer fires long after this
                    // function has returned.
                    finish_sequence_preview(v, back, end);
                    tcx.notify();
                })
        .detach();
}

// The 0.15 s of slack lets a playhead slightly behind the timer still count as finished: with an
// end of 7.8 it has to be at 7.65 or later. If playback is paused or the playhead is before that,
// nothing is changed.
void finish_sequence_preview(Brevel& b, std::optional<double> restore, double end) {
    // The user may have paused, moved the playhead or started something else meanwhile.
    if (!b.playing || b.playhead < end - 0.15) return;
    b.play_speed = 1.0;
    b.stop_playback();
    // Seeking comes after the stop, so playback does not run on from the restored time. Without a
    // restore time the playhead stays where it stopped.
    if (restore) b.seek_to(*restore);
}

void duplicate_graphics(Brevel& b) {
    const std::vector<std::string> ids = selected_graphic_ids(b);
    std::vector<std::string> copies;
    // A graphic that gives no copy is passed over, and the others are still duplicated in the same
    // edit.
    b.edit([&](core::Project& p) {
        for (const std::string& id : ids)
            if (auto copy = core::duplicate_graphic_clip(p, id)) copies.push_back(*copy);
    });
    // If nothing was copied, the old selection stays.
    if (!copies.empty()) select_clips(b, copies);
}

}  // namespace tavelin::app
