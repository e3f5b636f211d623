#include "tavelin/core/records/file_text.h"

#include "tavelin/core/json/writer.h"

namespace tavelin::core {

namespace {

bool valid_everywhere(const Json& value) {
    if (value.is_string()) return json::is_valid_utf8(value.get_ref<const std::string&>());
    if (value.is_array()) {
        for (const auto& e : value)
            if (!valid_everywhere(e)) return false;
    } else if (value.is_object()) {
        for (const auto& [k, v] : value.items())
            if (!json::is_valid_utf8(k) || !valid_everywhere(v)) return false;
    }
    return true;
}

}  // namespace

void Utf8Check::found() {
    if (found_) return;
    found_ = true;
    for (const auto& l : levels_) {
        if (!first_bad_.empty()) first_bad_ += '.';
        first_bad_ += l.array ? std::to_string(l.index) : json::repair_utf8(l.key);
    }
}

void Utf8Check::done_value() {
    if (!levels_.empty() && levels_.back().array) ++levels_.back().index;
}

void Utf8Check::string(std::string_view text) {
    if (!json::is_valid_utf8(text)) found();
    done_value();
}

void Utf8Check::begin_object() {
    levels_.push_back({false, 0, {}});
}

void Utf8Check::key(std::string_view key) {
    levels_.back().key.assign(key);
    if (!json::is_valid_utf8(key)) found();
}

void Utf8Check::end_object() {
    levels_.pop_back();
    done_value();
}

void Utf8Check::begin_array() {
    levels_.push_back({true, 0, {}});
}

void Utf8Check::end_array() {
    levels_.pop_back();
    done_value();
}

void Utf8Check::value(const Json& value) {
    if (!valid_everywhere(value)) found();
    done_value();
}

std::string not_utf8_message(std::string_view where) {
    if (where.empty()) return "The text is not valid UTF-8, so it was not written.";
    return "The text at " + std::string(where) + " is not valid UTF-8, so it was not written.";
}

}  // namespace tavelin::core
