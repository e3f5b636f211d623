#pragma once
// What every target checks beyond the sanitizers: a property that fails stops the run the
// way a crash does, with the input saved.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tavelin/core/json/value.h"

namespace tavelin::fuzz {

[[noreturn]] inline void property_failed(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "property failed: %s\n%.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

inline void require(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) property_failed(what, detail);
}

// Equal and of the same kinds all the way down: Json's == takes 1 and 1.0 as equal and -0.0
// as 0.0, which would hide a writer that loses a number's kind or sign.
inline bool same_json(const core::Json& a, const core::Json& b) {
    if (a.type() != b.type()) return false;
    if (a.is_number_float()) {
        return std::bit_cast<std::uint64_t>(a.get<double>()) ==
               std::bit_cast<std::uint64_t>(b.get<double>());
    }
    if (a.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j) {
            if (i.key() != j.key() || !same_json(i.value(), j.value())) return false;
        }
        return true;
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (!same_json(a[i], b[i])) return false;
        }
        return true;
    }
    return a == b;
}

}  // namespace tavelin::fuzz
