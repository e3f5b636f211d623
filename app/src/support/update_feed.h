#pragma once
// The update feed (latest.json): where it is, fetching it, reading it, and what its version
// and its links mean for this build.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelin::app {

inline constexpr std::string_view kProgramVersion = "1.0.0";

struct UpdateInfo {
    std::string version, notes, date, mac, windows, linux_link, page;
};

struct ParsedVersion {
    std::uint64_t major = 0, minor = 0, patch = 0;
    bool pre_release = false;
};

// BREVEL_UPDATE_FEED when it holds something besides blanks, else the built-in address.
std::string update_feed_url();
// Blocks for the whole exchange: run it off the window's thread only.
std::optional<UpdateInfo> fetch_update_feed(const std::string& url);
std::optional<UpdateInfo> parse_update_feed(std::string_view body);
std::optional<ParsedVersion> parse_version(std::string_view text);
bool is_newer_version(const ParsedVersion& feed, const ParsedVersion& program);
// What Download opens: the Linux file, else the release page, else the web site. Only
// "https://" counts: a link served over plain http could be swapped on the way.
std::string update_link(const UpdateInfo& info);

}  // namespace tavelin::app
