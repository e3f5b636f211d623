#pragma once
// The conversation with the user's own online AI service (Claude, ChatGPT or Gemini): one
// writing request and its reply, and the list of models the key may use. Every failure comes
// back as one plain sentence; the key never appears in one.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/http_client.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/records/ai_settings.h"
#include "tavelin/core/result.h"

namespace tavelin::app {

using core::AiProvider;
inline constexpr std::size_t kAiProviderCount = 3;

// "Claude", "ChatGPT", "Gemini": the name in every message and label.
std::string_view ai_provider_name(AiProvider provider);
// "claude", "openai", "gemini": the keyring account's and the element ids' part.
std::string_view ai_provider_id(AiProvider provider);
// The page where the provider's API keys are made.
std::string_view ai_key_page(AiProvider provider);
// The scheme and host the requests go to. BREVEL_AI_HOST replaces it only when it names a
// loopback host (127.0.0.1, ::1, localhost) over http or https, so no key can be sent to a
// host named in the environment.
std::string ai_provider_host(AiProvider provider);

// The writing request's "system" and "user" texts are sent; other members are not. Blocks.
core::Result<std::string> send_ai_request(AiProvider provider, std::string_view key,
                                          std::string_view model, const core::Json& request,
                                          const HttpOptions& options = {});
// The models the panel offers, maybe none. Blocks.
core::Result<std::vector<std::string>> ai_provider_models(AiProvider provider, std::string_view key,
                                                          const HttpOptions& options = {});

struct AiResponse {
    std::uint16_t status = 0;
    // Null when the body is not JSON.
    core::Json body;
};
core::Result<AiResponse> read_ai_response(const HttpResponse& response);

// The reply's text, trimmed; "{} sent back nothing to use." when there is none.
core::Result<std::string> read_ai_reply_text(AiProvider provider, const core::Json& reply);
std::string read_ai_error_message(AiProvider provider, std::uint16_t status,
                                  const core::Json& body);
std::vector<std::string> parse_ai_model_list(AiProvider provider, const core::Json& reply);

bool is_openai_writing_model(std::string_view id);
bool is_gemini_writing_model(std::string_view name);

}  // namespace tavelin::app
