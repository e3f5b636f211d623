#pragma once
// The caption language and speech-model choice kept in captions.json, the listening line the
// drawers show, and whether a stored transcript still matches the choice.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tavelin::captions {

struct CaptionSettings {
    std::size_t language = 0;  // index into caption_languages; 0 detects
    std::size_t model = 0;     // index into standard_speech_models; above 2 counts as 2
    bool use_language_model = false;

    bool operator==(const CaptionSettings&) const = default;
};

// Anything unreadable falls back to the defaults, key by key.
CaptionSettings read_caption_settings(std::string_view text);
std::string caption_settings_text(const CaptionSettings& settings);

std::filesystem::path caption_settings_path(const std::filesystem::path& projects_dir);
CaptionSettings load_caption_settings(const std::filesystem::path& file);
// Through a temporary file and a rename, so a crash never leaves half a file; errors ignored.
void save_caption_settings(const std::filesystem::path& file, const CaptionSettings& settings);

// The language text ("detect" or a code) and model id a run with these settings uses.
std::pair<std::string, std::string> caption_choice(const CaptionSettings& settings);

// `made_with` is the transcript's (language, model), none when it carries no record.
bool transcript_is_stale(const std::optional<std::pair<std::string, std::string>>& made_with,
                         const std::pair<std::string, std::string>& choice);

struct ListenProgress {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    // Outer none: no report yet; inner none: no estimate.
    std::optional<std::optional<double>> seconds_left;
};

std::string listening_status_text(const ListenProgress& progress);

// Sound i of n, with this sound's seconds heard of its total.
double overall_listening_fraction(std::size_t i, std::size_t n, double seconds_done,
                                  double seconds_total);

}  // namespace tavelin::captions
