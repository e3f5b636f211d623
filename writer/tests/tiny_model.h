#pragma once
// Writes a tiny GGUF llama model (about 0.6 MB) for tests and benchmarks: a byte-level BPE
// vocabulary with the chatml control tokens and a chat template, Q4_K weights, n_embd 256.
#include <cstdint>
#include <optional>
#include <string>

namespace tavelin::writer::fixture {

struct TinyModel {
    // Random weights: a different seed gives a different text.
    std::uint32_t weight_seed = 1;
    // When set, the model ignores the prompt and always answers with these bytes, then its
    // end token. The bytes must be distinct and must not hold a line feed.
    std::optional<std::string> parrot;
    bool chat_template = true;
};

// Returns an empty string on success, else what went wrong.
std::string write_tiny_model(const std::string& path, const TinyModel& model);

}  // namespace tavelin::writer::fixture
