#include <pthread.h>

#include <algorithm>
#include <string>
#include <system_error>

#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "brevel/stage_state.h"
#include "posts/commands.h"
#include "posts/moments_asks.h"
#include "posts/state.h"
#include "tavelin/captions/caption_choices.h"
#include "tavelin/core/transcript/transcript_store.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

namespace {

const char* const kNothingToHear =
    "None of the clips on the timeline have any sound, so there's nothing to listen to.";

std::vector<core::TranscriptWord> transcript_words(const std::vector<captions::HeardWord>& words) {
    std::vector<core::TranscriptWord> out;
    out.reserve(words.size());
    for (const auto& w : words) out.push_back({w.text, w.start, w.end});
    return out;
}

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

CaptionsState::~CaptionsState() {
    if (stop) stop->store(true);
    cut(link);
    for (auto& t : threads)
        if (t.joinable()) t.join();
}

const captions::SpeechModel& chosen_speech_model(const captions::CaptionSettings& settings) {
    const auto langs = captions::caption_languages();
    if (settings.use_language_model && settings.language > 0 && settings.language < langs.size())
        if (const auto* row =
                captions::language_speech_model(std::string(*langs[settings.language].code));
            row && (captions::is_speech_model_present(*row) || row->can_download()))
            return *row;
    return captions::standard_speech_models()[std::min<std::size_t>(settings.model, 2)];
}

std::optional<std::string> chosen_language_code(const captions::CaptionSettings& settings) {
    const auto langs = captions::caption_languages();
    if (settings.language == 0 || settings.language >= langs.size()) return std::nullopt;
    return std::string(*langs[settings.language].code);
}

core::Project without_run(const core::Project& now, const core::Project& before,
                          const std::vector<std::string>& assets) {
    core::Project out = now;
    for (const auto& id : assets) {
        if (auto it = before.transcripts.find(id); it != before.transcripts.end())
            out.transcripts[id] = it->second;
        else
            out.transcripts.erase(id);
    }
    std::erase_if(out.clips, [](const auto& e) { return is_auto_caption(e.second); });
    for (const auto& [id, clip] : before.clips)
        if (is_auto_caption(clip)) out.clips.insert_or_assign(id, clip);
    return out;
}

void Brevel::load_caption_settings() {
    captions.settings =
        captions::load_caption_settings(captions::caption_settings_path(projects_dir));
}

void Brevel::save_caption_settings() const {
    captions::save_caption_settings(captions::caption_settings_path(projects_dir),
                                    captions.settings);
}

std::string Brevel::speech_model_download_name() const {
    const auto& row = chosen_speech_model(captions.settings);
    if (!row.language) return "speech model";
    return std::string(captions::caption_languages()[captions.settings.language].label) +
           " speech model";
}

void Brevel::select_caption_language(std::size_t index) {
    auto& s = captions.settings;
    s.language = std::min(index, captions::caption_languages().size() - 1);
    if (auto code = chosen_language_code(s)) {
        const auto* row = captions::language_speech_model(*code);
        if (row && (captions::is_speech_model_present(*row) || row->can_download())) {
            s.use_language_model = true;
        } else {
            s.use_language_model = false;
            if (auto best = captions::standard_model_for_language(*code)) s.model = *best;
        }
    } else {
        s.use_language_model = false;
    }
    save_caption_settings();
}

void Brevel::answer_language_ask(const std::string& code, ui::Ctx<Brevel>& cx) {
    if (!captions.language_to_ask) return;
    captions.language_to_ask.reset();
    const auto langs = captions::caption_languages();
    for (std::size_t i = 1; i < langs.size(); ++i)
        if (code.size() == 2 && *langs[i].code == code) select_caption_language(i);
    start_transcription(cx);
    cx.notify();
}

void Brevel::decline_language_ask() {
    if (!captions.language_to_ask) return;
    captions.language_to_ask.reset();
    captions.wanted = false;
    posts->waiting_for_transcript = false;
    end_busy_with_status("Not started: it needs to know which language is spoken.");
}

bool Brevel::ask_before_download(bool present, std::string name, std::uint64_t megabytes,
                                 PendingAction action, PostsTarget posts_target) {
    if (present || captions.download_agreed || megabytes <= 100) return false;
    forget_moments_download(*this);
    captions.pending_download = PendingDownload{std::move(name), megabytes, action, posts_target};
    return true;
}

void Brevel::resume_pending_download(ui::Ctx<Brevel>& cx) {
    if (!captions.pending_download) return;
    const PendingDownload pending = *captions.pending_download;
    captions.pending_download.reset();
    captions.download_agreed = true;
    if (pending.action == PendingAction::Posts)
        write_posts(*this, pending.posts_target, cx);
    else if (!resume_moments_download(*this, cx))
        start_transcription(cx);
    captions.download_agreed = false;
    cx.notify();
}

// Posts asked for while the words were missing are written now, on the next turn of the
// loop (this runs inside the transcript's own update).
void Brevel::resume_after_transcript() {
    if (posts->short_stage == 2) {
        posts->short_stage = 3;
        start_short_task(*this);
    }
    if (posts->waiting_for_transcript && posts->remembered && host_app_) {
        posts->waiting_for_transcript = false;
        const PostsTarget target = *posts->remembered;
        ui::App* app = host_app_;
        host_app_->post([app, self = self_, target] {
            self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                write_posts(b, target, cx);
                cx.notify();
            });
        });
    }
    // The search that waited for the words goes on.
    if (posts->moments.listening) {
        posts->moments.listening = false;
        find_best_moments(*this);
    }
}

void Brevel::start_transcription(ui::Ctx<Brevel>& cx) {
    if (captions.listening) return;
    auto jobs = collect_untranscribed_speech();
    if (jobs.empty()) {
        captions.listening_notice = kNothingToHear;
        return;
    }
    const captions::SpeechModel row = chosen_speech_model(captions.settings);
    const bool present = captions::is_speech_model_present(row);
    if (ask_before_download(present, speech_model_download_name(), row.megabytes)) return;
    play_speed = 1.0;
    stop_playback();
    captions.listening_notice.reset();

    auto stop = std::make_shared<std::atomic<bool>>(false);
    captions.stop = stop;
    captions.progress = {};
    captions.snapshot.reset();
    captions.heard_words.clear();
    captions.ranges.clear();
    for (const auto& job : jobs)
        if (job.range) captions.ranges[job.asset_id] = *job.range;

    cut(captions.link);
    auto link = std::make_shared<TranscriptLink>();
    ui::App* app = &cx.app();
    link->post = [app](std::function<void()> fn) { app->post(std::move(fn)); };
    captions.link = link;
    const auto language = chosen_language_code(captions.settings);
    TranscriptSender send = [link, weak = cx.weak(), app, row,
                             language](TranscriptMessage message) {
        std::lock_guard lock(link->mu);
        if (link->cut) return;
        link->post([link, weak, app, row, language, m = std::move(message)]() mutable {
            if (link->cut) return;
            weak.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& lcx) {
                if (b.captions.link != link) return;
                b.apply_transcript_message(std::move(m), row, language);
                lcx.notify();
            });
        });
    };
    std::function<void()> body = [jobs = std::move(jobs), send, row, stop, language] {
        media::lower_thread_priority();
        transcript_thread(jobs, send, row, stop, language);
    };
    bool started = false;
    if (captions.start_thread) {
        started = captions.start_thread(std::move(body));
    } else {
        try {
            std::thread t(std::move(body));
            pthread_setname_np(t.native_handle(), "transcript");
            captions.threads.push_back(std::move(t));
            started = true;
        } catch (const std::system_error&) {
            started = false;
        }
    }
    if (!started) {
        // Out of threads is the machine's state, not a reason to end the program.
        cut(link);
        captions.link.reset();
        captions.stop.reset();
        captions.wanted = false;
        const std::string text =
            "Couldn't start listening (start transcript thread). Please try again.";
        captions.listening_notice = text;
        captions.notice = text;
        show_status(text);
        return;
    }
    captions.listening = present ? ListeningPhase{ListeningPhase::Kind::Preparing, 0.0}
                                 : ListeningPhase{ListeningPhase::Kind::Downloading, 0.0};
    cx.notify();
}

namespace {

// The run's thread is told to stop and its answers are no longer heard.
void end_run(CaptionsState& c) {
    if (c.stop) c.stop->store(true);
    c.stop.reset();
    cut(c.link);
    c.link.reset();
    c.listening.reset();
    c.progress = {};
}

}  // namespace

void drop_listening_run(Brevel& view) {
    CaptionsState& c = view.captions;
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

void Brevel::stop_listening() {
    if (!captions.listening) return;
    end_run(captions);
    std::vector<std::string> assets;
    for (const auto& [id, words] : captions.heard_words) assets.push_back(id);
    captions.heard_words.clear();
    captions.wanted = false;
    if (!captions.snapshot) {
        show_status("Stopped.");
    } else {
        core::Project before = std::move(*captions.snapshot);
        captions.snapshot.reset();
        core::Project entry = without_run(project, before, assets);
        if (!project_equals(entry, project)) {
            push_undo(ProjectSnapshot::take(entry), true);
            redo_stack.clear();
            ++edit_revision;
            show_status(
                "Stopped. The words and captions heard so far are kept (Undo takes them away).");
        } else {
            show_status("Stopped.");
        }
    }
    end_busy_with_status("Stopped listening, so the Short wasn't finished.");
}

void Brevel::apply_transcript_message(TranscriptMessage message, const captions::SpeechModel& row,
                                      const std::optional<std::string>& language) {
    auto store = [&](const std::string& asset, const std::vector<captions::HeardWord>& words) {
        core::store_transcript(project, asset, transcript_words(words), language);
        core::set_transcript_made_with(project, asset, language, row.id);
        auto range = captions.ranges.find(asset);
        core::set_transcript_covers(project, asset,
                                    range == captions.ranges.end()
                                        ? std::nullopt
                                        : std::optional<std::pair<double, double>>(range->second));
    };
    auto end_run = [&] {
        captions.listening.reset();
        cut(captions.link);
        captions.link.reset();
        captions.stop.reset();
        captions.progress.seconds_left.reset();
    };
    // The run's undo entry takes away only what the run wrote, so edits made meanwhile stay.
    auto push_run_entry = [&](const core::Project& before, const std::vector<std::string>& assets) {
        core::Project entry = without_run(project, before, assets);
        if (project_equals(entry, project)) return;
        push_undo(ProjectSnapshot::take(entry), true);
        redo_stack.clear();
        ++edit_revision;
    };
    auto heard_assets = [&] {
        std::vector<std::string> out;
        for (const auto& [id, words] : captions.heard_words) out.push_back(id);
        return out;
    };

    if (auto* stage = std::get_if<listen::Stage>(&message)) {
        if (captions.listening)
            captions.listening =
                ListeningPhase{stage->phase == 0 ? ListeningPhase::Kind::Downloading
                                                 : ListeningPhase::Kind::Preparing,
                               stage->fraction};
    } else if (auto* p = std::get_if<listen::Progress>(&message)) {
        if (captions.listening)
            captions.listening = ListeningPhase{ListeningPhase::Kind::Listening, p->fraction};
        captions.progress.done = p->done;
        captions.progress.total = p->total;
        captions.progress.seconds_left = p->seconds_left;
        if (!p->words.empty()) {
            if (!captions.snapshot) captions.snapshot = project;
            auto& list = captions.heard_words[p->asset_id];
            list.insert(list.end(), p->words.begin(), p->words.end());
            std::stable_sort(list.begin(), list.end(),
                             [](const auto& a, const auto& b) { return a.start < b.start; });
            store(p->asset_id, list);
            if (captions.wanted) rebuild_captions(true);
            ++edit_revision;
        }
    } else if (auto* done = std::get_if<listen::Done>(&message)) {
        std::vector<std::string> assets = heard_assets();
        end_run();
        captions.heard_words.clear();
        const bool any = std::any_of(done->results.begin(), done->results.end(),
                                     [](const ListenResult& r) { return !r.words.empty(); });
        if (!any) captions.listening_notice = "No speech was heard.";
        core::Project before = captions.snapshot ? std::move(*captions.snapshot) : project;
        captions.snapshot.reset();
        for (const auto& r : done->results) {
            store(r.asset_id, r.words);
            if (std::find(assets.begin(), assets.end(), r.asset_id) == assets.end())
                assets.push_back(r.asset_id);
        }
        if (captions.wanted) {
            captions.wanted = false;
            rebuild_captions(true);
        }
        // Transcripts that hold no word only mark what was heard: nothing to take back.
        if (any)
            push_run_entry(before, assets);
        else if (!project_equals(before, project))
            ++edit_revision;
        resume_after_transcript();
    } else if (auto* ask = std::get_if<listen::AskLanguage>(&message)) {
        end_run();
        captions.heard_words.clear();
        captions.language_to_ask = ask->code;
    } else if (auto* failed = std::get_if<listen::Failed>(&message)) {
        std::vector<std::string> assets = heard_assets();
        end_run();
        captions.heard_words.clear();
        if (captions.snapshot) {
            core::Project before = std::move(*captions.snapshot);
            captions.snapshot.reset();
            push_run_entry(before, assets);
        }
        const std::string& text = failed->text;
        if (captions.wanted) {
            captions.wanted = false;
            captions.notice = text;
        }
        if (row.language && text.find("ownload") != std::string::npos &&
            text != "Download stopped.") {
            captions.settings.model = 2;
            captions.settings.use_language_model = false;
            save_caption_settings();
            captions.notice =
                "Couldn't get the " +
                std::string(captions::caption_languages()[captions.settings.language].label) +
                " model, so Best accuracy is chosen instead. Press Make captions again to use it.";
        }
        end_busy_with_status(text.find("download") != std::string::npos
                                 ? "Couldn't download the speech model. Connect to the internet "
                                   "and try again."
                                 : "Couldn't listen to the video (" + text + ").");
        captions.listening_notice = text;
    }
}

}  // namespace tavelin::app
