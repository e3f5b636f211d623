#pragma once
// What an import hands from its probe to the project, and the library add it may carry out.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "tavelin/core/motion/motion_presets.h"
#include "tavelin/core/records/library.h"
#include "tavelin/media/probe.h"

namespace tavelin::app {

struct ProbedFile {
    std::filesystem::path path;
    // None when the file can't be opened as media.
    std::optional<media::MediaInfo> probe;
    // A video whose first picture could not be decoded.
    bool unplayable = false;
};

// Probes each path in order and test-decodes the first picture of each video at 64×64. A
// path that is not a regular file is unreadable without being opened.
std::vector<ProbedFile> probe_files(const std::vector<std::filesystem::path>& paths);

enum class LibraryAddKind : std::uint8_t { Music = 0, SoundEffect = 1, Sticker = 2 };

// A free-library item waiting for its import, to be placed at time.
struct PendingLibraryAdd {
    std::string title;
    double time = 0.0;
    LibraryAddKind kind = LibraryAddKind::Music;
    core::MotionPreset sticker_motion = core::MotionPreset::None;
};

// What one import was started for. It travels with that import's probe, so another import
// that ends first can't take it.
struct ImportPurpose {
    std::optional<PendingLibraryAdd> library_add;
    // The clip whose media the import's first file replaces.
    std::optional<std::string> replace_clip;
    // The podcast's camera files: lined up once they are in.
    bool podcast_cameras = false;

    static ImportPurpose library_item(PendingLibraryAdd add) {
        ImportPurpose p;
        p.library_add = std::move(add);
        return p;
    }
    static ImportPurpose replacing(std::string clip_id) {
        ImportPurpose p;
        p.replace_clip = std::move(clip_id);
        return p;
    }
    static ImportPurpose cameras() {
        ImportPurpose p;
        p.podcast_cameras = true;
        return p;
    }
};

// The library item heard as a preview, until `until`.
struct LibraryPreview {
    core::LibraryItem item;
    std::chrono::steady_clock::time_point until;

    // A preview that ran out no longer plays, so its row offers Listen again.
    bool plays(const core::LibraryItem& other, std::chrono::steady_clock::time_point now) const {
        return item == other && now < until;
    }
};

}  // namespace tavelin::app
