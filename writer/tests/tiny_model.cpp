/*
 * Builds a small llama model in memory and writes it as one GGUF file: first the vocabulary, then
 * the metadata, then the weights. The token ids fixed by `make_vocab` matter later, because the
 * parrot's weights use a byte's value as its row number. `Weights` owns the tensor data, so it has
 * to live until the file is written. In parrot mode the embedding and output matrices form a chain
 * in which each byte makes the next one the likeliest token.
 */
#include "tiny_model.h"

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "ggml.h"
#include "gguf.h"

namespace tavelin::writer::fixture {
namespace {

// Q4_K packs values in blocks of 256, so every row length, here `n_embd` or `n_ff`, must be a
// multiple of 256. The feed-forward matrices are also filled from `square` values, which is enough
// only while `n_ff` equals `n_embd`.
constexpr int n_embd = 256;
constexpr int n_ff = 256;
constexpr int n_head = 4;
constexpr int n_layer = 2;

// The byte-to-text mapping of byte-level BPE vocabularies.
std::array<std::string, 256> byte_tokens() {
    std::array<std::string, 256> out;
    // Bytes without a printable form take code points from 256 upwards in byte order. The space,
    // byte 32, is the 33rd of them and gets 288, U+0120, which is the "Ġ" used in the merges.
    int next = 256;
    // Two bytes are enough: 68 bytes are remapped, so the highest code point is 323, far below the
    // 0x800 where three bytes begin.
    auto utf8 = [](int cp) {
        std::string s;
        if (cp < 0x80) {
            s.push_back(static_cast<char>(cp));
        } else {
            s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
        return s;
    };
    for (int b = 0; b < 256; ++b) {
        const bool printable = (b >= 33 && b <= 126) || (b >= 161 && b <= 172) || (b >= 174);
        out[b] = utf8(printable ? b : next++);
    }
    return out;
}

// `tokens` and `types` run in parallel and are indexed by token id, so each token added needs its
// type added too.
struct Vocab {
    std::vector<std::string> tokens;
    std::vector<int32_t> types;
    std::vector<std::string> merges;
    int32_t end_of_text = 0, im_start = 0, im_end = 0;
};

Vocab make_vocab() {
    Vocab v;
    // These come first so that the id of a single-byte token equals the byte's value.
    for (const std::string& t : byte_tokens()) {
        v.tokens.push_back(t);
        v.types.push_back(1);
    }
    // A few merges so that the tokenizer really merges; "Ġ" is the space byte.
    const char* merges[][2] = {{"h", "e"}, {"\xC4\xA0", "t"}, {"\xC4\xA0t", "he"}, {"i", "n"}};
    // A merge works only if the joined text is a token as well, so each adds one, with ids 256 to
    // 259. The order counts: "Ġt" and "he" must exist before they can be joined.
    for (auto& m : merges) {
        v.merges.push_back(std::string(m[0]) + " " + m[1]);
        v.tokens.push_back(std::string(m[0]) + m[1]);
        v.types.push_back(1);
    }
    // Adds a token of the control type and returns its id, the last index. The three calls give
    // 260, 261 and 262, making 263 tokens in all.
    auto control = [&](const char* text) {
        v.tokens.push_back(text);
        v.types.push_back(3);
        return static_cast<int32_t>(v.tokens.size() - 1);
    };
    v.end_of_text = control("<|endoftext|>");
    v.im_start = control("<|im_start|>");
    v.im_end = control("<|im_end|>");
    return v;
}

class Weights {
public:
    explicit Weights(std::uint32_t seed) : rng_(seed) {
        ggml_init_params params{};
        // Tensor data is allocated inside this context, so the 8 MiB must hold all the tensors,
        // and their values are gone once `ggml_free` runs.
        params.mem_size = 8u << 20;
        params.mem_buffer = nullptr;
        params.no_alloc = false;
        ctx_ = ggml_init(params);
    }
    ~Weights() { ggml_free(ctx_); }

    // All draws come from one generator, so the weights depend on the order of calls; an added
    // draw changes every later tensor for the same seed.
    std::vector<float> random(std::size_t n, float scale) {
        std::normal_distribution<float> dist(0.0f, scale);
        std::vector<float> out(n);
        for (float& x : out) x = dist(rng_);
        return out;
    }

    // `values` must hold `rows` times `cols` floats, one row after another. The floats are
    // quantised straight into the tensor, so the caller's vector may go away afterwards.
    ggml_tensor* q4k(const std::string& name, int cols, int rows,
                     const std::vector<float>& values) {
        ggml_tensor* t = ggml_new_tensor_2d(ctx_, GGML_TYPE_Q4_K, cols, rows);
        ggml_quantize_chunk(GGML_TYPE_Q4_K, values.data(), t->data, 0, rows, cols, nullptr);
        ggml_set_name(t, name.c_str());
        return t;
    }

    ggml_tensor* ones(const std::string& name, int n) {
        ggml_tensor* t = ggml_new_tensor_1d(ctx_, GGML_TYPE_F32, n);
        float* data = static_cast<float*>(t->data);
        for (int i = 0; i < n; ++i) data[i] = 1.0f;
        ggml_set_name(t, name.c_str());
        return t;
    }

private:
    std::mt19937 rng_;
    ggml_context* ctx_;
};

}  // namespace

std::string write_tiny_model(const std::string& path, const TinyModel& model) {
    const Vocab vocab = make_vocab();
    const int n_vocab = static_cast<int>(vocab.tokens.size());
    std::unique_ptr<gguf_context, decltype(&gguf_free)> gguf(gguf_init_empty(), gguf_free);
    gguf_context* g = gguf.get();

    gguf_set_val_str(g, "general.architecture", "llama");
    gguf_set_val_str(g, "general.name", model.parrot ? "tiny parrot" : "tiny");
    gguf_set_val_u32(g, "llama.context_length", 4096);
    gguf_set_val_u32(g, "llama.embedding_length", n_embd);
    gguf_set_val_u32(g, "llama.block_count", n_layer);
    gguf_set_val_u32(g, "llama.feed_forward_length", n_ff);
    gguf_set_val_u32(g, "llama.attention.head_count", n_head);
    gguf_set_val_u32(g, "llama.attention.head_count_kv", n_head);
    gguf_set_val_u32(g, "llama.rope.dimension_count", n_embd / n_head);
    gguf_set_val_f32(g, "llama.attention.layer_norm_rms_epsilon", 1e-5f);
    gguf_set_val_u32(g, "llama.vocab_size", n_vocab);

    std::vector<const char*> tokens, merges;
    for (const auto& t : vocab.tokens) tokens.push_back(t.c_str());
    for (const auto& m : vocab.merges) merges.push_back(m.c_str());
    gguf_set_val_str(g, "tokenizer.ggml.model", "gpt2");
    gguf_set_val_str(g, "tokenizer.ggml.pre", "gpt-2");
    gguf_set_arr_str(g, "tokenizer.ggml.tokens", tokens.data(), tokens.size());
    gguf_set_arr_data(g, "tokenizer.ggml.token_type", GGUF_TYPE_INT32, vocab.types.data(),
                      vocab.types.size());
    gguf_set_arr_str(g, "tokenizer.ggml.merges", merges.data(), merges.size());
    gguf_set_val_u32(g, "tokenizer.ggml.bos_token_id", vocab.end_of_text);
    // The parrot's chain ends in this same token, which is what makes generation stop after the
    // last byte.
    gguf_set_val_u32(g, "tokenizer.ggml.eos_token_id", vocab.im_end);
    gguf_set_val_bool(g, "tokenizer.ggml.add_bos_token", false);
    if (model.chat_template) {
        gguf_set_val_str(g, "tokenizer.chat_template",
                         "{% for message in messages %}<|im_start|>{{ message['role'] }}\n"
                         "{{ message['content'] }}<|im_end|>\n{% endfor %}"
                         "{% if add_generation_prompt %}<|im_start|>assistant\n{% endif %}");
    }

    Weights w(model.weight_seed);
    const std::size_t square = static_cast<std::size_t>(n_embd) * n_embd;
    std::vector<float> embeddings, output;
    std::vector<float> zeros(square, 0.0f);
    if (!model.parrot) {
        embeddings = w.random(static_cast<std::size_t>(n_vocab) * n_embd, 1.0f);
        output = w.random(static_cast<std::size_t>(n_vocab) * n_embd, 0.15f);
    } else {
        // The layers add nothing to the residual stream, so the last position holds its own
        // token's embedding; each chain token gets its own direction, and the output row of
        // the token that follows it points the same way.
        const std::string chain = "\n" + *model.parrot;
        // Each chain byte takes a column of its own and the last column is kept for all other
        // tokens, so at most 255 bytes fit. The leading line feed is one of them, leaving 254 for
        // the answer.
        if (chain.size() >= n_embd) return "the parrot's answer is too long";
        embeddings.assign(static_cast<std::size_t>(n_vocab) * n_embd, 0.0f);
        output.assign(static_cast<std::size_t>(n_vocab) * n_embd, 0.0f);
        // Tokens outside the chain share the last column, which no output row reads, so they
        // favour no successor.
        for (int t = 0; t < n_vocab; ++t)
            embeddings[static_cast<std::size_t>(t) * n_embd + n_embd - 1] = 1.0f;
        std::vector<bool> used(256, false);
        for (std::size_t k = 0; k < chain.size(); ++k) {
            const auto byte = static_cast<unsigned char>(chain[k]);
            // A byte has a single embedding row and so can lead to only one successor. The line
            // feed is already taken, as it ends the chat template's prompt and starts the chain.
            if (used[byte]) return "the parrot's answer repeats a byte or holds a line feed";
            used[byte] = true;
            float* e = &embeddings[static_cast<std::size_t>(byte) * n_embd];
            std::fill(e, e + n_embd, 0.0f);
            e[k] = 1.0f;
            const int next =
                k + 1 < chain.size() ? static_cast<unsigned char>(chain[k + 1]) : vocab.im_end;
            // For "hi", the line feed gets column 0 and points to h, h gets column 1 and points to
            // i, and i gets column 2 and points to the end token. Normalising a row with a single
            // 1 among 256 values scales it to about 16, so the successor's logit is about 32
            // against about 0 for the rest, and sampling practically always picks it.
            output[static_cast<std::size_t>(next) * n_embd + k] = 2.0f;
        }
    }
    gguf_add_tensor(g, w.q4k("token_embd.weight", n_embd, n_vocab, embeddings));
    gguf_add_tensor(g, w.ones("output_norm.weight", n_embd));
    gguf_add_tensor(g, w.q4k("output.weight", n_embd, n_vocab, output));
    for (int i = 0; i < n_layer; ++i) {
        const std::string blk = "blk." + std::to_string(i) + ".";
        // Attention and feed-forward reach the residual stream only through `attn_output` and
        // `ffn_down`. Zeroing these two silences a layer, so its other weights can stay random.
        const bool silent = model.parrot.has_value();
        gguf_add_tensor(g, w.ones(blk + "attn_norm.weight", n_embd));
        gguf_add_tensor(g, w.q4k(blk + "attn_q.weight", n_embd, n_embd, w.random(square, 0.1f)));
        gguf_add_tensor(g, w.q4k(blk + "attn_k.weight", n_embd, n_embd, w.random(square, 0.1f)));
        gguf_add_tensor(g, w.q4k(blk + "attn_v.weight", n_embd, n_embd, w.random(square, 0.1f)));
        gguf_add_tensor(g, w.q4k(blk + "attn_output.weight", n_embd, n_embd,
                                 silent ? zeros : w.random(square, 0.05f)));
        gguf_add_tensor(g, w.ones(blk + "ffn_norm.weight", n_embd));
        gguf_add_tensor(g, w.q4k(blk + "ffn_gate.weight", n_embd, n_ff, w.random(square, 0.1f)));
        gguf_add_tensor(g, w.q4k(blk + "ffn_up.weight", n_embd, n_ff, w.random(square, 0.1f)));
        gguf_add_tensor(g, w.q4k(blk + "ffn_down.weight", n_ff, n_embd,
                                 silent ? zeros : w.random(square, 0.05f)));
    }
    // `false` asks for the tensor data along with the metadata. The data is read from the memory
    // of `w`, which is still alive here.
    if (!gguf_write_to_file(g, path.c_str(), false)) return "couldn't write " + path;
    return {};
}

}  // namespace tavelin::writer::fixture
