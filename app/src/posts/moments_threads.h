#pragma once
// The "moments-listen" thread: the ticked moments heard again with the chosen speech model,
// one item at a time, each item's words sent back as soon as they are heard.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "posts/moments_state.h"
#include "tavelin/captions/heard_words.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/core/result.h"
#include "tavelin/core/transcript/words.h"
#include "tavelin/media/export.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// One part of a source file to hear again: from and to in seconds of the file.
struct MomentsListenItem {
    std::string asset_id;
    std::string path;
    double from = 0.0;
    double to = 0.0;
};

struct MomentsListenMessage {
    enum class Kind : std::uint8_t { Progress, Words, Done, Failed } kind = Kind::Progress;
    // Progress: Downloading or Listening.
    MomentsProgress progress{MomentsProgress::Listening{0, 0}};
    // Words: the item heard, its words in seconds of the source file.
    std::string asset_id;
    std::vector<core::TranscriptWord> words;
    double from = 0.0;
    double to = 0.0;
    // Failed: the reason; empty when stopped.
    std::string text;
};

using MomentsListenSender = std::function<void(MomentsListenMessage)>;
// A file's sound as 16 kHz mono, from its start for the seconds given.
using SpeechSoundReader =
    std::function<core::Result<std::vector<float>>(const std::string& path, double seconds)>;
// Hears a slice of 16 kHz mono sound; the words in seconds of the slice.
using SliceListener =
    std::function<core::Result<std::vector<captions::HeardWord>>(const std::vector<float>& slice)>;

// The samples an item is heard from: half a second more on each side, within the sound.
std::pair<std::size_t, std::size_t> listen_slice(double from, double to, std::size_t length);
// The words of a slice that started at slice_start, in seconds of the file, keeping those
// whose middle lies in from … to (to not included).
std::vector<core::TranscriptWord> words_of_item(const std::vector<captions::HeardWord>& heard,
                                                double slice_start, double from, double to);
// The stored words with those whose middle lies in from … to replaced by the heard ones, by
// start.
std::vector<core::TranscriptWord> replace_heard_words(
    std::vector<core::TranscriptWord> stored, const std::vector<core::TranscriptWord>& heard,
    double from, double to);

// The thread's body: the model fetched when missing, then each item heard in order; its last
// message is Done or Failed. The reader and the listener default to the real decoder and the
// speech engine (through the captions worker when it is in use).
void moments_listen_thread(const std::vector<MomentsListenItem>& items,
                           const captions::SpeechModel& row,
                           const std::optional<std::string>& language,
                           const std::atomic<bool>& stop, const MomentsListenSender& send,
                           SpeechSoundReader read = {}, SliceListener hear = {});

// The "moments-export" thread's messages: Progress (Short done + 1 of total and its own part),
// then Done, or Failed with the reason (empty after a stop).
struct ShortsExportMessage {
    enum class Kind : std::uint8_t { Progress, Done, Failed } kind = Kind::Progress;
    MomentsProgress::Exporting progress;
    std::string text;
};
using ShortsExportSender = std::function<void(ShortsExportMessage)>;
// Writes one Short, reporting its own progress (0 … 1).
using ShortExporter = std::function<core::Result<std::filesystem::path>(
    const media::ExportSettings& settings, const std::atomic<bool>& cancel,
    std::function<void(double)> progress)>;

// The thread's body: the Shorts exported one after another; the first failure ends the run.
// The exporter defaults to the export thread's own.
void moments_export_thread(std::vector<media::ExportSettings> jobs, const ShortsExportSender& send,
                           const std::atomic<bool>& cancel, ShortExporter exporter = {});

// One item per ticked moment and media clip under it that plays a speech source (not muted, not
// reversed): the clip's source times at the ends of the overlap.
std::vector<MomentsListenItem> moments_listen_items(
    const Brevel& b, const std::vector<std::pair<double, double>>& spans);

// Hears the ticked moments not heard again yet on the "moments-listen" thread, then saves
// their Shorts (no folder) or exports them into the folder. True also when it waits for the
// user's yes to the model's download, which resumes it, and when its thread couldn't start
// (the moments' note says so).
bool start_listening_for_moments(Brevel& b, std::optional<std::filesystem::path> folder,
                                 ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
