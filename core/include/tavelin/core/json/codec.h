/*
 * Turns C++ values into JSON events and back, choosing the rule for a type at compile time. Each
 * codec pairs a read that pulls from a Source with a write that pushes to a Sink, and the
 * container codecs call the codec of their element type, so nested types need no code of their
 * own. An error is handed up as soon as it occurs. A container read that fails midway leaves its
 * output partly filled, so callers must look at the Status before using the value.
 */
#pragma once
// How one C++ type is read from a Source and written to a Sink. Specialise Codec<T> for a
// type whose JSON is not one of these (see record.h for records and enumerations):
//
//   template <> struct json::Codec<Aspect> {
//       static json::Status read(json::Source& in, Aspect& out);
//       static void write(json::Sink& out, const Aspect& value);
//   };
#include <array>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/json/source.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::core::json {

// Declared but not defined, so using a type without a codec stops the build rather than failing at
// run time.
template <class T, class Enable = void>
struct Codec;

template <class T>
Status read_value(Source& in, T& out) {
    return Codec<T>::read(in, out);
}

template <class T>
void write_value(Sink& out, const T& value) {
    Codec<T>::write(out, value);
}

template <>
struct Codec<bool> {
    static Status read(Source& in, bool& out) {
        auto b = in.read_bool();
        if (!b) return std::unexpected(b.error());
        out = *b;
        return {};
    }
    static void write(Sink& out, bool value) { out.boolean(value); }
};

// The type names of the messages.
template <class T>
constexpr std::string_view number_name() {
    // The name is what a reader sees after "expected" in an error. "number" is left for arithmetic
    // types that match none of these aliases, such as long long where std::int64_t is long.
    if constexpr (std::same_as<T, std::uint8_t>) return "u8";
    if constexpr (std::same_as<T, std::uint16_t>) return "u16";
    if constexpr (std::same_as<T, std::uint32_t>) return "u32";
    if constexpr (std::same_as<T, std::uint64_t>) return "u64";
    if constexpr (std::same_as<T, std::int8_t>) return "i8";
    if constexpr (std::same_as<T, std::int16_t>) return "i16";
    if constexpr (std::same_as<T, std::int32_t>) return "i32";
    if constexpr (std::same_as<T, std::int64_t>) return "i64";
    if constexpr (std::same_as<T, float>) return "f32";
    if constexpr (std::same_as<T, double>) return "f64";
    return "number";
}

template <class T>
requires std::integral<T> &&(!std::same_as<T, bool>)struct Codec<T> {
    static Status read(Source& in, T& out) {
        // Peeking first lets the error name the wanted type, such as u8, before anything is
        // consumed.
        auto kind = in.peek();
        if (!kind) return std::unexpected(kind.error());
        if (*kind != Kind::Number) return std::unexpected(in.invalid_type(number_name<T>()));
        auto n = in.read_number();
        if (!n) return std::unexpected(n.error());
        using L = std::numeric_limits<T>;
        switch (n->type) {
            // A number held as floating point is refused even when its value is whole; nothing is
            // rounded or truncated.
            case Number::Type::F64:
                return std::unexpected(in.error("invalid type: " + describe_number(*n) +
                                                ", expected " + std::string(number_name<T>())));
            case Number::Type::U64:
                // The comparison is made in 64 bits before narrowing. For u8, 300 exceeds 255, so
                // the break leads to the invalid value error below and out keeps its old value.
                if (n->u > static_cast<std::uint64_t>(L::max())) break;
                out = static_cast<T>(n->u);
                return {};
            case Number::Type::I64:
                // Only the lower bound is tested, which relies on numbers from zero up arriving as
                // U64. For i8, -129 is below -128 and is refused; an unsigned target refuses
                // whatever arrives as I64.
                if constexpr (std::is_signed_v<T>) {
                    if (n->i < static_cast<std::int64_t>(L::min())) break;
                    out = static_cast<T>(n->i);
                    return {};
                }
                break;
        }
        return std::unexpected(in.error(invalid_value(describe_number(*n), number_name<T>())));
    }
    static void write(Sink& out, T value) {
        if constexpr (std::is_signed_v<T>)
            out.i64(value);
        else
            out.u64(value);
    }
};

template <class T>
requires std::floating_point<T>
struct Codec<T> {
    // Integers are accepted as well as floating point numbers, but null is not: only an optional
    // field can take it.
    static Status read(Source& in, T& out) {
        auto kind = in.peek();
        if (!kind) return std::unexpected(kind.error());
        if (*kind != Kind::Number) return std::unexpected(in.invalid_type(number_name<T>()));
        auto n = in.read_number();
        if (!n) return std::unexpected(n.error());
        // A double beyond the float range becomes infinity (IEEE conversion).
        out = static_cast<T>(n->as_double());
        return {};
    }
    // Goes through f64_field and not f64, because that is the call FiniteCheck overrides to find
    // values that would be written as null.
    static void write(Sink& out, T value) { out.f64_field(static_cast<double>(value)); }
};

template <>
struct Codec<std::string> {
    static Status read(Source& in, std::string& out) { return in.read_string(out); }
    static void write(Sink& out, const std::string& value) { out.string(value); }
};

template <>
struct Codec<Json> {
    static Status read(Source& in, Json& out) {
        auto v = in.read_json();
        if (!v) return std::unexpected(v.error());
        out = std::move(*v);
        return {};
    }
    // Handed over as one value, so a PathSink counts it once and does not look at the numbers
    // inside.
    static void write(Sink& out, const Json& value) { out.value(value); }
};

template <class T>
struct Codec<std::optional<T>> {
    // Null is taken here, before the inner codec sees it, so a nested optional reads null as an
    // empty outer one.
    static Status read(Source& in, std::optional<T>& out) {
        auto kind = in.peek();
        if (!kind) return std::unexpected(kind.error());
        if (*kind == Kind::Null) {
            out.reset();
            return in.read_null();
        }
        // Read into a local first, so a failed read leaves out as it was. T must be default
        // constructible.
        T value{};
        if (auto s = Codec<T>::read(in, value); !s) return s;
        out = std::move(value);
        return {};
    }
    static void write(Sink& out, const std::optional<T>& value) {
        if (value)
            Codec<T>::write(out, *value);
        else
            out.null();
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static Status read(Source& in, std::vector<T>& out) {
        auto kind = in.peek();
        if (!kind) return std::unexpected(kind.error());
        if (*kind != Kind::Array) return std::unexpected(in.invalid_type("a sequence"));
        if (auto s = in.begin_array(); !s) return s;
        out.clear();
        // The size is only a hint for reserving; the loop ends when next_element reports no more.
        if (auto size = in.container_size()) out.reserve(*size);
        for (;;) {
            auto more = in.next_element();
            if (!more) return std::unexpected(more.error());
            if (!*more) return {};
            // The element is built in place and then filled. This needs back() to give a real T&,
            // so std::vector<bool> can't be read here.
            out.emplace_back();
            if (auto s = Codec<T>::read(in, out.back()); !s) return s;
        }
    }
    static void write(Sink& out, const std::vector<T>& value) {
        out.begin_array();
        for (const auto& e : value) Codec<T>::write(out, e);
        out.end_array();
    }
};

// A fixed number of values (a pair, a colour triple).
template <class T, std::size_t K>
struct Codec<std::array<T, K>> {
    static Status read(Source& in, std::array<T, K>& out) {
        auto kind = in.peek();
        if (!kind) return std::unexpected(kind.error());
        if (*kind != Kind::Array)
            return std::unexpected(in.invalid_type("an array of length " + std::to_string(K)));
        if (auto s = in.begin_array(); !s) return s;
        const auto size = in.container_size();
        for (std::size_t i = 0; i < K; ++i) {
            auto more = in.next_element();
            if (!more) return std::unexpected(more.error());
            // Here i is the number of elements already read: [1] read as a pair reports length 1.
            if (!*more)
                return std::unexpected(
                    in.error(invalid_length(i, "an array of length " + std::to_string(K))));
            if (auto s = Codec<T>::read(in, out[i]); !s) return s;
        }
        // Asked once more after the last slot, since a longer array would otherwise pass
        // unnoticed. With K = 2, the third element of [1,2,3] is caught here.
        auto more = in.next_element();
        if (!more) return std::unexpected(more.error());
        if (*more) {
            // Text reports the surplus at the next element. Other origins report the full length,
            // so they must supply container_size.
            if (in.origin() == Origin::Text)
                return std::unexpected(in.error_next("trailing characters"));
            return std::unexpected(in.error(invalid_length(*size, "fewer elements in array")));
        }
        return {};
    }
    static void write(Sink& out, const std::array<T, K>& value) {
        out.begin_array();
        for (const auto& e : value) Codec<T>::write(out, e);
        out.end_array();
    }
};

// Maps ordered by key, written in byte order of their keys. A key given twice in text keeps
// the later value, as in a Json object.
template <class T>
struct Codec<std::map<std::string, T>> {
    static Status read(Source& in, std::map<std::string, T>& out) {
        auto kind = in.peek();
        if (!kind) return std::unexpected(kind.error());
        if (*kind != Kind::Object) return std::unexpected(in.invalid_type("a map"));
        if (auto s = in.begin_object(); !s) return s;
        out.clear();
        for (;;) {
            auto key = in.next_key();
            if (!key) return std::unexpected(key.error());
            if (!*key) return {};
            auto [it, fresh] = out.try_emplace(std::string(**key));
            // A repeated key starts again from an empty value, because the codec of T may not
            // overwrite everything. Without this, parts of the earlier value could survive in the
            // later one.
            if (!fresh) it->second = T{};
            if (auto s = Codec<T>::read(in, it->second); !s) return s;
        }
    }
    static void write(Sink& out, const std::map<std::string, T>& value) {
        out.begin_object();
        for (const auto& [k, v] : value) {
            out.key(k);
            Codec<T>::write(out, v);
        }
        out.end_object();
    }
};

}  // namespace tavelin::core::json
