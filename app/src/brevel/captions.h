#pragma once
// Automatic captions in the editor: caption clips rebuilt from the words on the timeline, and
// the listening runs that turn the project's speech into words on a thread of their own.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "brevel/listen_messages.h"
#include "tavelin/captions/caption_settings.h"
#include "tavelin/captions/speech_models.h"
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

// The body of the "transcript" thread: the model fetched when missing, then every job heard
// in order; its last message is Done, AskLanguage or Failed.
void transcript_thread(const std::vector<ListenJob>& jobs, const TranscriptSender& send,
                       const captions::SpeechModel& row,
                       const std::shared_ptr<std::atomic<bool>>& stop,
                       const std::optional<std::string>& language);

// What making captions and a listening run say when no clip on the timeline has sound.
inline constexpr char kNothingToHear[] =
    "None of the clips on the timeline have any sound, so there's nothing to listen to.";

// "148 MB", and above 999 MB "1.5 GB".
std::string download_size_text(std::uint64_t megabytes);
std::string download_ask_text(const std::string& name, std::uint64_t megabytes);
// "Sounds like Hindi or Urdu. Which language is it?"
std::string language_ask_title(const std::string& code);

struct CaptionsState;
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
