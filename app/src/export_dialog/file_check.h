#pragma once
// Which media files an export reads, and which of them can't be opened.
#include <string>
#include <vector>

#include "export_dialog/export_texts.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app {

struct MediaFileEntry {
    std::string asset_id;
    std::string name;
    std::string path;
};

// Each asset of the project's media clips once, in clip id order; the adjustment layer and
// the built-in "local:" sources are no files.
std::vector<MediaFileEntry> media_files_of(const core::Project& project);

// The entries whose file can't be opened for reading, for any reason. Opens files: slow.
std::vector<MissingFile> unopenable_source_files(const std::vector<MediaFileEntry>& files);

struct MediaFileCheck {
    std::vector<MissingFile> missing;
    // Files that are there but don't open as media: the export would show black for them.
    std::vector<MissingFile> unreadable;
    bool operator==(const MediaFileCheck&) const = default;
};

// Both lists; reads the start of every file that is there. Slow: never on the window's thread.
MediaFileCheck check_media_files(const std::vector<MediaFileEntry>& files);

}  // namespace tavelin::app
