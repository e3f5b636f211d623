/*
 * Loads a GGUF model and generates answers with it on the CPU. A request is turned into a prompt
 * by the model's chat template, then into tokens, which are evaluated in one batch; after that,
 * tokens are sampled and evaluated one at a time while their text goes to the caller's callback.
 * Each answer gets its own context and sampler chain, so only the loaded model and its template
 * are shared between answers. Library failures come back as results, described by the captured log
 * where it has an error line.
 */
#include "writing_model.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>
#include "fill.h"

#include "library_log.h"
#include "llama.h"
#include "utf8.h"

namespace tavelin::writer {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct ContextFree {
    void operator()(llama_context* c) const { llama_free(c); }
};
struct SamplerFree {
    void operator()(llama_sampler* s) const { llama_sampler_free(s); }
};
// Owns the library's token arrays, hence no copying: two owners would free them twice.
struct Batch {
    llama_batch batch;
    explicit Batch(int capacity) : batch(llama_batch_init(capacity, 0, 1)) {}
    ~Batch() { llama_batch_free(batch); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Doesn't check the capacity, so the caller must keep the token count within it. Every token
    // belongs to the single sequence 0; logits asks for the token's output scores, which sampling
    // needs.
    void add(llama_token token, llama_pos pos, bool logits) {
        const int i = batch.n_tokens++;
        batch.token[i] = token;
        batch.pos[i] = pos;
        batch.n_seq_id[i] = 1;
        batch.seq_id[i][0] = 0;
        batch.logits[i] = logits;
    }
};

// The message list only points into the request's strings, while the returned prompt is a text of
// its own.
core::Result<std::string> chat_prompt(const std::string& chat_template, const Request& request) {
    std::vector<llama_chat_message> messages;
    if (!request.system.empty()) messages.push_back({"system", request.system.c_str()});
    messages.push_back({"user", request.user.c_str()});
    // The C interface ends texts at the first NUL, which would silently cut the message.
    for (const std::string* text : {&request.system, &request.user}) {
        if (text->find('\0') != std::string::npos)
            return core::fail(
                "a message contains a NUL character, which the model library cannot take");
    }
    std::size_t total = 0;
    for (const auto& m : messages) total += std::char_traits<char>::length(m.content);
    // A first guess at the size: 100 bytes of messages give a buffer of 456.
    std::string prompt(2 * total + 256, '\0');
    // The library returns the full length even when the buffer is too small, so the second attempt
    // has exactly the room it asked for.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int32_t n =
            llama_chat_apply_template(chat_template.c_str(), messages.data(), messages.size(), true,
                                      prompt.data(), static_cast<int32_t>(prompt.size()));
        if (n < 0)
            return core::fail("the model's chat template is not one the model library can apply");
        if (static_cast<std::size_t>(n) <= prompt.size()) {
            prompt.resize(n);
            return prompt;
        }
        prompt.assign(n, '\0');
    }
    return core::fail("the model's chat template could not be applied");
}

core::Result<std::vector<llama_token>> tokenize(const llama_vocab* vocab, const std::string& text) {
    if (text.size() > static_cast<std::size_t>(INT32_MAX))
        return core::fail("the prompt is too large to tokenise");
    const int32_t length = static_cast<int32_t>(text.size());
    // With no buffer, the library returns the needed count as a negative number: -12 means 12
    // tokens. The last two arguments add the model's special tokens and recognise those the
    // template wrote as text.
    const int32_t counted = llama_tokenize(vocab, text.data(), length, nullptr, 0, true, true);
    // Must come before the negation below, since -INT32_MIN doesn't fit in an int32_t.
    if (counted == INT32_MIN) return core::fail("the prompt has too many tokens to count");
    std::vector<llama_token> tokens(counted < 0 ? -counted : counted);
    const int32_t n = llama_tokenize(vocab, text.data(), length, tokens.data(),
                                     static_cast<int32_t>(tokens.size()), true, true);
    if (n < 0) return core::fail("the model library could not tokenise the prompt");
    tokens.resize(n);
    return tokens;
}

// The result may end in the middle of a UTF-8 character, so the caller has to join pieces before
// using them as text. Control tokens give no text because the last argument is false.
std::string token_bytes(const llama_vocab* vocab, llama_token token) {
    std::string piece(64, '\0');
    int32_t n = llama_token_to_piece(vocab, token, piece.data(), static_cast<int32_t>(piece.size()),
                                     0, false);
    // A negative result is the needed size, so a piece longer than 64 bytes is fetched again with
    // exactly that room.
    if (n < 0) {
        piece.assign(-n, '\0');
        n = llama_token_to_piece(vocab, token, piece.data(), static_cast<int32_t>(piece.size()), 0,
                                 false);
    }
    piece.resize(std::max(n, 0));
    return piece;
}

core::Result<void> decode(llama_context* context, const llama_batch& batch) {
    // Without this, an error line left from an earlier call would be given as the reason for this
    // one.
    clear_library_errors();
    const int32_t code = llama_decode(context, batch);
    if (code == 0) return {};
    if (code == 1)
        return core::fail(library_error("the model library found no free slot in the context"));
    return core::fail(
        library_error(fill("the model library could not evaluate the tokens (code {})", code)));
}

}  // namespace

// Counts the CPUs this process may run on, which can be fewer than the machine has. If that fails,
// the hardware count is used, then 4. Either count is capped: 64 CPUs give 8 threads.
int writer_thread_count() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int count = sched_getaffinity(0, sizeof(set), &set) == 0 ? CPU_COUNT(&set) : 0;
    if (count <= 0) count = static_cast<int>(std::thread::hardware_concurrency());
    if (count <= 0) return 4;
    return std::min(count, 8);
}

std::uint64_t prompt_room(std::uint64_t max_tokens) {
    constexpr std::uint64_t usable = context_tokens - context_reserve;
    // Compared first because the subtraction is unsigned: a max_tokens above usable would wrap to
    // a huge room instead of giving 0.
    return max_tokens > usable ? 0 : usable - max_tokens;
}

WritingModel::WritingModel(llama_model* model, std::string chat_template)
    : model_(model), template_(std::move(chat_template)) {}

// Clears the source's pointer, so only one of the two objects frees the model.
WritingModel::WritingModel(WritingModel&& other) noexcept
    : model_(std::exchange(other.model_, nullptr)), template_(std::move(other.template_)) {}

WritingModel::~WritingModel() {
    if (model_) llama_model_free(model_);
}

core::Result<WritingModel> WritingModel::load(const std::string& path) {
    llama_model_params params = llama_model_default_params();
    // Keeps all layers on the CPU.
    params.n_gpu_layers = 0;
    clear_library_errors();
    llama_model* model = llama_model_load_from_file(path.c_str(), params);
    if (model == nullptr)
        return core::fail(fill("couldn't load the writing model: {}",
                               library_error("the file is not a usable GGUF model")));
    const char* chat_template = llama_model_chat_template(model, nullptr);
    if (chat_template == nullptr) {
        // No WritingModel owns the model yet, so it has to be freed by hand here.
        llama_model_free(model);
        return core::fail(
            "this model has no chat template: the model file holds no default chat template");
    }
    return WritingModel(model, chat_template);
}

core::Result<void> WritingModel::answer(const Request& request, int threads,
                                        const std::function<void(std::string_view)>& write,
                                        AnswerTimes* times) const {
    const llama_vocab* vocab = llama_model_get_vocab(model_);
    auto prompt = chat_prompt(template_, request);
    if (!prompt) return std::unexpected(prompt.error());
    auto tokens = tokenize(vocab, *prompt);
    if (!tokens) return std::unexpected(tokens.error());
    const std::uint64_t room = prompt_room(request.max_tokens);
    // Checked before the context is created. It also ensures that prompt and answer together fit,
    // so generation can't run past the context's end.
    if (tokens->size() > room)
        return core::fail(
            fill("the request is too long ({} tokens, room for {})", tokens->size(), room));

    llama_context_params context_params = llama_context_default_params();
    context_params.n_ctx = context_tokens;
    // As large as the context, so that even the longest accepted prompt can go through a single
    // decode call.
    context_params.n_batch = context_tokens;
    context_params.n_threads = threads;
    context_params.n_threads_batch = threads;
    clear_library_errors();
    std::unique_ptr<llama_context, ContextFree> context(
        llama_init_from_model(model_, context_params));
    if (!context)
        return core::fail(
            library_error("the model library could not create an evaluation context"));

    Batch batch(context_tokens);
    const int n_prompt = static_cast<int>(tokens->size());
    // Only the last prompt token asks for scores, since the first answer token is sampled from
    // them.
    for (int i = 0; i < n_prompt; ++i) batch.add((*tokens)[i], i, i == n_prompt - 1);
    const auto prompt_start = Clock::now();
    if (auto done = decode(context.get(), batch.batch); !done) return done;
    if (times) {
        times->prompt_tokens = n_prompt;
        times->prompt_seconds = seconds_since(prompt_start);
    }

    // The chain owns the samplers added to it, so freeing it frees them too. They run in the order
    // added: penalties first, then the narrowing of candidates and the temperature, and last the
    // seeded draw that picks the token.
    std::unique_ptr<llama_sampler, SamplerFree> chain(
        llama_sampler_chain_init(llama_sampler_chain_default_params()));
    llama_sampler_chain_add(chain.get(), llama_sampler_init_penalties(64, 1.1f, 0.0f, 0.0f));
    llama_sampler_chain_add(chain.get(), llama_sampler_init_top_k(40));
    llama_sampler_chain_add(chain.get(), llama_sampler_init_top_p(0.9f, 1));
    llama_sampler_chain_add(chain.get(), llama_sampler_init_temp(0.7f));
    // LLAMA_DEFAULT_SEED (4294967295) makes the library pick a random seed.
    llama_sampler_chain_add(chain.get(), llama_sampler_init_dist(request.seed));

    PendingUtf8 pending;
    // The answer goes on at the position after the prompt: a prompt of 12 tokens fills 0 to 11, so
    // the first generated one gets 12.
    llama_pos position = n_prompt;
    const auto generate_start = Clock::now();
    int generated = 0;
    for (std::uint64_t step = 0; step < request.max_tokens; ++step) {
        // The index -1 means the last scores computed: those of the prompt's final token at first,
        // then those of the token decoded in the step before.
        const llama_token token = llama_sampler_sample(chain.get(), context.get(), -1);
        // Recorded twice on purpose: a token stays penalised while among the last 32 generated.
        llama_sampler_accept(chain.get(), token);
        // Tested before counting and writing, so the end token is neither counted nor shown.
        if (llama_vocab_is_eog(vocab, token)) break;
        ++generated;
        // One character may be spread over several tokens; nothing is written until it is
        // complete.
        const std::string ready = pending.push(token_bytes(vocab, token));
        if (!ready.empty()) write(ready);
        // Resets only the count, so the same arrays serve every step with one token each.
        batch.batch.n_tokens = 0;
        batch.add(token, position++, true);
        if (auto done = decode(context.get(), batch.batch); !done) return done;
    }
    if (times) {
        times->generated_tokens = generated;
        times->generate_seconds = seconds_since(generate_start);
    }
    return {};
}

}  // namespace tavelin::writer
