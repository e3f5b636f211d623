#pragma once
// Numbers as the controls and notes write them.
#include <charconv>
#include <cstdio>
#include <string>

namespace tavelin::app {

// With a fixed count of decimals: fixed_text(1.5, 2) is "1.50".
inline std::string fixed_text(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

// The shortest decimal form that reads back as the value: "0.25", "1".
inline std::string shortest_text(double value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

}  // namespace tavelin::app
