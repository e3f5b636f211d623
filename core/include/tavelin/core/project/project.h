#pragma once
// The whole saved state of one edit, and its project file text.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/record.h"
#include "tavelin/core/project/asset.h"
#include "tavelin/core/project/clip.h"
#include "tavelin/core/project/settings.h"
#include "tavelin/core/project/track.h"

namespace tavelin::core {

inline constexpr std::uint32_t project_schema_version = 1;

struct Project {
    std::uint32_t schema_version = project_schema_version;
    std::string id;
    std::string name;
    std::string created_at;
    std::string updated_at;
    Settings settings;
    // Keyed by asset id, in byte order.
    std::map<std::string, Asset> assets;
    // In timeline order; the last video track is the main track.
    std::vector<Track> tracks;
    // Keyed by clip id, in byte order.
    std::map<std::string, Clip> clips;
    std::vector<Marker> markers;
    // Stored transcripts by asset id, kept as read.
    std::map<std::string, Json> transcripts;
    double cover_time = 0.0;
    // Among others "markIn", "markOut", "hiddenCaptionWords", "bleepSound".
    json::OpenKeys extra;

    // The first track with this id, in list order.
    const Track* find_track(std::string_view id) const;
    Track* find_track(std::string_view id);

    bool operator==(const Project&) const = default;
};
const json::RecordSpec<Project>& describe(json::Tag<Project>);

// The project file text (pretty layout). Cannot fail.
std::string project_to_json(const Project& project);
// A whole project file, or the reader's message; nothing is kept from a failed read.
Result<Project> parse_project_json(std::string_view text);
// One line of JSON for the automation port.
std::string project_to_compact_json(const Project& project);
// Refuses a project whose text its own reader would refuse (a float field that is not
// finite); savers call it before writing.
json::Status check_project_writable(const Project& project);

Json json_array_from_texts(const std::vector<std::string>& texts);
Json json_array_from_values(const std::vector<Json>& values);

// A new project: portrait, 30 fps, black, magnet on, tracks "Text", "Video 1", "Audio 1".
Project new_project(std::string name);

}  // namespace tavelin::core
