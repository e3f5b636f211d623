/*
 * Turns each argument into text through the as_text overloads, then copies the pattern once from
 * left to right. Inserted text is not scanned again, so a "{}" inside an argument stays as it is.
 */
#pragma once
// Fills the "{}" places of a message in order (the compiler has no <format>).
#include <concepts>
#include <string>
#include <string_view>

namespace tavelin::writer {

namespace detail {
inline std::string as_text(std::string_view s) {
    return std::string(s);
}
inline std::string as_text(const char* s) {
    return s;
}
inline std::string as_text(const std::string& s) {
    return s;
}
template <std::integral T>
std::string as_text(T value) {
    return std::to_string(value);
}
}  // namespace detail

template <class... Args>
std::string fill(std::string_view pattern, const Args&... args) {
    // The extra empty string keeps the array from having zero elements when there are no
    // arguments.
    const std::string values[] = {detail::as_text(args)..., std::string()};
    std::string out;
    std::size_t next = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Places beyond the last argument stay as written: fill("{} of {}", 3) gives "3 of {}".
        if (pattern.compare(i, 2, "{}") == 0 && next < sizeof...(Args)) {
            out += values[next++];
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

}  // namespace tavelin::writer
