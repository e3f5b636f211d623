#pragma once
// Reading what the user typed into the editor's small fields.
#include <optional>
#include <string>
#include <string_view>

namespace tavelin::app {

// A typed time in seconds: s, m:s, m:s:f or h:m:s:f (':' or ';' between), each piece a plain
// decimal of 0 or more, f counted in frames of fps; none for anything else.
std::optional<double> parse_typed_time(std::string_view text, double fps);
// Text without the Unicode white space at its ends.
std::string trim_white_space(std::string_view text);

}  // namespace tavelin::app
