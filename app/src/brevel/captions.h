#pragma once
// Automatic captions in the editor: caption clips rebuilt from the words on the timeline, and
// the listening runs that turn the project's speech into words on a thread of their own.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "posts/posts_messages.h"
#include "tavelin/captions/caption_settings.h"
#include "tavelin/captions/heard_words.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/captions/transcribe.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/chapters.h"

namespace tavelin::app {

struct WordsAtATime {
    const char* label;
    std::size_t words;
};
// "1 word", "3 words", "Full lines".
std::span<const WordsAtATime> words_at_a_time_choices();

// Throws the automatic caption clips away and builds them again from the words playing on the
// timeline, leaving kept (not automatic) clips and their words alone; gives the kept count.
std::size_t rebuild_caption_clips(core::Project& project, std::size_t max_words, bool clear_hidden);

using core::SpokenWord;
// Caption clips' words when there are any (the user may have corrected them), else the
// transcript words on the timeline; blank words dropped, by start.
std::vector<SpokenWord> spoken_words_on_timeline(const core::Project& project);

// A file's sound as mono floats at the rate, from `from` to `to` seconds of the file (fewer
// where the file ends first); at most the wanted samples are ever held.
core::Result<std::vector<float>> read_speech_range(const std::string& path, std::uint32_t rate,
                                                   double from, double to);
// The first seconds of a file the same way; nothing is decoded for 0 s.
core::Result<std::vector<float>> read_speech_file(const std::string& path, std::uint32_t rate,
                                                  double seconds);
// The part of a long asset (600 s or more) that the project uses, with 5 s on each side, when
// it is under half the asset; none means the whole asset.
std::optional<std::pair<double, double>> speech_source_range(const core::Project& project,
                                                             const std::string& asset_id,
                                                             double duration);

struct ListenJob {
    std::string asset_id;
    std::string path;
    double duration = 0.0;
    std::optional<std::pair<double, double>> range;
};

struct ListenResult {
    std::string asset_id;
    std::vector<captions::HeardWord> words;
};

namespace listen {
// phase 0 downloading (with the fraction), 1 preparing.
struct Stage {
    int phase = 1;
    double fraction = 0.0;
};
struct Progress {
    std::optional<double> seconds_left;
    std::string asset_id;
    std::vector<captions::HeardWord> words;  // source seconds
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double fraction = 0.0;
};
struct Done {
    std::vector<ListenResult> results;
};
struct AskLanguage {
    std::string code;
};
struct Failed {
    std::string text;
};
}  // namespace listen

using TranscriptMessage = std::variant<listen::Stage, listen::Progress, listen::Done,
                                       listen::AskLanguage, listen::Failed>;
// Never blocks; after the receiving side is gone it drops the message.
using TranscriptSender = std::function<void(TranscriptMessage)>;

// The body of the "transcript" thread: the model fetched when missing, then every job heard
// in order; its last message is Done, AskLanguage or Failed.
void transcript_thread(const std::vector<ListenJob>& jobs, const TranscriptSender& send,
                       const captions::SpeechModel& row,
                       const std::shared_ptr<std::atomic<bool>>& stop,
                       const std::optional<std::string>& language);

struct ListeningPhase {
    enum class Kind : std::uint8_t { Downloading, Preparing, Listening } kind = Kind::Preparing;
    double fraction = 0.0;
};

// What the user's yes to a download resumes.
enum class PendingAction : std::uint8_t { Transcript, Posts };

// A large model download waiting for the user's yes.
struct PendingDownload {
    std::string name;
    std::uint64_t megabytes = 0;
    PendingAction action = PendingAction::Transcript;
    // The posts to write (PendingAction::Posts).
    PostsTarget posts_target;

    PendingDownload() = default;
    PendingDownload(std::string n, std::uint64_t mb, PendingAction a = PendingAction::Transcript,
                    PostsTarget target = {})
        : name(std::move(n)), megabytes(mb), action(a), posts_target(target) {}
};

// The link from a run's thread to the view: cut when the run ends or the view goes, so the
// thread's later messages are dropped.
struct TranscriptLink {
    std::mutex mu;
    std::function<void(std::function<void()>)> post;
    bool cut = false;
};

// The captions and listening state of the editor view.
struct CaptionsState {
    captions::CaptionSettings settings;
    std::size_t words_at_a_time = 1;
    std::size_t kept_count = 0;
    bool wanted = false;
    bool options_open = false;
    std::optional<std::string> notice;

    std::optional<ListeningPhase> listening;
    captions::ListenProgress progress;
    std::shared_ptr<std::atomic<bool>> stop;
    std::shared_ptr<TranscriptLink> link;
    std::optional<std::string> listening_notice;
    std::optional<core::Project> snapshot;
    std::map<std::string, std::vector<captions::HeardWord>> heard_words;
    std::map<std::string, std::pair<double, double>> ranges;
    std::optional<std::string> language_to_ask;
    std::optional<PendingDownload> pending_download;
    bool download_agreed = false;

    // Starts the run's thread; false when it could not be started. Tests replace it.
    std::function<bool(std::function<void()>)> start_thread;
    std::vector<std::thread> threads;

    CaptionsState();
    CaptionsState(CaptionsState&&) noexcept;
    CaptionsState& operator=(CaptionsState&&) noexcept;
    // Stops a running thread and waits for it.
    ~CaptionsState();
};

class Brevel;
// Ends the listening run of a project being left, without a word and without touching the
// project: the thread stops, what it still sends is dropped, and asks waiting on it close.
void drop_listening_run(Brevel& view);

// "148 MB", and above 999 MB "1.5 GB".
std::string download_size_text(std::uint64_t megabytes);
std::string download_ask_text(const std::string& name, std::uint64_t megabytes);
// "Sounds like Hindi or Urdu. Which language is it?"
std::string language_ask_title(const std::string& code);

// The drawer's line under the progress bar of a run.
std::string captions_progress_line(const CaptionsState& state);

// The model a run with these settings uses: the language's own one when chosen and usable,
// else the standard row.
const captions::SpeechModel& chosen_speech_model(const captions::CaptionSettings& settings);
std::optional<std::string> chosen_language_code(const captions::CaptionSettings& settings);

// The project with the run's transcripts and automatic captions as they were in `before`:
// what undoing a run gives, so edits made while it listened stay.
core::Project without_run(const core::Project& now, const core::Project& before,
                          const std::vector<std::string>& assets);

}  // namespace tavelin::app
