#pragma once
// The loaded language model and the answering of one request with it.
#include <functional>
#include <string>
#include <string_view>

#include "requests.h"
#include "tavelin/core/result.h"

struct llama_model;

namespace tavelin::writer {

inline constexpr int context_tokens = 4096;
// Tokens of the context that are never filled.
inline constexpr int context_reserve = 8;

// Processors available to this process, at most 8; 4 when unknown.
int writer_thread_count();

// Room left for the prompt when `max_tokens` are to be generated.
std::uint64_t prompt_room(std::uint64_t max_tokens);

struct AnswerTimes {
    int prompt_tokens = 0;
    double prompt_seconds = 0;
    int generated_tokens = 0;
    double generate_seconds = 0;
};

class WritingModel {
public:
    // The model library must be initialised first.
    static core::Result<WritingModel> load(const std::string& path);

    WritingModel(WritingModel&& other) noexcept;
    WritingModel& operator=(WritingModel&&) = delete;
    ~WritingModel();

    // Streams the answer's text through `write` in pieces of whole characters. A failure
    // may come after part of the text was written.
    core::Result<void> answer(const Request& request, int threads,
                              const std::function<void(std::string_view)>& write,
                              AnswerTimes* times = nullptr) const;

private:
    WritingModel(llama_model* model, std::string chat_template);

    llama_model* model_;
    std::string template_;
};

}  // namespace tavelin::writer
