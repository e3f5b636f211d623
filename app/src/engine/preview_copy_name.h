#pragma once
// The names of preview copies: a finished copy is 16 hexadecimal digits and ".mp4"; one still
// being written is the same digits, ".", the process id, "-", a counter and ".part.mp4". Any
// other name in the folder belongs to the user and is never touched.
#include <string_view>

namespace tavelin::app {

enum class PreviewCopyKind { Finished, Unfinished, None };

namespace detail {

inline bool all_of(std::string_view text, bool (*accept)(char)) {
    for (char c : text) {
        if (!accept(c)) return false;
    }
    return true;
}

inline bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline bool is_decimal_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace detail

inline PreviewCopyKind preview_copy_file_kind(std::string_view name) {
    constexpr std::size_t digits = 16;
    if (name.size() < digits || !detail::all_of(name.substr(0, digits), detail::is_hex_digit))
        return PreviewCopyKind::None;
    const std::string_view rest = name.substr(digits);
    if (rest == ".mp4") return PreviewCopyKind::Finished;
    constexpr std::string_view part = ".part.mp4";
    if (rest.size() <= part.size() || rest[0] != '.' || !rest.ends_with(part))
        return PreviewCopyKind::None;
    const std::string_view middle = rest.substr(1, rest.size() - 1 - part.size());
    const std::size_t dash = middle.find('-');
    if (dash == std::string_view::npos) return PreviewCopyKind::None;
    const std::string_view pid = middle.substr(0, dash);
    const std::string_view counter = middle.substr(dash + 1);
    if (pid.empty() || counter.empty() || !detail::all_of(pid, detail::is_decimal_digit) ||
        !detail::all_of(counter, detail::is_decimal_digit))
        return PreviewCopyKind::None;
    return PreviewCopyKind::Unfinished;
}

inline bool is_preview_copy_name(std::string_view name) {
    return preview_copy_file_kind(name) != PreviewCopyKind::None;
}

}  // namespace tavelin::app
