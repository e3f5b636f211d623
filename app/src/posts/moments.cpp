// The best-moments search: the words of the timeline made into candidates, the word-list picks
// shown at once, the rough listening first when the video has no words yet, and Stop.
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "posts/moments_state.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>

#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "posts/commands.h"
#include "posts/moment_scores.h"
#include "posts/moments_asks.h"
#include "posts/state.h"
#include "posts/writer_client.h"
#include "tavelin/core/thread.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

namespace {

constexpr std::size_t kShownMoments = 10;
// show_found_moments rebuilds this same pattern to tell whether the user has changed a tick.
constexpr std::size_t kTickedAtFirst = 5;
// An index as held in settings.model. has_rough_transcript tests for the same value as a literal
// 1, so the two must change together.
constexpr std::size_t kFastSpeechModel = 1;
// An upper limit: the candidates sent to the writer mustn't overlap, so a short video gives fewer.
constexpr std::size_t kAskedMoments = 40;
constexpr std::uint32_t kMomentsSeed = 7;

namespace moments_message {
struct Progress {
    MomentsProgress progress;
};
struct Answer {
    // Position in the run's full candidate list, not in the list of items sent to the writer.
    std::size_t index = 0;
    MomentAnswer answer;
};
struct Done {};
struct Failed {
    // Empty when the model's download was stopped, in which case no note is shown.
    std::string text;
};
}  // namespace moments_message
using MomentsMessage = std::variant<moments_message::Progress, moments_message::Answer,
                                    moments_message::Done, moments_message::Failed>;
using MomentsSender = std::function<void(MomentsMessage)>;

// What one writer run works on: the full candidate list, with the answers applied so far.
struct MomentsRun {
    MomentCandidates found;
    // Per candidate: the writer's title, when it gave one.
    std::vector<std::optional<std::string>> titles;
    // Index for index with found.list, like titles. A candidate can have a title and still be
    // unrated when the reply held no usable score.
    std::vector<bool> rated;
};

// One lock for all runs. The sender holds it while it checks for cancel and posts, and
// stop_moments_writer holds it while it sets cancel, so nothing is posted after that.
std::mutex& moments_post_gate() {
    static std::mutex gate;
    return gate;
}

// Body of the writer's thread. It touches no view state and reports only through send; each way
// out sends one Failed or Done as its last message.
void moments_thread_main(const std::filesystem::path& program, const WriterModel& model,
                         const std::vector<WriterItem>& items, const MomentsSender& send,
                         const std::atomic<bool>& cancel, WriterSlot& slot) {
    // The writer's run is long: the editor's own threads come first.
    media::lower_thread_priority();
    const std::filesystem::path model_file = writer_model_path(model);
    {
        // The model has to be in place before run_writer can use it; while it is fetched, the
        // progress goes out as a fraction.
        auto got = ready_writer_model(model, cancel, [&](double f) {
            send(moments_message::Progress{{MomentsProgress::Downloading{f}}});
        });
        if (!got) {
            send(moments_message::Failed{cancel.load() ? std::string() : got.error().message});
            return;
        }
    }
    const std::uint64_t total = items.size();
    auto done = run_writer(
        program, model_file, items, slot,
        [&](std::size_t i) {
            send(moments_message::Progress{{MomentsProgress::Finding{i, total}}});
        },
        [&](std::size_t i, std::string text, bool final) {
            // Text that is still growing is ignored, as a half-written score or title could be
            // misread. The item's key leads back to the candidate's place in the full list.
            if (final) send(moments_message::Answer{items[i].key, parse_moment_answer(text)});
        });
    if (!done) {
        send(moments_message::Failed{done.error().message});
        return;
    }
    send(moments_message::Done{});
}

void show_moments(MomentsState& m, std::vector<Moment> list) {
    m.moments = std::move(list);
    // Ticks must stay as long as the list, since the two are read by the same index.
    m.ticks.assign(m.moments.size(), false);
    for (std::size_t i = 0; i < m.ticks.size() && i < kTickedAtFirst; ++i) m.ticks[i] = true;
}

// Times within a hundredth of a second count as equal: 12.004 matches 12.0, but 12.02 doesn't.
bool same_span(const Moment& m, double start, double end) {
    return std::abs(m.start - start) <= 0.01 && std::abs(m.end - end) <= 0.01;
}

// The moments a search ends with replace those shown while it ran. Ticks the user changed
// meanwhile stay on the same moments, found by their times; untouched ones start afresh.
void show_found_moments(MomentsState& m, std::vector<Moment> list) {
    // The ticks show_moments would have set for this many moments; with three moments, all three
    // are on. Ticks equal to these count as untouched.
    std::vector<bool> untouched(m.moments.size(), false);
    for (std::size_t i = 0; i < untouched.size() && i < kTickedAtFirst; ++i) untouched[i] = true;
    const bool changed = m.ticks != untouched;
    // Gathered before show_moments below replaces the list and its ticks.
    std::vector<std::pair<double, double>> ticked;
    for (std::size_t i = 0; changed && i < m.moments.size() && i < m.ticks.size(); ++i)
        if (m.ticks[i]) ticked.emplace_back(m.moments[i].start, m.moments[i].end);
    show_moments(m, std::move(list));
    if (!changed) return;
    // A moment that matches no earlier ticked span ends up unticked, even among the first five.
    for (std::size_t i = 0; i < m.moments.size(); ++i)
        m.ticks[i] = std::any_of(ticked.begin(), ticked.end(), [&](const auto& span) {
            return same_span(m.moments[i], span.first, span.second);
        });
}

// The best ten of a run: of the candidates the writer rated when there are any, so that one it
// never saw can't outrank those it judged; else the word-list picks, with any titles it gave.
std::vector<Moment> moments_of_run(const MomentsRun& run) {
    std::vector<Moment> rated;
    for (std::size_t i = 0; i < run.found.list.size(); ++i) {
        if (!run.rated[i]) continue;
        Moment m = run.found.moment_of(run.found.list[i]);
        if (run.titles[i]) m.title = *run.titles[i];
        m.rated = true;
        rated.push_back(std::move(m));
    }
    // One rated candidate is enough to leave out all the unrated ones, so the list can be shorter
    // than ten.
    if (!rated.empty()) return pick_best_moments(std::move(rated), kShownMoments);
    std::vector<Moment> picks;
    for (const MomentCandidate& c : pick_best_candidates(run.found.list, kShownMoments)) {
        Moment m = run.found.moment_of(c);
        // The picks are copies without their place in the list, so the title is found again by the
        // word range, which is different for each candidate.
        for (std::size_t i = 0; i < run.found.list.size(); ++i)
            if (run.titles[i] && run.found.list[i].first == c.first &&
                run.found.list[i].last == c.last)
                m.title = *run.titles[i];
        picks.push_back(std::move(m));
    }
    return picks;
}

void apply_moments_message(Brevel& b, MomentsRun& run, MomentsMessage message) {
    if (auto* p = std::get_if<moments_message::Progress>(&message)) {
        // Updates an existing progress only, so a late message can't bring the progress back.
        if (b.posts->moments.progress) b.posts->moments.progress = p->progress;
        return;
    }
    if (auto* a = std::get_if<moments_message::Answer>(&message)) {
        if (a->index >= run.found.list.size()) return;
        MomentCandidate& c = run.found.list[a->index];
        if (a->answer.score) {
            // Replaces the word-list score, pause bonuses included, with the blend. The word-list
            // part is worked out afresh from the text, so it doesn't depend on the score stored
            // before.
            c.score = rated_moment_score(run.found.text_of(c), c.end - c.start, *a->answer.score);
            run.rated[a->index] = true;
        }
        if (a->answer.title) run.titles[a->index] = a->answer.title;
        return;
    }
    // Done and Failed both end here. The job is replaced and the progress cleared first, so that
    // the run no longer counts as working when the queued making starts at the end.
    b.posts->moments.writer = WriterJob{};
    b.posts->moments.progress.reset();
    // After a failure too: answers that arrived before it still count.
    show_found_moments(b.posts->moments, moments_of_run(run));
    if (auto* f = std::get_if<moments_message::Failed>(&message); f && !f->text.empty())
        b.posts->moments.note = f->text + " These are picked by a simpler score instead.";
    // Has to follow the new list, because the queued spans are looked up in it.
    keep_moment_ticks(b);
}

}  // namespace

std::size_t MomentsState::ticked() const {
    return static_cast<std::size_t>(std::count(ticks.begin(), ticks.end(), true));
}

bool moments_busy(const MomentsState& m) {
    return m.importing || m.listening;
}

bool moments_working(const MomentsState& m) {
    return moments_busy(m) || m.progress.has_value();
}

// Progress at a step other than these two doesn't count, so moments_working can be true while this
// is false.
bool moments_finding(const MomentsState& m) {
    if (moments_busy(m)) return true;
    if (!m.progress) return false;
    return std::holds_alternative<MomentsProgress::Downloading>(m.progress->step) ||
           std::holds_alternative<MomentsProgress::Finding>(m.progress->step);
}

void set_moments(Brevel& view, const MomentCandidates& found) {
    std::vector<Moment> list;
    for (const MomentCandidate& c : pick_best_candidates(found.list, kShownMoments))
        list.push_back(found.moment_of(c));
    show_moments(view.posts->moments, std::move(list));
}

bool listen_roughly_for_moments(Brevel& view) {
    auto self = view.self().upgrade();
    if (!view.host_app() || !self) return false;
    // A full copy, put back below: the fast model is for this one start only, and the user's own
    // choice must survive it.
    const captions::CaptionSettings kept = view.captions->settings;
    view.captions->settings.model = kFastSpeechModel;
    view.captions->settings.use_language_model = false;
    {
        // This runs inside an update of the view already.
        ui::Ctx<Brevel> cx(*view.host_app(), self->cell(), nullptr);
        start_transcription(view, cx);
    }
    view.captions->settings = kept;
    // Read after the start, as this is what tells whether listening really began.
    const bool running = view.captions->listening.has_value();
    // Words heard with a better model than the fast one are what the Shorts' captions want.
    if (running && (kept.model != kFastSpeechModel || kept.use_language_model)) {
        // Stored with the project, where has_rough_transcript looks for it. It isn't set when the
        // user's own settings are already the fast ones.
        view.project.extra.put("roughTranscript", true);
        view.mark_edited_and_resync();
    }
    // Waiting for a model download counts as started too; false tells the caller to take back its
    // listening flag.
    return running || view.captions->pending_download.has_value();
}

// Ends in one of several ways: a note, a rough listening, a question about the download, word-list
// picks alone, or picks with a writer run behind them.
void find_best_moments(Brevel& view) {
    MomentsState& moments = view.posts->moments;
    // A search asked for while one is in progress is ignored and leaves its state alone.
    if (moments.progress) return;
    moments.open = true;
    moments.note.reset();
    // Taken from the project as it is now, before the words are read, so that a later edit can be
    // noticed.
    moments.fingerprint = moments_fingerprint(view.project);
    moments.made_count = 0;
    moments.export_folder.reset();
    auto words = core::timeline_words_preferring_audible(view.project);
    if (words.empty()) {
        if (!collect_untranscribed_speech(view).empty()) {
            // Set before the start and taken back if nothing starts; the code then falls through
            // to the note about missing speech.
            moments.listening = true;
            if (listen_roughly_for_moments(view)) return;
            moments.listening = false;
        }
        moments.note = "There's no speech in this video to find moments in.";
        return;
    }
    const MomentCandidates found = find_moment_candidates(std::move(words));
    if (found.list.empty()) {
        moments.note =
            "This video is too short to cut into moments (they're 15 to 58 seconds each).";
        return;
    }
    const auto program = locate_writer_program();
    if (moments.quick_look || !program) {
        set_moments(view, found);
        return;
    }
    const WriterModel& model =
        view.posts->quality == PostsQuality::Fast ? quick_writer_model() : better_writer_model();
    // Kept for the end of the function, where it decides which progress shows first.
    const bool present = writer_model_present(model);
    // When this returns true the search stops here, before any list is shown.
    if (ask_before_moments_download(view, present, "writer", model.megabytes, MomentsAsk::Search))
        return;
    // The word-list picks show at once; the writer's scores and titles come with its own run.
    set_moments(view, found);
    if (!view.host_app()) return;

    auto run = std::make_shared<MomentsRun>();
    std::vector<WriterItem> items;
    for (const MomentCandidate& c : pick_best_candidates(found.list, kAskedMoments)) {
        // The picks are copies, so each one's index in the full list is found again by its word
        // range. Answers come back under that index.
        const auto at = std::find_if(found.list.begin(), found.list.end(), [&](const auto& x) {
            return x.first == c.first && x.last == c.last;
        });
        const auto index = static_cast<std::size_t>(at - found.list.begin());
        items.push_back({index, moments_prompt(found.text_of(c), kMomentsSeed)});
    }
    // The same order as found, so the indexes given to the items hold in the run's own copy as
    // well.
    run->found = found;
    run->titles.assign(found.list.size(), std::nullopt);
    run->rated.assign(found.list.size(), false);

    // A job of its own for this run, made before the lambdas below copy its cancel flag and slot.
    moments.writer = WriterJob{};
    ui::App* app = view.host_app();
    // The cancel pointer doubles as the run's identity: the posted handler compares it with the
    // view's current job to tell whether the run still matters.
    MomentsSender send = [app, self = view.self(), cancel = moments.writer.cancel,
                          run](MomentsMessage message) {
        // The thread outlives a stopped run and may outlive the view: once the run is stopped
        // (under this lock) nothing more is posted to an application that may be going away.
        std::lock_guard lock(moments_post_gate());
        if (cancel->load()) return;
        app->post([app, self, cancel, run, message = std::move(message)]() mutable {
            self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                // A stopped or replaced run's messages are dropped.
                if (b.posts->moments.writer.cancel != cancel || cancel->load()) return;
                apply_moments_message(b, *run, std::move(message));
                cx.notify();
            });
        });
    };
    // Holds copies of all it needs, since the thread goes on after this function has returned.
    std::function<void()> body = [program = *program, model, items, send,
                                  cancel = moments.writer.cancel, slot = moments.writer.slot] {
        moments_thread_main(program, model, items, send, *cancel, *slot);
    };
    bool started = false;
    // A start function set on the state takes the place of a real thread.
    if (view.posts->start_thread) {
        started = view.posts->start_thread("moments", std::move(body));
    } else if (auto thread = core::start_thread("moments", std::move(body))) {
        // Nobody joins the thread; it is ended through the cancel flag and the writer's slot.
        thread->detach();
        started = true;
    }
    if (!started) {
        // Out of threads is the machine's state: the word-list picks stay, the project as it was.
        moments.writer = WriterJob{};
        moments.note =
            "Couldn't start the writer (start moments thread). These are picked by a simpler "
            "score instead.";
        return;
    }
    // With the model missing the thread downloads first, so the progress begins at that step.
    if (present)
        moments.progress = MomentsProgress{MomentsProgress::Finding{0, items.size()}};
    else
        moments.progress = MomentsProgress{MomentsProgress::Downloading{0.0}};
}

// Stops the writer and an export in progress and clears the busy flags. The moments already shown
// stay, with their ticks.
void stop_moments_writer(Brevel& view) {
    MomentsState& moments = view.posts->moments;
    stop_writer_child(*moments.writer.slot);
    {
        // Held only for the store. A sender already inside the lock finishes its post first, and
        // the posted handler then finds the flag set and drops the message.
        std::lock_guard lock(moments_post_gate());
        moments.writer.cancel->store(true);
    }
    // Only after the flag is set, since this lets go of the pointer to it.
    moments.writer = WriterJob{};
    if (moments.export_cancel) moments.export_cancel->store(true);
    moments.export_cancel.reset();
    moments.progress.reset();
    moments.listening = false;
    moments.importing = false;
    // Otherwise a later search would carry out a making queued before the stop.
    moments.pending_make.reset();
}

void keep_moment_ticks(Brevel& view) {
    MomentsState& moments = view.posts->moments;
    // Taken out before anything else, so that one queued making is carried out once.
    auto queued = std::exchange(moments.pending_make, std::nullopt);
    if (!queued) return;
    std::vector<bool> ticks(moments.moments.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < moments.moments.size(); ++i)
        for (const auto& [start, end] : *queued)
            if (same_span(moments.moments[i], start, end)) {
                ticks[i] = true;
                any = true;
            }
    // When none of the queued spans is in the new list, the ticks stay as they are and the making
    // goes ahead with those.
    if (any) moments.ticks = std::move(ticks);
    make_chosen_moments(view);
}

bool has_rough_transcript(const Brevel& view) {
    const MomentsState& moments = view.posts->moments;
    const core::Json* rough = view.project.extra.find("roughTranscript");
    // A missing flag, or one that isn't a boolean, counts as no rough transcript.
    if (!rough || !rough->is_boolean() || !rough->get<bool>()) return false;
    // The quick transcript was made with the Fast model: listening again would hear the same.
    const captions::CaptionSettings& settings = view.captions->settings;
    if (settings.model == 1 && !chosen_speech_model(settings).language) return false;
    // One ticked moment that hasn't been heard again is enough for true; with nothing ticked the
    // answer is false.
    for (std::size_t i = 0; i < moments.moments.size() && i < moments.ticks.size(); ++i) {
        if (!moments.ticks[i]) continue;
        const Moment& m = moments.moments[i];
        // Start and end must be exactly equal here, without the tolerance of same_span.
        const bool heard =
            std::any_of(moments.heard_spans.begin(), moments.heard_spans.end(),
                        [&](const auto& s) { return s.first == m.start && s.second == m.end; });
        if (!heard) return true;
    }
    return false;
}

}  // namespace tavelin::app
