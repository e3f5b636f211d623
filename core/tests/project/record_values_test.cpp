/*
 * Checks how single records (clips, tracks, transforms and keyframes) are read from JSON and
 * written back, apart from whole project files. Most cases start from a parsed Json value, go
 * through the type's from_json_value or a list function, and compare the compact text or the error
 * message. Others read a clip straight from text, because repeated keys are treated differently
 * there: a parsed value has already folded them.
 */
#include <gtest/gtest.h>

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/project/project.h"

using namespace tavelin::core;

namespace {

// Uses EXPECT because an ASSERT macro returns without a value and cannot stand in a function that
// returns one. A text that does not parse marks the test as failed and gives a null value, so the
// caller can carry on.
Json parse(const char* text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : Json();
}

std::string compact(const Json& v) {
    return json::write(v, json::Layout::Compact);
}

// Reading from a value gives the same messages as reading from a file, but without a place, since
// a value no longer knows its line and column.
TEST(ClipValues, ReadFromJsonValuesAsFromTheFile) {
    struct Case {
        const char* value;
        const char* result;  // compact text of the clip, or the message
    };
    // The first case shows the defaults a bleep gets, "tone" and "main". In the long media case,
    // "follow": false and an empty "path" are left out when written, and the object form of "ease"
    // comes back as a plain string.
    const Case cases[] = {
        {R"({"id": "a", "trackId": "t", "start": 0, "duration": 1, "type": "bleep"})",
         R"({"type":"bleep","id":"a","trackId":"t","start":0.0,"duration":1.0,"sound":"tone","mute":"main"})"},
        {R"({"type": "text", "id": "a", "trackId": "t", "start": 0, "duration": 1, "text": "",
             "style": null, "transform": [0.5, 0.2, 1, 0, 1], "flipH": true})",
         R"({"type":"text","id":"a","trackId":"t","start":0.0,"duration":1.0,"text":"","style":null,"transform":{"x":0.5,"y":0.2,"scale":1.0,"rotation":0.0,"opacity":1.0},"flipH":true})"},
        // Read into a value first, a repeated "type" keeps its first place and last value.
        {R"({"type": "text", "id": "a", "trackId": "t", "start": 0, "duration": 1, "shape": "s",
             "transform": [0, 0, 1, 0, 1], "type": "shape"})",
         R"({"type":"shape","id":"a","trackId":"t","start":0.0,"duration":1.0,"shape":"s","transform":{"x":0.0,"y":0.0,"scale":1.0,"rotation":0.0,"opacity":1.0}})"},
        {R"({"type": "Media"})",
         "unknown variant `Media`, expected one of `media`, `text`, `caption`, `shape`, `bleep`"},
        {R"({"type": 1})", "invalid type: integer `1`, expected variant identifier"},
        {R"({"id": "a"})", "missing field `type`"},
        {R"(["media"])", "invalid type: sequence, expected struct MediaClip"},
        {"[]", "missing field `type`"},
        {"\"x\"", "invalid type: string \"x\", expected internally tagged enum Clip"},
        {R"({"type": "media", "id": "a", "trackId": "t", "start": 0, "duration": 1, "linkId": null,
             "assetId": "x", "sourceIn": 0, "speed": 1, "volume": 1, "fadeIn": 0, "fadeOut": 0,
             "audioMuted": true, "transform": [0, 0, 1, 0, 1]})",
         "missing field `crop`"},
        // Inside a clip an enumeration object may hold {} as its unit.
        {R"({"type": "media", "id": "a", "trackId": "t", "start": 0, "duration": 1,
             "assetId": "x", "sourceIn": 0, "speed": 2, "volume": 1, "fadeIn": 0, "fadeOut": 0,
             "audioMuted": true, "transform": [0, 0, 1, 0, 1], "crop": [0, 0, 0, 0],
             "focusZooms": [{"id": "z", "start": 0, "end": 1, "x": 0, "y": 0, "w": 1, "h": 1,
                             "zoomIn": 0, "zoomOut": 0, "ease": {"snappy": {}}, "follow": false,
                             "path": []}]})",
         R"({"type":"media","id":"a","trackId":"t","start":0.0,"duration":1.0,"assetId":"x","sourceIn":0.0,"speed":2.0,"volume":1.0,"fadeIn":0.0,"fadeOut":0.0,"audioMuted":true,"transform":{"x":0.0,"y":0.0,"scale":1.0,"rotation":0.0,"opacity":1.0},"crop":{"top":0.0,"right":0.0,"bottom":0.0,"left":0.0},"focusZooms":[{"id":"z","start":0.0,"end":1.0,"x":0.0,"y":0.0,"w":1.0,"h":1.0,"zoomIn":0.0,"zoomOut":0.0,"ease":"snappy"}]})"},
    };
    for (const auto& c : cases) {
        auto clip = Clip::from_json_value(parse(c.value));
        // Holds either the rewritten clip or the error message, so one column of the table serves
        // good and bad input.
        const std::string got = clip ? compact(clip->to_json_value()) : clip.error().message;
        EXPECT_EQ(got, c.result) << c.value;
    }
}

// Unknown keys and keys inside free JSON such as "style" may repeat. The first place and the last
// value win, so zeta 1, alpha 2, zeta 3 becomes zeta 3, alpha 2. A repeated known field, by
// contrast, is an error when read from text.
TEST(ClipValues, RepeatedKeysInsideAClipFromText) {
    const char* text = R"({"schemaVersion": 1, "id": "p", "name": "n", "createdAt": "c",
        "updatedAt": "u", "settings": {"aspect": "9:16", "fps": 30, "background": ""},
        "assets": {}, "tracks": [], "clips": {"c": {"type": "text", "id": "c", "trackId": "t",
        "start": 0, "duration": 1, "text": "x", "zeta": 1, "style": {"a": 1, "b": 2, "a": 3},
        "alpha": 2, "zeta": 3, "transform": [0, 0, 1, 0, 1]}}})";
    auto p = parse_project_json(text);
    ASSERT_TRUE(p) << p.error().message;
    const auto* clip = p->clips.at("c").as<TextClip>();
    EXPECT_EQ(compact(clip->style), R"({"a":3,"b":2})");
    EXPECT_EQ(compact(clip->extra.entries()), R"({"zeta":3,"alpha":2})");
}

// The same folding with 40 keys in the style and 40 unknown keys, so that it also holds for large
// objects and not just for a handful of keys.
TEST(ClipValues, ManyRepeatedKeysInsideAClipFoldToTheirFirstPlace) {
    std::string style = "{";
    std::string unknown;
    for (int i = 0; i < 40; ++i) {
        style += "\"s" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        unknown += "\"u" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    // Repeats one key from the middle and the last key, and adds "inner" to show that nested
    // objects are folded too.
    style += R"("s3":"again","inner":{"a":1,"b":2,"a":3},"s39":true})";
    unknown += R"("u3":"again","u39":true,)";
    // The unknown keys stand between known fields, so the reader has to collect them while it is
    // still reading the clip's own.
    const std::string text = R"({"type":"text","id":"c","trackId":"t","start":0,"duration":1,)" +
                             unknown + R"("text":"x","style":)" + style +
                             R"(,"transform":[0,0,1,0,1]})";
    auto clip = json::from_text<Clip>(text);
    ASSERT_TRUE(clip) << clip.error().message;
    const auto* t = clip->as<TextClip>();
    // 40 numbered keys plus "inner" make 41. The repeats of "s3" and "s39" add none.
    ASSERT_EQ(t->style.size(), 41u);
    // The entry at index 3 is still "s3" although its value came from the end of the text, so
    // folding did not move the key.
    EXPECT_EQ(std::next(t->style.begin(), 3).key(), "s3");
    EXPECT_EQ(t->style["s3"], "again");
    EXPECT_EQ(t->style["s39"], true);
    EXPECT_EQ(compact(t->style["inner"]), R"({"a":3,"b":2})");
    ASSERT_EQ(t->extra.size(), 40u);
    EXPECT_EQ(std::next(t->extra.entries().begin(), 3).key(), "u3");
    EXPECT_EQ(*t->extra.find("u3"), "again");
    EXPECT_EQ(*t->extra.find("u39"), true);
}

// A clip written alone must give the same text as inside a project. Otherwise a clip handed over
// as a value would differ from the saved one.
TEST(ClipValues, WrittenAsValuesTheyMatchTheCompactText) {
    Project p = new_project("n");
    MediaClip m;
    m.id = "m";
    m.track_id = p.tracks[1].id;
    m.duration = 3.0;
    m.transition_in = Json::object({{"kind", "fade"}});
    // "motionBlur" is no field of a media clip, so it may be set as an open key.
    ASSERT_TRUE(json::set_open_key(m, "motionBlur", Json(true)));
    p.clips["m"] = Clip(m);
    const std::string whole = project_to_compact_json(p);
    const std::string one = compact(p.clips.at("m").to_json_value());
    EXPECT_NE(whole.find("\"m\":" + one), std::string::npos) << one;
    // A link that is not set leaves its key out altogether and is not written as null.
    EXPECT_EQ(one.find("linkId"), std::string::npos);
    EXPECT_EQ(compact(clips_to_json_array({})), "[]");
    // The array is a plain list, so the same clip may appear twice, and both copies must come
    // back.
    auto back = clips_from_json_array(clips_to_json_array({p.clips.at("m"), p.clips.at("m")}));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[1], p.clips.at("m"));
}

// An open key with the name of a known field would give the clip two values for one key, so the
// setter refuses it and returns false.
TEST(ClipValues, OpenKeySetterRefusesModelledKeysAndType) {
    Clip clip(MediaClip{});
    EXPECT_FALSE(clip.set_extra("type", Json("media")));
    EXPECT_FALSE(clip.set_extra("speed", Json(2)));
    // The clip has no zooms, yet the key is refused: the name decides, not whether the field holds
    // anything.
    EXPECT_FALSE(clip.set_extra("focusZooms", Json::array()));
    EXPECT_TRUE(clip.set_extra("bubble", Json::object({{"shape", "circle"}})));
    EXPECT_TRUE(clip.erase_extra("bubble"));
    Clip shape(ShapeClip{});
    EXPECT_TRUE(shape.set_extra("sound", Json("tone")));  // another kind's key is free here
}

// One bad element fails the whole list, as the 5 after a good track shows. "Muted" does not count
// as "muted", so that field is reported missing. In the object form of "kind" the value beside the
// name has to be null, and a 1 there is refused.
TEST(TrackValues, TracksFromJsonArray) {
    struct Case {
        const char* value;
        const char* result;
    };
    const Case cases[] = {
        {"[]", "[]"},
        {R"([{"id": "a", "kind": {"audio": null}, "name": "A", "muted": true, "solo": false,
              "locked": false, "hidden": false, "color": "red"}])",
         R"([{"id":"a","kind":"audio","name":"A","muted":true,"solo":false,"locked":false,"hidden":false,"color":"red"}])"},
        {R"([{"id": "a", "kind": "Video", "name": "A", "muted": true, "solo": false,
              "locked": false, "hidden": false}])",
         "unknown variant `Video`, expected one of `video`, `audio`, `text`"},
        {R"([{"id": "a", "kind": "video", "name": "A", "Muted": true, "solo": false,
              "locked": false, "hidden": false}])",
         "missing field `muted`"},
        {R"([{"id": "a", "kind": "video", "muted": true, "locked": false, "hidden": false}])",
         "missing field `name`"},
        {R"([{"id": "a", "kind": {}, "name": "A", "muted": true, "solo": false, "locked": false,
              "hidden": false}])",
         "invalid value: map, expected map with a single key"},
        {R"([{"id": "a", "kind": {"video": 1}, "name": "A", "muted": true, "solo": false,
              "locked": false, "hidden": false}])",
         "invalid type: integer `1`, expected unit"},
        {R"([{"id": "a", "kind": 1, "name": "A", "muted": true, "solo": false, "locked": false,
              "hidden": false}])",
         "invalid type: integer `1`, expected string or map"},
        {R"([{"id": "a", "kind": "video", "name": "A", "muted": true, "solo": false,
              "locked": false, "hidden": false}, 5])",
         "invalid type: integer `5`, expected struct Track"},
        {R"([["a", "video", "A", true, false, false, false]])",
         "invalid type: sequence, expected struct Track"},
    };
    for (const auto& c : cases) {
        auto tracks = tracks_from_json_array(parse(c.value));
        const std::string got =
            tracks ? compact(tracks_to_json_array(*tracks)) : tracks.error().message;
        EXPECT_EQ(got, c.result) << c.value;
    }
    // The line break in the second text must come out escaped as \n, because JSON allows no raw
    // one inside a string.
    EXPECT_EQ(compact(json_array_from_texts({"a", "b\n"})), R"(["a","b\n"])");
    EXPECT_EQ(compact(json_array_from_values({Json(1), Json::object()})), "[1,{}]");
}

TEST(TransformValues, ObjectAndArrayForms) {
    // The order is x, y, scale, rotation, opacity. The array form uses the same order, so moving a
    // member would change the meaning of arrays already stored.
    const Transform t{0.5, 0.5, 1.0, 0.0, 1.0};
    EXPECT_EQ(compact(t.to_json_value()),
              R"({"x":0.5,"y":0.5,"scale":1.0,"rotation":0.0,"opacity":1.0})");
    EXPECT_EQ(*Transform::from_json_value(parse("[0.5, 0.5, 1, 0, 1]")), t);
    // In the object form the order of keys does not matter, and the unknown "q" neither fails the
    // read nor makes the result unequal.
    EXPECT_EQ(*Transform::from_json_value(parse(
                  R"({"opacity": 1, "rotation": 0, "scale": 1, "y": 0.5, "x": 0.5, "q": 1})")),
              t);
    // "opacity" is missing too, but "x" comes first in field order and is the one named.
    EXPECT_EQ(
        Transform::from_json_value(parse(R"({"y": 0, "scale": 1, "rotation": 0})")).error().message,
        "missing field `x`");
    EXPECT_EQ(Transform::from_json_value(Json("t")).error().message,
              "invalid type: string \"t\", expected struct Transform");
}

// A keyframe map is an object whose values are lists of keyframes. Another type at either level
// fails the read, as the bad texts show, down to {"x": {}}, where only the inner value is wrong.
TEST(KeyframeValues, MapsAndLists) {
    auto map = keyframe_map_from_json_value(parse(R"({"scale": [{"t": 0, "v": 1}]})"));
    ASSERT_TRUE(map);
    ASSERT_EQ(map->size(), 1u);
    EXPECT_EQ(compact(keyframe_list_to_json_value(map->at("scale"))), R"([{"t":0.0,"v":1.0}])");
    for (const char* bad : {"[]", "\"x\"", "1", R"({"x": {}})"})
        EXPECT_FALSE(keyframe_map_from_json_value(parse(bad))) << bad;
    auto k = Keyframe::from_json_value(parse(R"({"v": 2, "t": 0, "linear": true, "note": "a"})"));
    ASSERT_TRUE(k);
    EXPECT_TRUE(k->is_linear());
    // "t" and "v" are written first whatever their order in the input, and the integers come out
    // as floats.
    EXPECT_EQ(compact(k->to_json_value()), R"({"t":0.0,"v":2.0,"linear":true,"note":"a"})");
    // Unlike a transform, a keyframe has no array form, so [0, 1] is not taken as time and value.
    EXPECT_EQ(Keyframe::from_json_value(parse("[0, 1]")).error().message,
              "invalid type: sequence, expected struct Keyframe");
}

}  // namespace
