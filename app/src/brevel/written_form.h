#pragma once
// A record's written form as a stream of tokens, for telling whether two values would be
// written alike without writing either as text.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "tavelin/core/json/writer.h"
#include "tavelin/core/project/project.h"

namespace tavelin::app::snapshot_parts {

// Sees a value's written form as a stream of tokens, numbers as their bits, laid end to end
// in a buffer that keeps its room between values: one small value after another costs no
// allocation. Each token starts with its tag and a text carries its length, so two streams
// are equal exactly when the written forms are.
class TokenSink final : public core::json::Sink {
public:
    void null() override { tag('n'); }
    void boolean(bool v) override { tag(v ? 't' : 'f'); }
    void u64(std::uint64_t v) override { word('u', v); }
    void i64(std::int64_t v) override { word('i', static_cast<std::uint64_t>(v)); }
    void f64(double v) override { word('d', std::bit_cast<std::uint64_t>(v)); }
    void f64_field(double v) override {
        if (!std::isfinite(v)) nonfinite_field = true;
        f64(v);
    }
    void string(std::string_view s) override { text('s', s); }
    void begin_object() override { tag('{'); }
    void key(std::string_view k) override { text('k', k); }
    void end_object() override { tag('}'); }
    void begin_array() override { tag('['); }
    void end_array() override { tag(']'); }
    // The same tokens the base class would send, without a virtual call for each: long
    // transcripts are mostly this.
    void value(const core::Json& v) override { json(v); }

    void clear() {
        size_ = 0;
        nonfinite_field = false;
    }
    std::string_view bytes() const { return {buf_.get(), size_}; }

    bool nonfinite_field = false;

private:
    char* room(std::size_t n) {
        if (size_ + n > capacity_) grow(n);
        char* at = buf_.get() + size_;
        size_ += n;
        return at;
    }
    [[gnu::noinline]] void grow(std::size_t n);

    // A short copy without a library call: most texts here are keys of a few letters.
    static void copy_short(char* to, const char* from, std::size_t n) {
        if (n >= 8 && n <= 16) {
            std::uint64_t a, b;
            std::memcpy(&a, from, 8);
            std::memcpy(&b, from + n - 8, 8);
            std::memcpy(to, &a, 8);
            std::memcpy(to + n - 8, &b, 8);
        } else if (n >= 4 && n < 8) {
            std::uint32_t a, b;
            std::memcpy(&a, from, 4);
            std::memcpy(&b, from + n - 4, 4);
            std::memcpy(to, &a, 4);
            std::memcpy(to + n - 4, &b, 4);
        } else if (n < 4) {
            for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
        } else {
            std::memcpy(to, from, n);
        }
    }
    void tag(char t) { *room(1) = t; }
    void word(char t, std::uint64_t bits) {
        char* at = room(1 + sizeof bits);
        at[0] = t;
        std::memcpy(at + 1, &bits, sizeof bits);
    }
    void text(char t, std::string_view s) {
        // Short texts (nearly every key and name) carry a one-byte length under their own
        // tag, so the stream stays prefix-free.
        if (s.size() < 256) {
            char* at = room(2 + s.size());
            at[0] = static_cast<char>(t | 0x80);
            at[1] = static_cast<char>(s.size());
            copy_short(at + 2, s.data(), s.size());
        } else {
            word(t, s.size());
            std::memcpy(room(s.size()), s.data(), s.size());
        }
    }
    void json(const core::Json& v);

    std::unique_ptr<char[]> buf_;
    std::size_t size_ = 0, capacity_ = 0;
};

// A 64-bit hash of a byte string (the XXH64 construction: four independent lanes over
// 32-byte stripes, so long streams hash at memory speed).
std::uint64_t hash_bytes(std::string_view bytes);

template <class T>
void write_tokens(TokenSink& sink, const T& value) {
    core::json::Codec<T>::write(sink, value);
}
inline void write_tokens(TokenSink& sink, const core::json::OpenKeys& keys) {
    sink.value(keys.entries());
}

// What the project's own fields write, for the live project and a snapshot's head alike.
template <class H>
void write_head(TokenSink& sink, const H& h) {
    sink.u64(h.schema_version);
    for (const auto* s : {&h.id, &h.name, &h.created_at, &h.updated_at}) sink.string(*s);
    sink.f64_field(h.cover_time);
    write_tokens(sink, h.settings);
    write_tokens(sink, h.markers);
    write_tokens(sink, h.extra);
}

// Whether two values write the same token stream.
template <class A, class B, class Write>
bool forms_equal(const A& a, const B& b, Write write) {
    thread_local TokenSink left, right;
    left.clear();
    right.clear();
    write(left, a);
    write(right, b);
    return left.bytes() == right.bytes();
}
template <class T>
bool bits_equal(const T& a, const T& b) {
    return forms_equal(a, b, [](TokenSink& sink, const T& v) { write_tokens(sink, v); });
}

}  // namespace tavelin::app::snapshot_parts
