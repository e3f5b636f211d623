#pragma once
// What the online writing services send back: the text of a chat reply and the models that
// can write. Replies are read forgivingly: a missing key or a value of the wrong type is
// skipped, never an error.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/value.h"
#include "tavelin/core/result.h"

namespace tavelin::app {

enum class AiProvider : std::uint8_t { Claude = 0, ChatGpt = 1, Gemini = 2 };

std::string_view ai_provider_name(AiProvider provider);

// The reply's text, trimmed; an error the user can read when there is none to use.
core::Result<std::string> read_ai_reply_text(AiProvider provider, const core::Json& reply);

// The chat models of a model-list reply, in the order the settings offer them.
std::vector<std::string> ai_models_of_reply(AiProvider provider, const core::Json& reply);

}  // namespace tavelin::app
