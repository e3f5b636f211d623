/*
 * Takes a listening run from the choice of its model to the undo step it leaves behind. A worker
 * thread does the hearing and sends messages, which are posted to the app's loop and applied to
 * the project there. Each run has its own link and stop flag: messages whose link is cut or no
 * longer the current one are dropped, so a stopped run can't write into the project. The first
 * words that arrive cause a snapshot to be taken, and the end of the run uses it to build an undo
 * entry covering just the run's transcripts and automatic captions. Threads are kept in the
 * captions state until they are joined.
 */
#include <pthread.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/stage_state.h"
#include "posts/commands.h"
#include "posts/moments_asks.h"
#include "posts/state.h"
#include "tavelin/captions/caption_choices.h"
#include "tavelin/core/thread.h"
#include "tavelin/core/transcript/transcript_store.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

namespace {

std::vector<core::TranscriptWord> transcript_words(const std::vector<captions::HeardWord>& words) {
    std::vector<core::TranscriptWord> out;
    out.reserve(words.size());
    for (const auto& w : words) out.push_back({w.text, w.start, w.end});
    return out;
}

// A sender holds the same lock from its test of the flag until its message is posted. Once this
// returns, no send is halfway through and later ones give up before posting. A null link is
// accepted, so callers needn't know whether a run exists.
void cut(const std::shared_ptr<TranscriptLink>& link) {
    if (!link) return;
    std::lock_guard lock(link->mu);
    link->cut = true;
}

bool is_auto_caption(const core::Clip& clip) {
    const auto* c = clip.as<core::CaptionClip>();
    return c && c->is_automatic();
}

}  // namespace

CaptionsState::CaptionsState() = default;
CaptionsState::CaptionsState(CaptionsState&&) noexcept = default;
CaptionsState& CaptionsState::operator=(CaptionsState&&) noexcept = default;

// The order matters: the flag asks the thread to end, the cuts keep it from posting to a state
// that is going away, and only then are the threads waited for. Each cut gives its lock back
// before the joins, since a thread on its way out takes the ender's lock and would otherwise block
// for good.
CaptionsState::~CaptionsState() {
    if (stop) stop->store(true);
    cut(link);
    cut(ender);
    for (auto& t : threads)
        if (t.thread.joinable()) t.thread.join();
}

// Passes over threads whose finished flag isn't set, so the window doesn't wait for a stopped run
// that is still winding down. Such a thread stays in the list until a later call finds it
// finished.
void join_ended_listening(CaptionsState& c) {
    std::erase_if(c.threads, [](CaptionsState::ListeningThread& t) {
        if (!t.finished->load()) return false;
        // It has nothing left to run but its own return.
        if (t.thread.joinable()) t.thread.join();
        return true;
    });
}

namespace {

// The test for a model's file is a parameter, so the same choice can be made by looking now or
// from the last known answers. A language's own row wins only if it is switched on, the index is
// in range and not 0, and the file is present or can be downloaded. Everything else falls through
// to the standard rows.
template <class Present>
const captions::SpeechModel& chosen_model(const captions::CaptionSettings& settings,
                                          const Present& present) {
    const auto langs = captions::caption_languages();
    if (settings.use_language_model && settings.language > 0 && settings.language < langs.size())
        if (const auto* row =
                captions::language_speech_model(std::string(*langs[settings.language].code));
            row && (present(*row) || row->can_download()))
            return *row;
    // The cap keeps a stored number from reading past the third row: a setting of 7 gives row 2.
    return captions::standard_speech_models()[std::min<std::size_t>(settings.model, 2)];
}

}  // namespace

const captions::SpeechModel& chosen_speech_model(const captions::CaptionSettings& settings) {
    return chosen_model(settings, captions::is_speech_model_present);
}

// A file not answered for yet counts as missing here, yet its row can still be chosen when it can
// be downloaded.
const captions::SpeechModel& chosen_speech_model_known(const CaptionsState& c) {
    return chosen_model(c.settings, [&c](const captions::SpeechModel& row) {
        return speech_model_known_present(c, row);
    });
}

std::optional<std::string> chosen_language_code(const captions::CaptionSettings& settings) {
    const auto langs = captions::caption_languages();
    // Index 0 stands for no chosen language and is turned away together with an index past the
    // end, so the optional code is read only from the entries after the first.
    if (settings.language == 0 || settings.language >= langs.size()) return std::nullopt;
    return std::string(*langs[settings.language].code);
}

core::Project without_run(const core::Project& now, const core::Project& before,
                          const std::vector<std::string>& assets) {
    // Starts from the project as it is now, so edits the run had no part in carry over. Say the
    // run heard A and B, and only A had a transcript before: A gets its old one back and B's is
    // erased. Transcripts of assets not in the list stay untouched.
    core::Project out = now;
    for (const auto& id : assets) {
        if (auto it = before.transcripts.find(id); it != before.transcripts.end())
            out.transcripts[id] = it->second;
        else
            out.transcripts.erase(id);
    }
    // Rebuilding replaces automatic clips as a set, so they are taken back as a set: all of the
    // present ones go and those from before return. Kept captions don't match the test and stay.
    std::erase_if(out.clips, [](const auto& e) { return is_auto_caption(e.second); });
    for (const auto& [id, clip] : before.clips)
        if (is_auto_caption(clip)) out.clips.insert_or_assign(id, clip);
    return out;
}

void load_caption_settings(Brevel& view) {
    view.captions->settings =
        captions::load_caption_settings(captions::caption_settings_path(view.projects_dir));
}

void save_caption_settings(const Brevel& view) {
    captions::save_caption_settings(captions::caption_settings_path(view.projects_dir),
                                    view.captions->settings);
}

std::string speech_model_download_name(const Brevel& view) {
    const auto& row = chosen_speech_model(view.captions->settings);
    if (!row.language) return "speech model";
    return std::string(captions::caption_languages()[view.captions->settings.language].label) +
           " speech model";
}

void select_caption_language(Brevel& view, std::size_t index) {
    auto& s = view.captions->settings;
    // An index past the end picks the last language. With 10 entries, 25 becomes 9.
    s.language = std::min(index, captions::caption_languages().size() - 1);
    if (auto code = chosen_language_code(s)) {
        const auto* row = captions::language_speech_model(*code);
        if (row && (captions::is_speech_model_present(*row) || row->can_download())) {
            s.use_language_model = true;
        } else {
            // Without a usable model of its own, the language may name a standard model that suits
            // it best; if it names none, the standard model chosen earlier stays.
            s.use_language_model = false;
            if (auto best = captions::standard_model_for_language(*code)) s.model = *best;
        }
    } else {
        s.use_language_model = false;
    }
    save_caption_settings(view);
    speech_models_may_have_changed(view);
}

void answer_language_ask(Brevel& view, const std::string& code, ui::Ctx<Brevel>& cx) {
    if (!view.captions->language_to_ask) return;
    // Cleared before anything else runs, so a second click on the sheet finds no question open and
    // doesn't start another run.
    view.captions->language_to_ask.reset();
    const auto langs = captions::caption_languages();
    // The search starts at 1 because entry 0 is the one without a chosen language. A code that
    // matches no entry leaves the settings as they were, and the run starts with those.
    for (std::size_t i = 1; i < langs.size(); ++i)
        if (code.size() == 2 && *langs[i].code == code) select_caption_language(view, i);
    start_transcription(view, cx);
    cx.notify();
}

void decline_language_ask(Brevel& view) {
    // Clears both wishes that could hang on the answer, the captions and the posts waiting for
    // words, so neither is taken up by a later run that was started for another reason.
    if (!view.captions->language_to_ask) return;
    view.captions->language_to_ask.reset();
    view.captions->wanted = false;
    view.posts->waiting_for_transcript = false;
    end_busy_with_status(view, "Not started: it needs to know which language is spoken.");
}

bool ask_before_download(Brevel& view, bool present, std::string name, std::uint64_t megabytes,
                         PendingAction action, PostsTarget posts_target) {
    // Up to and including 100 MB goes ahead without asking, while 148 MB asks. The agreed flag
    // lets the command that is resumed after a yes come through here again without opening the
    // sheet a second time.
    if (present || view.captions->download_agreed || megabytes <= 100) return false;
    forget_moments_download(view);
    view.captions->pending_download =
        PendingDownload{std::move(name), megabytes, action, posts_target};
    return true;
}

void resume_pending_download(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.captions->pending_download) return;
    // Copied out because the field is cleared before the command runs, and that command may store
    // a new request in it.
    const PendingDownload pending = *view.captions->pending_download;
    view.captions->pending_download.reset();
    view.captions->download_agreed = true;
    if (pending.action == PendingAction::Posts)
        write_posts(view, pending.posts_target, cx);
    else if (!resume_moments_download(view, cx))
        start_transcription(view, cx);
    // The yes covers just the command resumed above, which passes the size check before it
    // returns. A later download has to ask again.
    view.captions->download_agreed = false;
    cx.notify();
}

// Posts asked for while the words were missing are written now, on the next turn of the
// loop (this runs inside the transcript's own update).
void resume_after_transcript(Brevel& view) {
    if (view.posts->short_stage == 2) {
        view.posts->short_stage = 3;
        start_short_task(view);
    }
    if (view.posts->waiting_for_transcript && view.posts->remembered && view.host_app()) {
        view.posts->waiting_for_transcript = false;
        // The target is copied now, since the remembered one may have changed by the next turn of
        // the loop. The waiting flag is already down by then, so a second call before that turn
        // doesn't post the same work twice.
        const PostsTarget target = *view.posts->remembered;
        ui::App* app = view.host_app();
        app->post([app, self = view.self(), target] {
            self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                write_posts(b, target, cx);
                cx.notify();
            });
        });
    }
    // The search that waited for the words goes on.
    if (view.posts->moments.listening) {
        view.posts->moments.listening = false;
        find_best_moments(view);
    }
}

void start_transcription(Brevel& view, ui::Ctx<Brevel>& cx) {
    // The early returns come first: a run already going, nothing to hear, or a download still to
    // be agreed to. Playback is stopped and the last run's state cleared only after them, so a run
    // that doesn't start leaves both alone.
    CaptionsState& c = *view.captions;
    if (c.listening) return;
    auto jobs = collect_untranscribed_speech(view);
    if (jobs.empty()) {
        c.listening_notice = kNothingToHear;
        return;
    }
    // A copy, so the thread and the messages keep the model this run began with even if the
    // settings change while it listens.
    const captions::SpeechModel row = chosen_speech_model(c.settings);
    const bool present = captions::is_speech_model_present(row);
    if (ask_before_download(view, present, speech_model_download_name(view), row.megabytes)) return;
    view.play_speed = 1.0;
    view.stop_playback();
    c.listening_notice.reset();

    // Each run gets a new flag. An earlier thread may still be ending, and setting a shared flag
    // back to false would let it carry on.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    c.stop = stop;
    c.progress = {};
    c.snapshot.reset();
    c.heard_words.clear();
    c.ranges.clear();
    // Only jobs that cover part of an asset get an entry. An asset without one is later stored as
    // covered in full.
    for (const auto& job : jobs)
        if (job.range) c.ranges[job.asset_id] = *job.range;

    cut(c.link);
    auto link = std::make_shared<TranscriptLink>();
    ui::App* app = &cx.app();
    link->post = [app](std::function<void()> fn) { app->post(std::move(fn)); };
    c.link = link;
    const auto language = chosen_language_code(c.settings);
    // Called from the listening thread, so it does no more than post. The view is reached through
    // a weak handle, and the model and language travel with each message because the transcripts
    // are marked with them.
    TranscriptSender send = [link, weak = cx.weak(), app, row,
                             language](TranscriptMessage message) {
        std::lock_guard lock(link->mu);
        if (link->cut) return;
        link->post([link, weak, app, row, language, m = std::move(message)]() mutable {
            // Tested again because the run may have been cut between the posting and this turn of
            // the loop.
            if (link->cut) return;
            weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& lcx) {
                // Compares links, not merely whether a run is going: a newer run has another link,
                // and words of the old one must not land in it.
                if (b.captions->link != link) return;
                apply_transcript_message(b, std::move(m), row, language);
                lcx.notify();
            });
        });
    };
    std::function<void()> body = [jobs = std::move(jobs), send, row, stop, language] {
        media::lower_thread_priority();
        transcript_thread(jobs, send, row, stop, language);
    };
    bool started = false;
    // When this hook is set it gets the bare body, and its answer alone says whether the run
    // began. No entry is added to the thread list, so nothing here joins it.
    if (c.start_thread) {
        started = c.start_thread(std::move(body));
    } else {
        join_ended_listening(c);
        // One ender serves all runs of this state and, unlike a run's own link, isn't cut when a
        // run is stopped. That is how a stopped thread can still report its end and be joined.
        if (!c.ender) {
            c.ender = std::make_shared<TranscriptLink>();
            c.ender->post = link->post;
        }
        auto finished = std::make_shared<std::atomic<bool>>(false);
        std::function<void()> run = [body = std::move(body), finished, ender = c.ender,
                                     weak = cx.weak(), app] {
            // However the run ends, the thread counts as ended so it is joined.
            try {
                body();
            } catch (const std::exception& e) {
                core::report_thread_failure("transcript", e.what());
            } catch (...) {
                core::report_thread_failure("transcript", "an unknown exception");
            }
            // Set before the post, because the posted call joins only threads whose flag is
            // already up.
            finished->store(true);
            std::lock_guard lock(ender->mu);
            if (ender->cut) return;
            ender->post([weak, app] {
                weak.update(*app,
                            [](Brevel& b, ui::Ctx<Brevel>&) { join_ended_listening(*b.captions); });
            });
        };
        if (auto t = core::start_thread("transcript", std::move(run))) {
            // The flag is shared between the thread and this entry, so either may let go of it
            // first.
            c.threads.push_back({std::move(*t), std::move(finished)});
            started = true;
        }
    }
    if (!started) {
        // Out of threads is the machine's state, not a reason to end the program.
        cut(link);
        // Puts the fields back to how they are without a run. The listening phase hasn't been set
        // yet at this point, so the next press can try again.
        c.link.reset();
        c.stop.reset();
        c.wanted = false;
        const std::string text =
            "Couldn't start listening (start transcript thread). Please try again.";
        c.listening_notice = text;
        c.notice = text;
        view.show_status_str(text);
        return;
    }
    // Set only once the thread has started. Its messages wait for a later turn of the loop, so
    // they find a phase to update; a stage message that finds none is ignored.
    c.listening = present ? ListeningPhase{ListeningPhase::Kind::Preparing, 0.0}
                          : ListeningPhase{ListeningPhase::Kind::Downloading, 0.0};
    cx.notify();
}

namespace {

// The run's thread is told to stop and its answers are no longer heard.
void end_run(CaptionsState& c) {
    // The thread holds its own share of the flag, so it still sees the stop after the state lets
    // go. The snapshot and heard words are left alone here, as stopping a run still needs them for
    // the undo entry.
    if (c.stop) c.stop->store(true);
    c.stop.reset();
    cut(c.link);
    c.link.reset();
    c.listening.reset();
    c.progress = {};
}

// The run's undo entry takes away only what the run wrote, so edits made meanwhile stay; false
// when that is nothing. It is an undo step as any edit's: redo cleared and the revision counted.
bool push_run_entry(Brevel& view, const core::Project& before,
                    const std::vector<std::string>& assets) {
    // The entry is worked out from the project of this moment, not from the old snapshot alone. A
    // clip moved during the run is moved in both, so undoing the run doesn't move it back.
    core::Project entry = without_run(view.project, before, assets);
    if (project_equals(entry, view.project)) return false;
    view.restored_snapshot.reset();
    view.undo_stack.push_back(ProjectSnapshot::take(entry));
    view.trim_undo_stack();
    view.redo_stack.clear();
    ++view.edit_revision;
    return true;
}

}  // namespace

void drop_listening_run(Brevel& view) {
    CaptionsState& c = *view.captions;
    end_run(c);
    c.snapshot.reset();
    c.heard_words.clear();
    c.ranges.clear();
    c.wanted = false;
    c.notice.reset();
    c.listening_notice.reset();
    c.language_to_ask.reset();
    c.pending_download.reset();
}

void stop_listening(Brevel& view) {
    CaptionsState& c = *view.captions;
    if (!c.listening) return;
    // Has to come before the run is ended, which clears the phase. A download cut short may have
    // changed what is in the model folder.
    if (c.listening->kind == ListeningPhase::Kind::Downloading)
        speech_models_may_have_changed(view);
    end_run(c);
    std::vector<std::string> assets;
    // These ids limit which transcripts the undo entry takes back, so they are gathered before the
    // list is emptied.
    for (const auto& [id, words] : c.heard_words) assets.push_back(id);
    c.heard_words.clear();
    c.wanted = false;
    // Posts that waited for the words can be asked for again.
    view.posts->waiting_for_transcript = false;
    // The snapshot is taken with the first words, so without one the run has written nothing to
    // the project.
    if (!c.snapshot) {
        view.show_status_str("Stopped.");
    } else {
        core::Project before = std::move(*c.snapshot);
        c.snapshot.reset();
        if (push_run_entry(view, before, assets)) {
            view.show_status_str(
                "Stopped. The words and captions heard so far are kept (Undo takes them away).");
        } else {
            view.show_status_str("Stopped.");
        }
    }
    end_busy_with_status(view, "Stopped listening, so the Short wasn't finished.");
}

void apply_transcript_message(Brevel& view, TranscriptMessage message,
                              const captions::SpeechModel& row,
                              const std::optional<std::string>& language) {
    CaptionsState& c = *view.captions;
    const auto downloading = [&c] {
        return c.listening && c.listening->kind == ListeningPhase::Kind::Downloading;
    };
    // Noted now because the branches below may change or clear the phase, and the last step
    // compares the two.
    const bool was_downloading = downloading();
    // Writes the words along with what they were made with: the language, the model's id and the
    // part of the file that was heard. Partial results pass the whole list gathered so far for the
    // asset, not just the newest words.
    auto store = [&](const std::string& asset, const std::vector<captions::HeardWord>& words) {
        core::store_transcript(view.project, asset, transcript_words(words), language);
        core::set_transcript_made_with(view.project, asset, language, row.id);
        auto range = c.ranges.find(asset);
        core::set_transcript_covers(view.project, asset,
                                    range == c.ranges.end()
                                        ? std::nullopt
                                        : std::optional<std::pair<double, double>>(range->second));
    };
    // For a run whose thread has sent its last message, so no stop is signalled, and the done and
    // total counts are kept. The posted call that led here doesn't hold the link's lock, which
    // lets the cut take it.
    auto end_run = [&] {
        c.listening.reset();
        cut(c.link);
        c.link.reset();
        c.stop.reset();
        c.progress.seconds_left.reset();
    };
    auto heard_assets = [&] {
        std::vector<std::string> out;
        for (const auto& [id, words] : c.heard_words) out.push_back(id);
        return out;
    };

    if (auto* stage = std::get_if<listen::Stage>(&message)) {
        if (c.listening)
            c.listening = ListeningPhase{stage->phase == 0 ? ListeningPhase::Kind::Downloading
                                                           : ListeningPhase::Kind::Preparing,
                                         stage->fraction};
    } else if (auto* p = std::get_if<listen::Progress>(&message)) {
        if (c.listening) c.listening = ListeningPhase{ListeningPhase::Kind::Listening, p->fraction};
        c.progress.done = p->done;
        c.progress.total = p->total;
        c.progress.seconds_left = p->seconds_left;
        if (!p->words.empty()) {
            // Must come before the first store, or undo would bring back a project that already
            // holds some of the run's words.
            if (!c.snapshot) c.snapshot = view.project;
            auto& list = c.heard_words[p->asset_id];
            list.insert(list.end(), p->words.begin(), p->words.end());
            // Parts may arrive out of order: words at 12.0 s followed by a part at 4.0 s end up
            // with the 4.0 s ones first. The stable sort keeps words with equal starts in the
            // order they came.
            std::stable_sort(list.begin(), list.end(),
                             [](const auto& a, const auto& b) { return a.start < b.start; });
            store(p->asset_id, list);
            // Rebuilt as part of a larger edit, because the run leaves a single undo entry at its
            // end and not one for each part.
            if (c.wanted) rebuild_captions(view, true);
            ++view.edit_revision;
        }
    } else if (auto* done = std::get_if<listen::Done>(&message)) {
        std::vector<std::string> assets = heard_assets();
        end_run();
        c.heard_words.clear();
        const bool any = std::any_of(done->results.begin(), done->results.end(),
                                     [](const ListenResult& r) { return !r.words.empty(); });
        if (!any) c.listening_notice = "No speech was heard.";
        // If no words came in along the way there is no snapshot, and the project as it stands
        // serves. Either way it is taken before the final results are stored below.
        core::Project before = c.snapshot ? std::move(*c.snapshot) : view.project;
        c.snapshot.reset();
        for (const auto& r : done->results) {
            // Results without words are stored too, which marks the asset as heard.
            store(r.asset_id, r.words);
            if (std::find(assets.begin(), assets.end(), r.asset_id) == assets.end())
                assets.push_back(r.asset_id);
        }
        if (c.wanted) {
            c.wanted = false;
            rebuild_captions(view, true);
        }
        // Transcripts that hold no word only mark what was heard: nothing to take back.
        if (any)
            push_run_entry(view, before, assets);
        else if (!project_equals(before, view.project))
            ++view.edit_revision;
        // Comes last, when the run is closed and its undo entry is in place, since what goes on
        // from here starts work of its own.
        resume_after_transcript(view);
    } else if (auto* ask = std::get_if<listen::AskLanguage>(&message)) {
        end_run();
        c.heard_words.clear();
        // The wish for captions is left set: answering starts a new run that still makes them, and
        // declining clears it.
        c.language_to_ask = ask->code;
    } else if (auto* failed = std::get_if<listen::Failed>(&message)) {
        std::vector<std::string> assets = heard_assets();
        end_run();
        c.heard_words.clear();
        // Words heard before the failure stay in the project and get an undo entry, just as when
        // the user stops the run.
        if (c.snapshot) {
            core::Project before = std::move(*c.snapshot);
            c.snapshot.reset();
            push_run_entry(view, before, assets);
        }
        const std::string& text = failed->text;
        if (c.wanted) {
            c.wanted = false;
            c.notice = text;
        }
        if (view.posts->waiting_for_transcript) {
            view.posts->waiting_for_transcript = false;
            view.posts->error = text;
        }
        // Leaving out the first letter matches both "Download" and "download". When a language's
        // own model can't be fetched, the settings move to standard row 2, and the notice set here
        // replaces the plain failure text. A download that was stopped on purpose changes no
        // setting.
        if (row.language && text.find("ownload") != std::string::npos &&
            text != "Download stopped.") {
            c.settings.model = 2;
            c.settings.use_language_model = false;
            save_caption_settings(view);
            c.notice =
                "Couldn't get the " +
                std::string(captions::caption_languages()[c.settings.language].label) +
                " model, so Best accuracy is chosen instead. Press Make captions again to use it.";
        }
        end_busy_with_status(view,
                             text.find("download") != std::string::npos
                                 ? "Couldn't download the speech model. Connect to the internet "
                                   "and try again."
                                 : "Couldn't listen to the video (" + text + ").");
        c.listening_notice = text;
    }
    // A download that ended, whole or not, may have left a model in the folder.
    if (was_downloading && !downloading()) speech_models_may_have_changed(view);
}

}  // namespace tavelin::app
