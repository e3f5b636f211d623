#pragma once
// Speech and voice models made at test time: tiny, with random or hand-set weights, in the
// ggml layouts the library loads. Nothing is downloaded.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavelin::test {

class GgmlWriter {
public:
    void i32(std::int32_t v) { raw(&v, 4); }
    void f32(float v) { raw(&v, 4); }
    void bytes(const std::string& s) { raw(s.data(), s.size()); }
    void raw(const void* p, size_t n) {
        auto* b = static_cast<const std::uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    // One tensor: dims as ggml counts them (fastest first), values row-major.
    void tensor(const std::string& name, std::vector<std::int32_t> dims,
                const std::vector<float>& values, bool half) {
        i32(static_cast<std::int32_t>(dims.size()));
        i32(static_cast<std::int32_t>(name.size()));
        i32(half ? 1 : 0);
        for (auto d : dims) i32(d);
        bytes(name);
        for (float v : values) {
            if (half) {
                std::uint16_t h = to_half(v);
                raw(&h, 2);
            } else {
                f32(v);
            }
        }
    }
    static std::uint16_t to_half(float f) {
        std::uint32_t x;
        std::memcpy(&x, &f, 4);
        std::uint32_t sign = (x >> 16) & 0x8000;
        std::int32_t exp = static_cast<std::int32_t>((x >> 23) & 0xFF) - 127 + 15;
        std::uint32_t mant = x & 0x7FFFFF;
        if (exp <= 0) return static_cast<std::uint16_t>(sign);  // tiny values become zero
        if (exp >= 31) return static_cast<std::uint16_t>(sign | 0x7C00);
        std::uint32_t h = sign | (static_cast<std::uint32_t>(exp) << 10) | (mant >> 13);
        if (mant & 0x1000) ++h;  // round half up; good enough for test weights
        return static_cast<std::uint16_t>(h);
    }
    std::vector<std::uint8_t> out;
};

enum class TinyWhisper {
    random,  // random weights: some text, assert only its structure
    eot,     // one word, then the end: one word per part
    parrot,  // the same word eight times in a row
};

inline constexpr const char* kEotWord = "word";
inline constexpr const char* kParrotWord = "hello";

// The hand-set kinds are heard as German when no language is given.
inline constexpr const char* kHeardLanguage = "de";

// A whisper model of 51,865 tokens (99 languages), 1,500 audio positions, a state of 64,
// `audio_layers` encoder blocks and a text context of 64: about 8 MB with one block. The two
// hand-set kinds zero every decoder block, so the next token depends only on the position: a
// position embedding pointing at one token's embedding makes that token win there.
// With `tempt_past_languages`, the token after the 99th language (which the library's table
// calls "yue") scores highest of all when the language is detected. `heard_language` is the
// library's number of the language the hand-set kinds are heard as (2: German).
inline std::vector<std::uint8_t> tiny_whisper_model(TinyWhisper kind,
                                                    bool tempt_past_languages = false,
                                                    int heard_language = 2,
                                                    int audio_layers = 1) {
    constexpr int n_vocab = 51865, n_audio_ctx = 1500, S = 64, n_text_ctx = 64, n_mels = 80;
    constexpr int token_eot = 50257, token_beg = 50364;
    constexpr int word_id = 1000;
    const bool hand = kind != TinyWhisper::random;
    std::uint32_t seed = 12345;
    auto rnd = [&](float scale) {
        seed = seed * 1664525u + 1013904223u;
        return (static_cast<float>(seed >> 8) / 16777216.0f * 2.0f - 1.0f) * scale;
    };
    auto filled = [&](size_t n, float scale) {
        std::vector<float> v(n);
        for (auto& x : v) x = rnd(scale);
        return v;
    };
    auto zeros = [](size_t n) { return std::vector<float>(n, 0.0f); };
    auto ones = [](size_t n) { return std::vector<float>(n, 1.0f); };

    GgmlWriter w;
    w.i32(0x67676d6c);
    audio_layers = std::max(audio_layers, 1);
    for (int v : {n_vocab, n_audio_ctx, S, 1, audio_layers, n_text_ctx, S, 1, 1, n_mels, 1})
        w.i32(v);
    w.i32(n_mels);
    w.i32(201);
    for (float v : filled(n_mels * 201, 0.05f)) w.f32(std::fabs(v));
    w.i32(token_eot);
    for (int i = 0; i < token_eot; ++i) {
        std::string text = i == 220 ? " " : " w" + std::to_string(i);
        if (i == word_id)
            text = std::string(" ") + (kind == TinyWhisper::parrot ? kParrotWord : kEotWord);
        w.i32(static_cast<std::int32_t>(text.size()));
        w.bytes(text);
    }

    auto block = [&](const std::string& p, bool cross, bool zero) {
        auto mat = [&](size_t n) { return zero ? zeros(n) : filled(n, 0.1f); };
        auto vec = [&](size_t n) { return zero ? zeros(n) : filled(n, 0.02f); };
        w.tensor(p + "mlp_ln.weight", {S}, ones(S), false);
        w.tensor(p + "mlp_ln.bias", {S}, zeros(S), false);
        w.tensor(p + "mlp.0.weight", {S, 4 * S}, mat(4 * S * S), true);
        w.tensor(p + "mlp.0.bias", {4 * S}, vec(4 * S), false);
        w.tensor(p + "mlp.2.weight", {4 * S, S}, mat(4 * S * S), true);
        w.tensor(p + "mlp.2.bias", {S}, vec(S), false);
        std::vector<std::string> attns = {"attn"};
        if (cross) attns.push_back("cross_attn");
        for (const auto& a : attns) {
            w.tensor(p + a + "_ln.weight", {S}, ones(S), false);
            w.tensor(p + a + "_ln.bias", {S}, zeros(S), false);
            w.tensor(p + a + ".query.weight", {S, S}, mat(S * S), true);
            w.tensor(p + a + ".query.bias", {S}, vec(S), false);
            w.tensor(p + a + ".key.weight", {S, S}, mat(S * S), true);
            w.tensor(p + a + ".value.weight", {S, S}, mat(S * S), true);
            w.tensor(p + a + ".value.bias", {S}, vec(S), false);
            w.tensor(p + a + ".out.weight", {S, S}, mat(S * S), true);
            w.tensor(p + a + ".out.bias", {S}, vec(S), false);
        }
    };

    w.tensor("encoder.positional_embedding", {S, n_audio_ctx}, filled(S * n_audio_ctx, 0.1f),
             false);
    w.tensor("encoder.conv1.weight", {3, n_mels, S}, filled(3 * n_mels * S, 0.1f), true);
    w.tensor("encoder.conv1.bias", {1, S}, zeros(S), false);
    w.tensor("encoder.conv2.weight", {3, S, S}, filled(3 * S * S, 0.1f), true);
    w.tensor("encoder.conv2.bias", {1, S}, zeros(S), false);
    w.tensor("encoder.ln_post.weight", {S}, ones(S), false);
    w.tensor("encoder.ln_post.bias", {S}, zeros(S), false);
    for (int i = 0; i < audio_layers; ++i)
        block("encoder.blocks." + std::to_string(i) + ".", false, false);

    // Directions of the residual stream: the first timestamp, the word, the closing
    // timestamp, the end.
    enum { kFirstTs = 0, kWord = 1, kLastTs = 2, kEnd = 3 };
    const int copies = kind == TinyWhisper::parrot ? 8 : 1;
    std::vector<float> pe = filled(S * n_text_ctx, 0.1f);
    std::vector<float> te = filled(static_cast<size_t>(S) * n_vocab, 0.1f);
    if (hand) {
        std::fill(pe.begin(), pe.end(), 0.0f);
        std::fill(te.begin(), te.end(), 0.0f);
        // The prompt is sot, language, task (positions 0-2); then come the first timestamp
        // (3), the word's copies, the closing timestamp and the end.
        for (int p = 0; p < n_text_ctx; ++p) {
            int dir = p < 2             ? kWord
                      : p == 2          ? kFirstTs
                      : p < 3 + copies  ? kWord
                      : p == 3 + copies ? kLastTs
                                        : kEnd;
            pe[static_cast<size_t>(p) * S + dir] = 100.0f;
        }
        te[static_cast<size_t>(token_beg + 1) * S + kFirstTs] = 10.0f;
        te[static_cast<size_t>(word_id) * S + kWord] = 10.0f;
        te[static_cast<size_t>(token_beg + 1500) * S + kLastTs] = 10.0f;
        te[static_cast<size_t>(token_eot) * S + kEnd] = 10.0f;
        // Language detection reads the first position, which points at the word: a little
        // of that direction makes that language (German unless asked) the one heard.
        te[static_cast<size_t>(token_eot + 1 + 1 + heard_language) * S + kWord] = 1.0f;
        if (tempt_past_languages)
            te[static_cast<size_t>(token_eot + 1 + 1 + 99) * S + kWord] = 2.0f;
    }
    w.tensor("decoder.positional_embedding", {S, n_text_ctx}, pe, false);
    w.tensor("decoder.token_embedding.weight", {S, n_vocab}, te, true);
    w.tensor("decoder.ln.weight", {S}, ones(S), false);
    w.tensor("decoder.ln.bias", {S}, zeros(S), false);
    block("decoder.blocks.0.", true, hand);
    return w.out;
}

// A voice model in the library's layout whose hand-set weights answer "speech" wherever the
// sound is loud: the mean absolute sample of the window's start, past about 0.008.
inline std::vector<std::uint8_t> loud_voice_model() {
    GgmlWriter w;
    w.i32(0x67676d6c);
    w.i32(10);
    w.bytes("silero-16k");
    for (int v :
         {5, 1, 2, 512, 64, 4, 129, 128, 3, 128, 64, 3, 64, 64, 3, 64, 128, 3, 128, 128, 128, 1})
        w.i32(v);
    auto conv = [&](int i, int in, int out, float bias0) {
        std::vector<float> weight(static_cast<size_t>(out) * in * 3, 0.0f);
        if (i == 0)
            for (int c = 0; c < in; ++c) weight[static_cast<size_t>(c) * 3 + 1] = 1.0f;
        else
            weight[1] = 1.0f;  // channel 0 passes through the centre tap
        std::vector<float> bias(static_cast<size_t>(out), 0.0f);
        bias[0] = bias0;
        std::string p = "_model.encoder." + std::to_string(i) + ".reparam_conv.";
        w.tensor(p + "weight", {3, in, out}, weight, true);
        w.tensor(p + "bias", {out}, bias, false);
    };
    conv(0, 129, 128, -1.0f);
    conv(1, 128, 64, 0.0f);
    conv(2, 64, 64, 0.0f);
    conv(3, 64, 128, 0.0f);
    // Gates in the order input, forget, cell, output: no memory, the cell follows channel 0.
    std::vector<float> ih(512 * 128, 0.0f), hh(512 * 128, 0.0f), bih(512, 0.0f), bhh(512, 0.0f);
    ih[256 * 128] = 1.0f;
    for (int r = 0; r < 128; ++r) {
        bih[r] = 20.0f;
        bih[128 + r] = -20.0f;
        bih[384 + r] = 20.0f;
    }
    w.tensor("_model.decoder.rnn.weight_ih", {128, 512}, ih, false);
    w.tensor("_model.decoder.rnn.weight_hh", {128, 512}, hh, false);
    w.tensor("_model.decoder.rnn.bias_ih", {512}, bih, false);
    w.tensor("_model.decoder.rnn.bias_hh", {512}, bhh, false);
    std::vector<float> final_w(128, 0.0f);
    final_w[0] = 40.0f;
    w.tensor("_model.decoder.decoder.2.weight", {128}, final_w, true);
    w.tensor("_model.decoder.decoder.2.bias", {}, {-15.0f}, false);
    // The spectrum stage's real channels pick single samples, so magnitudes are |sample|.
    std::vector<float> basis(258 * 256, 0.0f);
    for (int c = 0; c < 129; ++c) basis[static_cast<size_t>(c) * 256 + (c * 255) / 128] = 1.0f;
    w.tensor("_model.stft.forward_basis_buffer", {256, 1, 258}, basis, true);
    return w.out;
}

inline std::filesystem::path write_model(const std::filesystem::path& file,
                                         const std::vector<std::uint8_t>& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file;
}

// 16 kHz mono sounds.
inline std::vector<float> silence(double seconds) {
    return std::vector<float>(static_cast<size_t>(seconds * 16000), 0.0f);
}

inline void add_tone(std::vector<float>& sound, double from, double to, float amplitude,
                     double hz = 440.0) {
    for (size_t i = static_cast<size_t>(from * 16000);
         i < static_cast<size_t>(to * 16000) && i < sound.size(); ++i)
        sound[i] += amplitude * static_cast<float>(std::sin(2 * M_PI * hz * i / 16000.0));
}

}  // namespace tavelin::test
