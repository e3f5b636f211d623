#pragma once
// The best-moments search's part of the editor view: the moments found, which are ticked, what
// runs now and what the last batch made.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "posts/moment_scores.h"
#include "posts/writer_client.h"

namespace tavelin::app {

struct MomentsProgress {
    struct Downloading {
        double fraction = 0.0;
    };
    struct Finding {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
    };
    struct Listening {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
    };
    struct Exporting {
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        double part = 0.0;
    };
    std::variant<Downloading, Finding, Listening, Exporting> step;
};

struct MomentsState {
    std::optional<MomentsProgress> progress;
    std::vector<Moment> moments;
    std::vector<bool> ticks;
    // Moments whose words were heard again closely.
    std::vector<std::pair<double, double>> heard_spans;
    std::vector<std::string> made_ids;
    std::optional<std::string> note;
    std::optional<std::string> export_folder;
    std::optional<MomentsFingerprint> fingerprint;
    // Times of the moments ticked when Make was pressed while the search ran.
    std::optional<std::vector<std::pair<double, double>>> pending_make;
    WriterJob writer;
    // Present while the Shorts are being exported; set to stop it.
    std::shared_ptr<std::atomic<bool>> export_cancel;
    std::uint64_t made_count = 0;
    bool open = false;
    // The search starts again when the transcription ends.
    bool listening = false;
    // The search starts when an import ends.
    bool importing = false;
    bool quick_look = false;

    std::size_t ticked() const;
};

// Whether the dialog is busy getting the video ready, working at all, or still finding.
bool moments_busy(const MomentsState& m);
bool moments_working(const MomentsState& m);
bool moments_finding(const MomentsState& m);

}  // namespace tavelin::app
