// Make my Short in one go: after the import the clips fill the vertical frame, the speech is
// listened to when words are missing, then, once the waveforms are in, the pauses and "um"s
// are cut, captions made and music lowered, each its own undo step.
#include "posts/make_short.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"

#include <chrono>

#include "brevel/brevel.h"
#include "brevel/stage.h"
#include "brevel/view_clock.h"
#include "export_dialog/export_texts.h"
#include "library/import.h"
#include "library/words_drawer.h"
#include "posts/commands.h"
#include "posts/state.h"
#include "shell/number_text.h"
#include "shell/theme.h"
#include "tavelin/core/project/clip_fit.h"
#include "tools/background_jobs.h"
#include "tools/reframe.h"
#include "tools/state.h"  // the face-following slot

namespace tavelin::app {

namespace {

std::string counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? between : "") + parts[i];
    return out;
}

constexpr auto kTryPeriod = std::chrono::milliseconds(200);

}  // namespace

std::string make_short_message(const MakeShortCleanup& r) {
    std::vector<std::string> cut;
    if (r.pauses > 0) cut.push_back(counted(r.pauses, "pause", "pauses"));
    if (r.fillers > 0) cut.push_back(counted(r.fillers, "\u201Cum\u201D", "\u201Cum\u201Ds"));
    std::vector<std::string> clauses;
    if (!cut.empty())
        clauses.push_back("cut " + joined(cut, " and ") + " (" + fixed_text(r.seconds_removed, 1) +
                          " s)");
    if (r.caption_clips > 0)
        clauses.push_back("added " + counted(r.caption_clips, "caption", "captions"));
    if (r.music_lowered) clauses.emplace_back("turned the music down under your voice");
    const std::string head =
        clauses.empty() ? "Your Short is ready" : "Your Short is ready: " + joined(clauses, ", ");
    return head + ". Ctrl+Z undoes each step.";
}

ShortChipLook short_chip_look(bool done, bool current) {
    return {done || current ? palette::text_bright : palette::text_dim,
            done      ? 0x34C759u
            : current ? palette::accent
                      : palette::border_strong};
}

ui::Box render_short_card(bool done, bool current, const std::string& label) {
    const ShortChipLook look = short_chip_look(done, current);
    ui::Box b = ui::div();
    b.row().items(ui::Align::Center).self_align(ui::Align::Start).py(ui::px(3)).px_(ui::px(10));
    b.radius(9999).text_size(12.5f).text_color(rgb(look.text)).border(1, rgb(look.border));
    b.child(ui::text(label));
    return b;
}

void short_after_import(Brevel& view) {
    if (view.posts->short_stage != 0) return;
    // The clips fill the vertical frame.
    if (const auto main = view.project.main_track_id()) {
        const auto ids = view.project.clips_on_track(*main);
        view.edit([&](core::Project& p) {
            for (const std::string& id : ids)
                if (auto* m = p.clips.at(id).as<core::MediaClip>())
                    m->transform.scale = core::clip_fill_scale(p, *m);
        });
    }
    // Then the face is followed in the clips that are wider than the frame.
    view.posts->short_stage = 1;
    const std::vector<std::string> wide = main_track_clips_wider_than_frame(view.project);
    const bool free = view.tools->background_slots.face.state == SlotState::Empty;
    if (auto self = view.self().upgrade(); self && view.host_app() && free && !wide.empty()) {
        ui::Ctx<Brevel> cx(*view.host_app(), self->cell(), nullptr);
        start_reframe(view, wide, true, cx);
        return;
    }
    make_my_short(view);
}

void make_my_short(Brevel& view) {
    PostsState& posts = *view.posts;
    if (collect_untranscribed_speech(view).empty() || !view.host_app()) {
        posts.short_stage = 3;
        start_short_task(view);
        return;
    }
    posts.short_stage = 2;
    // The best-moments start card listens roughly: the moments' own words are heard later.
    if (posts.moments.importing) {
        (void)listen_roughly_for_moments(view);
    } else if (auto self = view.self().upgrade()) {
        // This runs inside an update of the view already (a click, a task, a message).
        ui::Ctx<Brevel> cx(*view.host_app(), self->cell(), nullptr);
        start_transcription(view, cx);
        cx.notify();
    }
    if (view.captions->listening) return;
    // Not started, or waiting for the yes to a download: the cut goes on without the words.
    posts.short_stage = 3;
    start_short_task(view);
}

void start_short_task(Brevel& view) {
    if (!view.clock && view.host_app()) view.clock = executor_clock(*view.host_app(), view.self());
    view.posts->short_tries = 0;
    if (!view.clock) return;
    view.posts->short_task = view.clock->every(kTryPeriod, [](Brevel& b, ui::Ctx<Brevel>& cx) {
        ++b.posts->short_tries;
        if (!speech_waveforms_ready(b) && b.posts->short_tries < kShortTries) return;
        b.posts->short_task = {};
        finish_short(b);
        cx.notify();
    });
}

void finish_short(Brevel& view) {
    PostsState& posts = *view.posts;
    MomentsState& moments = posts.moments;
    if (posts.short_stage != 3) return;
    if (moments.importing) {
        moments.importing = false;
        moments.open = true;
        find_best_moments(view);
        posts.short_stage = 255;
        return;
    }
    const MakeShortCleanup report = cut_pauses_and_fillers(view);
    posts.short_stage = 255;
    std::string text = make_short_message(report);
    if (auto advice = too_long_warning(view.project.settings.aspect, view.project.duration()))
        text += " " + *advice;
    view.show_status_str(text);
}

void cancel_short(Brevel& view) {
    PostsState& posts = *view.posts;
    // Off the run's stages while its jobs stop, so neither goes on with the run.
    const std::uint8_t stage = std::exchange(posts.short_stage, 255);
    if (stage == 1) cancel_background_job(view, BackgroundJob::FaceFollow);
    if (view.captions->listening) stop_listening(view);
    posts.short_task = {};
    posts.short_stage = stage;
    end_busy_with_status(
        view,
        "Cancelled. Your Short wasn't finished; what was done so far stays (Undo takes it away).");
}

}  // namespace tavelin::app
