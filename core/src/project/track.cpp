#include "tavelin/core/project/track.h"

#include "tavelin/core/json/writer.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::core {

const json::EnumSpec<TrackKind>& describe(json::Tag<TrackKind>) {
    static const json::EnumSpec<TrackKind> spec("TrackKind", {"video", "audio", "text"});
    return spec;
}

const json::RecordSpec<Track>& describe(json::Tag<Track>) {
    static const auto spec = json::RecordSpec<Track>("Track")
                                 .required("id", &Track::id)
                                 .required("kind", &Track::kind)
                                 .required("name", &Track::name)
                                 .required("muted", &Track::muted)
                                 .required("solo", &Track::solo)
                                 .required("locked", &Track::locked)
                                 .required("hidden", &Track::hidden)
                                 .open(&Track::extra);
    return spec;
}

Track Track::create(TrackKind kind, std::string name) {
    Track t;
    t.id = new_id();
    t.kind = kind;
    t.name = json::is_valid_utf8(name) ? std::move(name) : json::repair_utf8(name);
    return t;
}

Json Track::to_json_value() const {
    return json::to_value(*this);
}

Result<std::vector<Track>> tracks_from_json_array(const Json& value) {
    return json::from_value<std::vector<Track>>(value);
}

Json tracks_to_json_array(const std::vector<Track>& tracks) {
    return json::to_value(tracks);
}

const json::RecordSpec<Marker>& describe(json::Tag<Marker>) {
    static const auto spec = json::RecordSpec<Marker>("Marker")
                                 .required("id", &Marker::id)
                                 .required("time", &Marker::time)
                                 .required("label", &Marker::label)
                                 .required("color", &Marker::color)
                                 .open(&Marker::extra);
    return spec;
}

}  // namespace tavelin::core
