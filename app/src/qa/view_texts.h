#pragma once
// The save status of the top bar and the busy indicator's text: one source for what the
// window shows and what the automation port reports.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace tavelin::app {

struct SaveState {
    uint64_t edit_revision = 0;
    // The edit revision at the last save attempt.
    uint64_t saved_revision = 0;
    bool save_failed = false;
    // Local hour and minute of the last successful save.
    std::optional<std::pair<uint32_t, uint32_t>> last_saved_at;
};

// A project with no asset and no clip always reads as saved.
std::string save_status_text(const SaveState& s, bool project_empty);

// The background analyses, each present while it runs.
struct BusyJobs {
    // Following the face, with its progress from 0 to 1.
    std::optional<double> face_follow;
    bool object_follow = false;
    bool face_blur = false;
    bool colour = false;
    bool beat = false;
    bool noise = false;
};

struct BusyText {
    uint8_t kind = 0;
    std::string text;
};

// The first running job of the fixed order wins.
std::optional<BusyText> busy_activity_text(const BusyJobs& jobs);

}  // namespace tavelin::app
