/*
 * Finds the first text that is not valid UTF-8 while a record is being walked, and words the
 * message that names its place. Utf8Check relies on the path its base class tracks, so the order
 * of calls matters.
 */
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
    // Later bad texts must not replace the first place found.
    if (found_) return;
    found_ = true;
    first_bad_ = path();
}

void Utf8Check::string(std::string_view text) {
    // The path is taken before done_value moves past this value.
    if (!json::is_valid_utf8(text)) found();
    done_value();
}

void Utf8Check::key(std::string_view key) {
    // The base goes first so that the path already includes this key.
    json::PathSink::key(key);
    if (!json::is_valid_utf8(key)) found();
}

void Utf8Check::value(const Json& value) {
    // A fault deep inside is reported at this value's path, not at the nested one.
    if (!valid_everywhere(value)) found();
    done_value();
}

std::string not_utf8_message(std::string_view where) {
    if (where.empty()) return "The text is not valid UTF-8, so it was not written.";
    return "The text at " + std::string(where) + " is not valid UTF-8, so it was not written.";
}

}  // namespace tavelin::core
