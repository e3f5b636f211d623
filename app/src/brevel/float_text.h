#pragma once
// A 32-bit float written into JSON as the shortest text that reads back as that float (240.1,
// not 240.10000610351562).
#include <charconv>
#include <cstdlib>
#include <string>

namespace tavelin::app {

inline double shortest_double_of(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf - 1, value);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

}  // namespace tavelin::app
