#pragma once
// What the view keeps while a template is previewed or has just gone in with sample pictures.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "brevel/snapshot.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app {

// The name of the template of that key; empty for none.
std::string template_name(std::string_view key);

// Where a chosen template goes in the open video.
inline constexpr std::uint8_t kInsertAtStart = 0;
inline constexpr std::uint8_t kInsertNearPlayhead = 1;
inline constexpr std::uint8_t kInsertAtEnd = 2;
// The picker starts a new project.
inline constexpr std::uint8_t kNoInsertPosition = 255;

// The user's editing state, put aside while a preview plays.
struct TemplateStash {
    core::Project project;
    std::deque<ProjectSnapshot> undo_stack;
    std::deque<ProjectSnapshot> redo_stack;
    std::uint64_t edit_revision = 0;
    std::uint64_t saved_revision = 0;
    double playhead = 0.0;
};

struct TemplatePreview {
    std::string key;
    // None when the picker was opened from Home.
    std::optional<TemplateStash> stash;
    bool loop_before = false;
    std::uint8_t position = kNoInsertPosition;
};

// What a preview that ended hands back.
struct EndedTemplatePreview {
    std::string key;
    bool had_stash = false;
    std::uint8_t position = kNoInsertPosition;
};

// Sample pictures were asked for; `revision` is the edit count as they came in.
struct SampleRequest {
    bool on = false;
    std::uint64_t revision = 0;
};

// The last template put in with sample pictures: the undo steps it took and the edit count
// right after them. The undo stack's length can't tell, as it stops growing at its cap.
struct SampleInsert {
    std::string key;
    std::size_t steps = 0;
    std::uint64_t revision = 0;
    // kNoInsertPosition when the template started a new project.
    std::uint8_t position = kNoInsertPosition;
};

// The view's template state beside the picker's flag and position.
struct TemplateUi {
    // None lists every template.
    std::optional<std::string> category;
    // A preview is being made; no second one starts meanwhile.
    bool preview_building = false;
    // Present while a preview project is open.
    std::optional<TemplatePreview> preview;
    // A template waiting for its files: to go into the open video, or to fill a new project.
    std::optional<std::pair<std::string, std::uint8_t>> pending_insert;
    std::optional<std::string> pending_project;
    SampleRequest sample_request;
    // The files being imported are sample pictures.
    bool sample_pictures_arriving = false;
    std::optional<SampleInsert> sample_insert;
};

}  // namespace tavelin::app
