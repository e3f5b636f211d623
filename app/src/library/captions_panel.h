#pragma once
// The captions drawer's pieces that are not the drawer itself: the rows of the Every caption
// list, the style list's choice, the caption file's place and the titles request's link.
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/project/project.h"
#include "tavelin/core/records/caption_style.h"

namespace tavelin::app {

// The link from a titles request's thread to the view: cut when the request is dropped.
struct ChapterTitlesLink {
    std::mutex mu;
    bool cut = false;
};

struct CaptionListEntry {
    std::string id;
    double start = 0.0;
    double end = 0.0;
    std::string text;
    bool operator==(const CaptionListEntry&) const = default;
};
// The caption clips of the main timeline by start (total order), ties in id order.
std::vector<const core::CaptionClip*> captions_by_start(const core::Project& project);
// Its words joined by spaces as typed, without masking.
CaptionListEntry caption_list_entry(const core::CaptionClip& caption);
std::vector<CaptionListEntry> caption_list_entries(const core::Project& project);
// "1:15.3": tenths rounded half away from zero, below 0 as 0.
std::string caption_time_label(double seconds);

// The indices of the styles a collapsed list shows: the first style named "Classic", "Yellow",
// "Boxed" and "Word pop", in list order.
std::vector<std::size_t> featured_caption_styles(
    const std::vector<core::CaptionStylePreset>& styles);

// The position of the next style chip from `from` on: a style with a name (empty slots are
// skipped) that, unless every style is shown, is one of `featured`; none past the last.
std::optional<std::size_t> next_caption_style_chip(
    const std::vector<core::CaptionStylePreset>& styles, std::size_t from, bool show_all,
    const std::vector<std::size_t>& featured);

// Videos, else Downloads, else TMPDIR, else /tmp; an empty text is no folder.
std::filesystem::path caption_file_folder(const std::string& videos, const std::string& downloads,
                                          const char* tmpdir);
std::string caption_file_name(const std::string& project_name);

// "{} minutes to listen to. …" for the speech still to hear; none under 5 minutes.
std::optional<std::string> length_note_text(double seconds, bool standard_model);

}  // namespace tavelin::app
