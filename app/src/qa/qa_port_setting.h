#pragma once
// Whether the automation port is on, and at which port: read once from BREVEL_QA_PORT.
#include <cstdint>
#include <optional>
#include <string_view>

namespace tavelin::app {

// A decimal number from 0 to 65535 with at most one leading "+"; anything else is off.
std::optional<uint16_t> parse_qa_port(std::optional<std::string_view> value);

// Worked out at the first call and fixed for the process; switches the element tags on when
// the port is on.
std::optional<uint16_t> qa_port();

}  // namespace tavelin::app
