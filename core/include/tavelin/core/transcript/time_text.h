#pragma once
// Times typed or read as text: "83.5", "1:23.5", "1:02:03".
#include <optional>
#include <string_view>

namespace tavelin::core {

// Seconds, or none unless every part is a finite number.
std::optional<double> parse_timestamp(std::string_view text);

}  // namespace tavelin::core
