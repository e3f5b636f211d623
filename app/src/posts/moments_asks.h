#pragma once
// The download consent of the moments flows: which of them a yes on the download sheet
// resumes, kept beside the view's one pending download.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

enum class MomentsAsk : std::uint8_t {
    // The best-moments search, for its writer model.
    Search,
    // The close listening of the ticked moments, with the folder to export them into.
    Listening,
};

// What a yes resumes, kept in the posts state.
struct MomentsDownloadAsk {
    MomentsAsk what = MomentsAsk::Search;
    std::optional<std::filesystem::path> folder;
    // The moments writer's flag when it asked: moments made fresh since, or a writer run
    // started or stopped since, have another.
    std::weak_ptr<std::atomic<bool>> owner;
};

// Asks as `ask_before_download` does; when it must wait, the yes resumes `what`.
bool ask_before_moments_download(Brevel& b, bool present, std::string name, std::uint64_t megabytes,
                                 MomentsAsk what,
                                 std::optional<std::filesystem::path> folder = std::nullopt);
// Runs the moments flow the taken pending download was asked for; false when another flow
// asked for it.
bool resume_moments_download(Brevel& b, ui::Ctx<Brevel>& cx);
// A newer ask replaces what a yes would resume.
void forget_moments_download(Brevel& b);

}  // namespace tavelin::app
