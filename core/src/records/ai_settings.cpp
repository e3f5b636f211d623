#include "tavelin/core/records/ai_settings.h"

#include "tavelin/core/records/file_text.h"

namespace tavelin::core {

const json::EnumSpec<AiProvider>& describe(json::Tag<AiProvider>) {
    static const json::EnumSpec<AiProvider> spec("AiProvider", {"Claude", "OpenAi", "Gemini"});
    return spec;
}

const json::RecordSpec<AiSettings>& describe(json::Tag<AiSettings>) {
    static const auto spec = json::RecordSpec<AiSettings>("AiSettings")
                                 .optional("provider", &AiSettings::provider)
                                 .null_when_none()
                                 .optional("model", &AiSettings::model)
                                 .null_when_none()
                                 .array_form();
    return spec;
}

Result<std::string> ai_settings_file_text(const AiSettings& settings) {
    return file_text(settings);
}

}  // namespace tavelin::core
