#pragma once
// What the captions panel offers: built-in and downloaded caption looks, the brand look, the
// caption languages and the labels of the speech-model choice.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/captions/speech_models.h"
#include "tavelin/core/records/caption_style.h"

namespace tavelin::captions {

using core::CaptionStylePreset;

std::vector<CaptionStylePreset> caption_style_presets();

// Styles downloaded into "caption styles" under each given folder (none = not set), read again
// only when one of those folders changed since the last call.
std::vector<CaptionStylePreset> load_caption_style_addons(
    const std::vector<std::optional<std::filesystem::path>>& parents);

// Built-in, then downloaded, then "My brand" when the kit says anything of its own.
std::vector<CaptionStylePreset> all_caption_style_presets(
    const core::BrandKit* kit, const std::vector<std::optional<std::filesystem::path>>& parents);

struct CaptionLanguage {
    std::string_view label;
    std::optional<std::string_view> code;  // none for "Detect automatically"
};

std::span<const CaptionLanguage> caption_languages();
std::string caption_language_name(std::string_view code);
// The answers offered once a language has been guessed: the guess, Hindi, the other South
// Asian languages, English.
std::vector<std::string> language_choices_for(std::string_view code);

// With the download's size while the model's file is not there.
std::string speech_model_choice_label(const SpeechModel& row, bool present);

}  // namespace tavelin::captions
