#include "tavelin/core/json/finite_check.h"

#include <cmath>

namespace tavelin::core::json {

void FiniteCheck::done_value() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
}

void FiniteCheck::begin_object() {
    levels_.push_back({false, 0, {}});
}

void FiniteCheck::key(std::string_view key) {
    levels_.back().key.assign(key);
}

void FiniteCheck::end_object() {
    levels_.pop_back();
    done_value();
}

void FiniteCheck::begin_array() {
    levels_.push_back({true, 0, {}});
}

void FiniteCheck::end_array() {
    levels_.pop_back();
    done_value();
}

void FiniteCheck::f64_field(double value) {
    if (!found_ && !std::isfinite(value)) {
        found_ = true;
        first_bad_ = path();
    }
    done_value();
}

std::string FiniteCheck::path() const {
    std::string out;
    for (const auto& level : levels_) {
        if (!out.empty()) out += '.';
        out += level.array ? std::to_string(level.index) : level.key;
    }
    return out.empty() ? "the top level" : out;
}

}  // namespace tavelin::core::json
