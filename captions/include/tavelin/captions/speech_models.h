#pragma once
// The built-in table of speech models, the folder their files live in, where each is
// fetched from, whether a file is there and intact, and the graphics-card markers.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tavelin::captions {

struct SpeechModel {
    std::string id;
    std::string label;
    std::string file;
    std::string sha256;                   // lower-case hex; empty when the row has none
    std::string sha1;                     // the same, as the standard models' makers give it
    std::optional<std::string> language;  // none for a standard model
    std::optional<std::string> url;       // no built-in row has one
    std::uint64_t bytes = 0;              // 0 when the row has no size
    double part_seconds = 30.0;
    std::uint64_t megabytes = 0;

    bool can_download() const;
};

// Index 0 "base", 1 "tiny", 2 "turbo": the index is what the settings store.
std::span<const SpeechModel> standard_speech_models();
std::span<const SpeechModel> language_speech_models();

const SpeechModel* language_speech_model(const std::string& code);
std::optional<std::size_t> standard_model_for_language(const std::string& code);
bool is_south_asian_language(const std::string& code);

std::filesystem::path model_dir();
std::filesystem::path speech_model_path(const std::filesystem::path& dir, const SpeechModel& row);
bool is_speech_model_present(const SpeechModel& row);
bool speech_model_file_ok(const std::filesystem::path& file, const SpeechModel& row);

// Whether a model file already under its final name passes `check`. The answer is kept while
// the file stays the same file (device, inode, size, times), so a large model is read through
// once a run, not before every job.
bool model_file_passes(const std::filesystem::path& file,
                       const std::function<bool(const std::filesystem::path&)>& check);
// Models already in the folder taken as they are, unchecked: only the tests' stand-in models
// need it, through waive_model_checks or BREVEL_TEST_ANY_MODEL in a build with test hooks.
bool model_checks_waived();
void waive_model_checks(bool waived);

// BREVEL_MODEL_HOST when it is empty or an http or https address (a file address too in a
// build with test hooks), else the built-in one.
std::string language_model_base();
std::string speech_model_url(const SpeechModel& row);

// Called once at launch; answers whether a leftover "graphics-in-use" was found.
bool check_speech_gpu_markers(const std::filesystem::path& dir);
// The folder given at launch, if any; the worker's log lives there.
std::optional<std::filesystem::path> recorded_model_dir();
void set_speech_gpu_allowed(bool allowed);
bool speech_gpu_allowed();

}  // namespace tavelin::captions
