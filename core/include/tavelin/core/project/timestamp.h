#pragma once
// Timestamps of the form 2024-02-29T12:34:56.000Z (UTC, whole seconds) and the local time of
// day shown after a save.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tavelin::core {

std::string now_timestamp();
// The timestamp text of a number of seconds since 1970 (negative counts as 0).
std::string timestamp_from_seconds(std::int64_t seconds);
// Seconds since 1970 named by the first 19 bytes of a timestamp; none when unreadable.
std::optional<std::int64_t> parse_iso_timestamp(std::string_view text);
std::int64_t days_from_civil(std::int64_t year, std::uint32_t month, std::uint32_t day);
// Local (hour, minute), or UTC when the local conversion fails.
std::pair<std::uint32_t, std::uint32_t> local_time_of_day();
std::string format_clock_time(std::uint32_t hour, std::uint32_t minute);

}  // namespace tavelin::core
