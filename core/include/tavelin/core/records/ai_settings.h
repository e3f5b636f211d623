#pragma once
// Which online AI provider and model the user writes titles and posts with (ai.json). The
// provider's key is not kept here: keys live in the system keyring.
#include <cstdint>
#include <optional>
#include <string>

#include "tavelin/core/json/record.h"
#include "tavelin/core/result.h"

namespace tavelin::core {

// Stored texts are matched exactly: the lower-case provider ids of other files are unknown.
enum class AiProvider : std::uint8_t { Claude, OpenAi, Gemini };

struct AiSettings {
    std::optional<AiProvider> provider;
    // Not checked against the provider.
    std::optional<std::string> model;

    bool operator==(const AiSettings&) const = default;
};

const json::EnumSpec<AiProvider>& describe(json::Tag<AiProvider>);
const json::RecordSpec<AiSettings>& describe(json::Tag<AiSettings>);

// The whole of ai.json; fails, with no text, when the model is not valid UTF-8.
Result<std::string> ai_settings_file_text(const AiSettings& settings);

}  // namespace tavelin::core
