#pragma once
// Editing by words: the pause and filler review's rows, the speech level envelope they are
// found in, and the snapping of cuts onto quiet frames. The pure steps take the project, its
// words and the waveform peaks, so they are checked without a view.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/word_cuts.h"
#include "tavelin/media/filler_review.h"

namespace tavelin::app {

using media::ReviewItem;

// True for filler words, false for pauses.
using ReviewKind = bool;

struct PauseChoice {
    const char* label;
    double min_pause;
};
inline constexpr std::array<PauseChoice, 3> kPauseLengths{
    {{"Short", 0.4}, {"Medium", 0.7}, {"Long", 1.2}}};

// What the remove-pauses button counts, and what it was counted for.
struct PausePreview {
    std::uint64_t revision = 0;
    std::size_t pause_length = 0;
    // Every speech source had its peaks: the count changes when the last ones arrive.
    bool peaks_complete = false;
    std::size_t count = 0;
    double seconds = 0.0;
};

// What the one-go cleanup did, for the summary the caller writes.
struct MakeShortCleanup {
    std::size_t pauses = 0;
    std::size_t fillers = 0;
    double seconds_removed = 0.0;
    std::size_t caption_clips = 0;
    bool music_lowered = false;
};

// Whether the preview mix has a source, as the Words drawer shows it. Checked on the pool,
// since it looks at every clip's file; the answer holds for the edit revision it was asked at.
struct WordsSound {
    bool has = false;
    std::optional<std::uint64_t> revision;
    bool running = false;
    // Raised when another project opens: answers asked under a lower number are dropped.
    std::uint64_t generation = 0;
};

// The review and the pause choice of the Words drawer.
struct WordReview {
    std::optional<std::vector<ReviewItem>> items;
    ReviewKind kind = false;
    // Index into kPauseLengths.
    std::size_t pause_length = 0;
    std::optional<PausePreview> preview;
    WordsSound sound;
};

using PeaksByAsset = std::map<std::string, std::shared_ptr<const std::vector<float>>>;

inline constexpr double kEnvelopeRate = 20.0;

// Frames of 0.05 s over the timeline: the loudest speech peak heard in each, 1.0 where no
// speech clip with measured peaks plays. Only the runs of frames where a clip plays from its
// file are kept, so a clip far out on the timeline costs no more than one at its start.
class SpeechEnvelope {
public:
    struct Run {
        std::size_t first = 0;
        std::vector<float> values;
    };

    SpeechEnvelope() = default;
    // Every frame given, from frame 0.
    SpeechEnvelope(std::vector<float> frames);  // NOLINT: a plain list is an envelope
    SpeechEnvelope(std::size_t frames, std::vector<Run> runs);

    std::size_t size() const { return frames_; }
    float operator[](std::size_t frame) const;
    // In frame order, apart from each other (never touching).
    const std::vector<Run>& runs() const { return runs_; }

private:
    std::size_t frames_ = 0;
    std::vector<Run> runs_;
};

SpeechEnvelope speech_level_envelope(const core::Project& project, const PeaksByAsset& peaks);
// Whether every asset the envelope would read has its peaks.
bool speech_peaks_complete(const core::Project& project, const PeaksByAsset& peaks);
// Each edge moved onto the quietest nearby frame when that frame is quiet.
std::vector<core::Span> snap_spans_to_quiet(const SpeechEnvelope& envelope,
                                            std::vector<core::Span> spans);
// The pauses of at least min_pause seconds below -38 dB, 0.12 s of each edge left to the sound.
std::vector<core::Span> find_pauses(const SpeechEnvelope& envelope, double min_pause);
// "0.8 s pause" rows, ticked.
std::vector<ReviewItem> pause_review_entries(const std::vector<core::Span>& pauses);
// The fillers' spans snapped; maybe-fillers unticked.
std::vector<ReviewItem> filler_review_items(const std::vector<core::TimelineWord>& words,
                                            const SpeechEnvelope& envelope);

// "Found 1 pause. Untick any to keep; click one to hear it." or "No filler words found."
std::string review_heading(ReviewKind kind, std::size_t rows);
// "2 · 1.4s" for the ticked rows; empty when none is ticked.
std::string review_apply_count(const std::vector<ReviewItem>& items);
// The remove-pauses button's label from the preview's count and seconds.
std::string remove_pauses_label(std::size_t count, double seconds);
// "Cut 0.8s. Ctrl+Z to undo."
std::string cut_message(double seconds);
// Minutes and seconds of a time, "01:05".
std::string minutes_seconds(double t);
// "4 words selected".
std::string words_selected_text(std::size_t count);

}  // namespace tavelin::app
