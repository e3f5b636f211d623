// Steadying a hand-held clip: a tracking job measures the shake, and the smooth correction
// comes back as the clip's "steadyX", "steadyY" and "steadyTurn" keyframes with the zoom
// that hides the moving edges, in one undo step.
#include <cmath>

#include "brevel/click_notify.h"
#include "inspector/masks.h"
#include "shell/tooltips.h"
#include "tavelin/core/edit/keyframe_samples.h"
#include "tavelin/core/motion/media_motion.h"
#include "tavelin/media/probe.h"
#include "tavelin/media/stabilize.h"
#include "tools/state.h"
#include "tools/tracking.h"

namespace tavelin::app {

namespace {

// Turns a strength choice into a measuring run off the window's thread, and the measured path into
// keyframes. The buttons call toggle_steady, which either removes the steadying at once or claims
// the object_follow slot and starts the task. At its end finish_steady_job frees the slot and
// hands a usable path to apply_steady_track. The clip travels through these steps as an id and is
// looked up again in each, because the project can change while the task works.
struct SteadyChoice {
    const char* id;
    const char* label;
    double strength;
};
// The strength is stored in the clip and compared with these numbers later. If 0.45 were changed,
// clips steadied with it would no longer show Medium as chosen.
constexpr SteadyChoice kChoices[] = {{"steady-light", "Light", 0.15},
                                     {"steady-medium", "Medium", 0.45},
                                     {"steady-strong", "Strong", 0.9}};

// apply_steady_track pairs these names with its lists by index, so the order must stay x, y, turn.
constexpr const char* kSteadyNames[] = {"steadyX", "steadyY", "steadyTurn"};

}  // namespace

// Reads back the record that apply_steady_track stores. Gives nothing for a clip that is no media
// clip, or whose record is absent, no object or without a numeric strength; the keyframes
// themselves aren't looked at.
std::optional<double> steady_strength_of(const core::Clip& clip) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return std::nullopt;
    const core::Json* s = m->extra.find("steady");
    if (!s || !s->is_object()) return std::nullopt;
    auto it = s->find("strength");
    if (it == s->end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// A zoom of 1.125 is 12.5% and is reported as 13%.
std::string steadied_message(double zoom) {
    // Halves away from zero, as std::lround does.
    const long percent = std::lround((zoom - 1.0) * 100.0);
    return "Steadied. The picture is zoomed in " + std::to_string(percent) + "% to hide the edges.";
}

// Returns the off button and then one button for each strength. With no selected clip in the
// project they are still returned, and none of the strengths is marked.
std::vector<ui::Box> render_steady_controls(Brevel& view, ui::Ctx<Brevel>& cx) {
    const core::Clip* clip = nullptr;
    if (view.selected_clip)
        if (auto it = view.project.clips.find(*view.selected_clip); it != view.project.clips.end())
            clip = &it->second;
    const std::optional<double> strength = clip ? steady_strength_of(*clip) : std::nullopt;
    const bool running = view.tools->background_slots.object_follow.state != SlotState::Empty;
    std::vector<ui::Box> out;
    // "Working…" stands here only while the clip has no strength yet. A clip already steadied
    // keeps its strength marked during a new run.
    ui::Box off = tracking_choice_button("steady-off",
                                         !strength && running ? "Working\u2026" : "Not steadied",
                                         !strength && !running);
    off.on_click(on_click_notify(cx, [](Brevel& v, const ui::ClickEvent&, ui::Window&,
                                        ui::Ctx<Brevel>& c) { toggle_steady(v, false, 0.0, c); }));
    out.push_back(std::move(off));
    for (const SteadyChoice& s : kChoices) {
        ui::Box b = tracking_choice_button(
            s.id, s.label, strength && std::abs(*strength - s.strength) <= 0.000001);
        attach_tip(b, key_label("Takes the shake out of a hand-held clip. The picture is zoomed "
                                "in a little to hide the moving edges."));
        b.on_click(on_click_notify(cx, [strength = s.strength](Brevel& v, const ui::ClickEvent&,
                                                               ui::Window&, ui::Ctx<Brevel>& c) {
            toggle_steady(v, true, strength, c);
        }));
        out.push_back(std::move(b));
    }
    return out;
}

// The strength is used only when switching on. Requests with no clip, no asset or an occupied slot
// end silently; only an unsuitable video gets a message.
void toggle_steady(Brevel& view, bool on, double strength, ui::Ctx<Brevel>& cx) {
    if (!view.selected_clip) return;
    const std::string id = *view.selected_clip;
    const core::Project& project = view.project;
    if (!on) {
        // The keyframes and the stored strength go in the same edit, so one undo brings both back.
        view.edit([&](core::Project& p) {
            auto it = p.clips.find(id);
            if (it == p.clips.end()) return;
            for (const char* name : kSteadyNames)
                core::write_property_keyframes(it->second, name, {});
            if (auto* m = it->second.as<core::MediaClip>()) m->extra.erase("steady");
        });
        return;
    }
    TaskSlot& slot = view.tools->background_slots.object_follow;
    if (slot.state != SlotState::Empty) return;
    auto it = project.clips.find(id);
    if (it == project.clips.end()) return;
    const auto* m = it->second.as<core::MediaClip>();
    if (!m) return;
    auto a = project.assets.find(m->asset_id);
    if (a == project.assets.end()) return;
    if (!trackable_video(project, *m)) {
        view.show_status_str("Steadying works on video clips that play forwards.");
        return;
    }
    const std::string path = a->second.src;
    const double start = m->source_in;
    // Clip seconds times speed are source seconds: from 10, 4 s at speed 2 end at 18, which a 15 s
    // file cuts to 15. A start beyond the file's end gives an empty span, not a reversed one.
    double end = m->source_in + m->duration * m->speed;
    // The file's length bounds the span, whatever the clip's edited length says.
    if (a->second.duration > 0.0 && std::isfinite(a->second.duration))
        end = std::max(start, std::min(end, a->second.duration));
    slot.state = SlotState::Running;
    // Slot and worker share ownership of the flag, so the raw pointer the worker passes on stays
    // valid even after the slot is cleared.
    slot.cancel = std::make_shared<std::atomic<bool>>(false);
    // The worker gets copies only and never touches the view or project; the second function does
    // that when the result is in.
    slot.task = cx.background<media::AvResult<media::SteadyPath>>(
        [path, start, end, strength, stop = slot.cancel] {
            media::lower_thread_priority();
            return media::steady_clip(path, start, end, strength, stop.get());
        },
        [id, strength](Brevel& b, media::AvResult<media::SteadyPath> result, ui::Ctx<Brevel>& c) {
            finish_steady_job(b, result ? &*result : nullptr, id, strength);
            c.notify();
        });
    cx.notify();
}

// A null result means the measuring failed. The slot is emptied before the first return, so
// steadying can be started again whatever the outcome.
void finish_steady_job(Brevel& view, const media::SteadyPath* result, const std::string& id,
                       double strength) {
    TaskSlot& slot = view.tools->background_slots.object_follow;
    // The handle goes last: this runs inside the task it holds.
    ui::TaskHandle task = std::move(slot.task);
    slot = TaskSlot{};
    // A clip deleted (or a project replaced) meanwhile takes the result with it, unsaid.
    if (!view.project.clips.contains(id)) return;
    // Fewer than three corrections are treated like a failed run, and the clip stays as it was.
    if (!result || result->corrections.size() < 3) {
        view.show_status_str(
            "Couldn't steady this clip: it's too short, or there's nothing in the picture to "
            "hold on to.");
        return;
    }
    apply_steady_track(view, id, *result, strength);
    view.show_status_str(steadied_message(result->zoom));
}

void apply_steady_track(Brevel& view, const std::string& id, const media::SteadyPath& path,
                        double strength) {
    view.edit([&](core::Project& p) {
        auto it = p.clips.find(id);
        if (it == p.clips.end()) return;
        auto* m = it->second.as<core::MediaClip>();
        if (!m) return;
        core::Json steady = core::Json::object();
        steady["zoom"] = path.zoom;
        steady["strength"] = strength;
        m->extra.put("steady", std::move(steady));
        const core::MediaClip copy = *m;
        std::vector<core::KeyframeSample> lists[3];
        for (const media::SteadyCorrection& c : path.corrections) {
            // The path is in source time, keyframes in clip time. A correction without a clip time
            // is left out of all three lists, which therefore keep the same times.
            const auto t = core::clip_time_at_source(copy, c.time);
            if (!t) continue;
            lists[0].push_back({*t, c.offset_x, true});
            lists[1].push_back({*t, c.offset_y, true});
            lists[2].push_back({*t, c.turn, true});
        }
        for (int i = 0; i < 3; ++i)
            core::write_property_keyframes(it->second, kSteadyNames[i], lists[i]);
    });
}

}  // namespace tavelin::app
