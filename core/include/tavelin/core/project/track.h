#pragma once
// Timeline tracks and markers. The last track of kind video is the main track.
#include <string>
#include <vector>

#include "tavelin/core/json/record.h"

namespace tavelin::core {

enum class TrackKind { Video, Audio, Text };
const json::EnumSpec<TrackKind>& describe(json::Tag<TrackKind>);

struct Track {
    std::string id;
    TrackKind kind = TrackKind::Video;
    std::string name;
    bool muted = false;
    bool solo = false;
    bool locked = false;
    bool hidden = false;
    json::OpenKeys extra;

    // A new track with a new id and every switch off.
    static Track create(TrackKind kind, std::string name);

    Json to_json_value() const;

    bool operator==(const Track&) const = default;
};
const json::RecordSpec<Track>& describe(json::Tag<Track>);

Result<std::vector<Track>> tracks_from_json_array(const Json& value);
Json tracks_to_json_array(const std::vector<Track>& tracks);

struct Marker {
    std::string id;
    double time = 0.0;
    std::string label;
    // Not checked: any text is kept.
    std::string color;
    json::OpenKeys extra;

    bool operator==(const Marker&) const = default;
};
const json::RecordSpec<Marker>& describe(json::Tag<Marker>);

}  // namespace tavelin::core
