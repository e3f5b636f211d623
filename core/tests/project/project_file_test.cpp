/*
 * Reads project JSON texts, writes them back in pretty and compact form, and checks the exact
 * bytes and the exact error messages. The first tests take whole texts from golden_projects.h. The
 * later ones build small texts with minimal_project or project_with_words, damage or extend one
 * part, and read the outcome through error_of or message_of. Most checks are tables of cases run
 * in a loop, with the case text in the failure output. The tests share only the helpers and
 * constant texts, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "golden_projects.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/timeline_words.h"

using namespace tavelin::core;
using namespace tavelin::core::test_projects;

namespace {

// The text with every white space byte outside strings removed.
std::string strip_layout(const std::string& text) {
    std::string out;
    // Tracks whether the scan is between quotes, because spaces and line ends there are data and
    // have to survive. For example, {"a b" : 1} becomes {"a b":1}.
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            out += c;
            // The byte after a backslash is copied here together with it and skipped by the loop.
            // Without this, the quote in \" would look like the end of the string, and the spaces
            // after it would be lost.
            if (c == '\\') {
                out += text[++i];
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
            out += c;
        } else if (c != ' ' && c != '\n' && c != '\t' && c != '\r') {
            out += c;
        }
    }
    return out;
}

// The pretty text has to equal the input byte for byte, so the golden texts must themselves be in
// the writer's own layout, key order and number form. The compact text is compared with the same
// input stripped of layout, which ties the two writers together: they may differ only in white
// space outside strings.
TEST(ProjectFile, GoldenProjectsRoundTripByteForByte) {
    for (const char* text :
         {golden_project, edge_values_project, unknown_keys_project, byte_order_project}) {
        // Puts the golden text into a failure message, since the loop would otherwise not tell
        // which of the four failed.
        SCOPED_TRACE(text);
        auto project = parse_project_json(text);
        ASSERT_TRUE(project) << project.error().message;
        EXPECT_EQ(project_to_json(*project), text);
        EXPECT_EQ(project_to_compact_json(*project), strip_layout(text));
        // What was written reads back as the same project.
        auto again = parse_project_json(project_to_json(*project));
        ASSERT_TRUE(again) << again.error().message;
        EXPECT_EQ(*again, *project);
    }
    // Equal bytes alone would not show that clips were read as the right kind, so a few parsed
    // values are looked at directly.
    auto project = parse_project_json(golden_project);
    ASSERT_TRUE(project) << project.error().message;
    EXPECT_EQ(project->clips.size(), 5u);
    EXPECT_EQ(project->clips.at("b").kind(), ClipKind::Media);
    EXPECT_TRUE(project->clips.at("A").as<CaptionClip>()->is_automatic());
}

// A hand-edited file may keep a clip under a key that is not its "id", or give two clips one
// "id". Each is found again by its key, which is what the program looks clips up by, and its
// "id" is written back as it was read.
TEST(ProjectFile, AClipUnderAnotherKeyKeepsBothAndIsFoundByItsKey) {
    // The text is already in the compact writer's form, with no spaces, fixed key order and floats
    // such as 0.0, so the output can be compared with it directly and needs no strip_layout. The
    // optional project fields are spelled out because the writer puts them in.
    auto text_with = [](std::string clips) {
        return std::string(R"({"schemaVersion":1,"id":"p","name":"n","createdAt":"c",)") +
               R"("updatedAt":"u","settings":{"aspect":"16:9","fps":30,"background":"#000000"},)" +
               R"("assets":{},"tracks":[],"clips":{)" + clips +
               R"(},"markers":[],"transcripts":{},"coverTime":0.0})";
    };
    // Takes the map key and the "id" separately so that they can differ. "sound" and "mute" are
    // given because the writer adds them even when the input had none. The start can be moved:
    // with a duration of 1.0, a second clip at 2.0 does not overlap the first at 0.0.
    auto bleep = [](const char* key, const char* id, const char* start = "0.0") {
        return std::string("\"") + key + R"(":{"type":"bleep","id":")" + id +
               R"(","trackId":"t","start":)" + start +
               R"(,"duration":1.0,"sound":"tone","mute":"main"})";
    };
    struct Case {
        std::string clips;
        std::vector<std::string> keys;
    };
    // The clips stand in byte order of their keys, as the writer puts them, and the expected keys
    // are sorted to match on_track below. In the second case two clips share one "id". In the last
    // the ids are swapped, so ids and keys form the same set {x, y}, and only the written text can
    // show a mix-up.
    const Case cases[] = {
        {bleep("k1", "other"), {"k1"}},
        {bleep("a", "x") + "," + bleep("b", "x", "2.0"), {"a", "b"}},
        {bleep("c", "c"), {"c"}},
        {bleep("x", "y") + "," + bleep("y", "x", "2.0"), {"x", "y"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips);
        const std::string text = text_with(c.clips);
        auto project = parse_project_json(text);
        ASSERT_TRUE(project) << project.error().message;
        ASSERT_EQ(project->clips.size(), c.keys.size());
        // The ids the timeline gives out are the keys, so each finds its clip again.
        auto on_track = project->clips_on_track("t");
        // Sorted so that the check does not depend on the order in which the clips are returned.
        std::sort(on_track.begin(), on_track.end());
        EXPECT_EQ(on_track, c.keys);
        // Looks the clips up by the returned ids. A map's at() throws for an absent key, so an
        // "id" given out in place of a key would fail here.
        for (const auto& id : on_track) EXPECT_EQ(project->clips.at(id).track_id(), "t");
        EXPECT_EQ(project_to_compact_json(*project), text);
    }
}

// A copy of such a clip is the program's own clip: it writes its own id, and the clip it was
// copied from still writes the file's.
TEST(ProjectFile, ACopyOfAClipUnderAnotherKeyWritesItsOwnId) {
    auto project = parse_project_json(byte_order_project);
    ASSERT_TRUE(project) << project.error().message;
    // "B" is the map key. The "id" stored in that clip is "same", which the clip under "aa"
    // carries too, so neither could be picked out by its "id".
    const auto copies = project->duplicate_clips({"B"});
    ASSERT_EQ(copies.size(), 1u);
    // Cuts the clip that starts at 8.0 into a left part, which stays under "aa" with duration 8.5
    // - 8.0 = 0.5, and a right part, whose new id is returned.
    const auto right = project->split_clip("aa", 8.5);
    ASSERT_TRUE(right);
    // Written after both edits, so one text shows the two new clips beside the two they came from.
    const std::string written = project_to_compact_json(*project);
    // For a new clip the map key and the written "id" must be the same text. A copy that carried
    // over the file's "id" would show "same" in the second place.
    for (const std::string& id : {copies[0], *right}) {
        EXPECT_NE(written.find("\"" + id + R"(":{"type":"bleep","id":")" + id + "\""),
                  std::string::npos)
            << written;
    }
    // The sources keep "id":"same" under their own keys. The second fragment also pins the
    // shortened duration, which proves that the left part of the split is the old clip.
    for (const char* kept : {R"("B":{"type":"bleep","id":"same")",
                             R"("aa":{"type":"bleep","id":"same","trackId":"t","start":8.0,)"
                             R"("duration":0.5,)"})
        EXPECT_NE(written.find(kept), std::string::npos) << written;
}

// The program finds an asset by its key too: a clip added for it names the key, and the asset
// still writes the file's "id".
TEST(ProjectFile, AnAssetUnderAnotherKeyIsUsedByItsKey) {
    auto project = parse_project_json(unknown_keys_project);
    ASSERT_TRUE(project) << project.error().message;
    // The asset is asked for by its map key "media1", although the record under that key says
    // "id":"renamed".
    const auto added = project->add_asset_clip("media1", std::nullopt, 0.0, false);
    ASSERT_TRUE(added);
    // The new clip must store the key. With "renamed" stored, a later lookup in the asset map
    // would miss.
    EXPECT_EQ(project->clips.at(*added).as<MediaClip>()->asset_id, "media1");
    const std::string written = project_to_compact_json(*project);
    EXPECT_NE(written.find(R"("assets":{"media1":{"id":"renamed",)"), std::string::npos) << written;
    EXPECT_NE(written.find("\"" + *added + R"(":{"type":"media","id":")" + *added + "\""),
              std::string::npos)
        << written;
}

// Shows the three orders the writer uses. Known fields come in a fixed order, such as "keyframes"
// before "shape". Map entries go by byte order of the key, so "A" precedes "b". Unknown keys
// follow the known ones unsorted, so "zeta" stays ahead of "alpha".
TEST(ProjectFile, ReadsWhatTheWriterReorders) {
    auto project = parse_project_json(reordered_project);
    ASSERT_TRUE(project) << project.error().message;
    EXPECT_EQ(
        project_to_compact_json(*project),
        R"({"schemaVersion":1,"id":"p","name":"n","createdAt":"c","updatedAt":"u",)"
        R"("settings":{"aspect":"9:16","fps":30,"background":"#000000"},"assets":{},"tracks":[],)"
        R"("clips":{"A":{"type":"bleep","id":"A","trackId":"t","start":0.0,"duration":1.0,)"
        R"("sound":"tone","mute":"main"},"b":{"type":"shape","id":"b","trackId":"t","start":3.0,)"
        R"("duration":2.0,"keyframes":{"x":[{"t":0.0,"v":2.0,"linear":true}],"y":[]},)"
        R"("shape":"star","transform":{"x":0.5,"y":0.5,"scale":1.0,"rotation":0.0,"opacity":1.0},)"
        R"("before":1,"after":2}},"markers":[],"transcripts":{},"coverTime":3.0,"zeta":0,)"
        R"("alpha":[1.5]})");
}

// The smallest text that still parses: "markers", "transcripts" and "coverTime" may be absent. The
// text in more lands after the closing brace of "clips" and so has to start with a comma. Other
// tests search for fragments such as "tracks": [] and count lines, so the spacing and the two line
// breaks here cannot change without changing them.
std::string minimal_project(const std::string& clips, const std::string& more = "") {
    return R"({"schemaVersion": 1, "id": "p", "name": "n", "createdAt": "c", "updatedAt": "u",
        "settings": {"aspect": "9:16", "fps": 30, "background": "#000000"},
        "assets": {}, "tracks": [], "clips": {)" +
           clips + "}" + more + "}";
}

// Returns "read" when the text parses, so a table can list an accepted input beside the refused
// ones.
std::string error_of(const std::string& text) {
    auto p = parse_project_json(text);
    return p ? std::string("read") : p.error().message;
}

// The message without its " at line L column C".
std::string message_of(const std::string& text) {
    std::string m = error_of(text);
    const auto at = m.find(" at line ");
    return at == std::string::npos ? m : m.substr(0, at);
}

TEST(ProjectFile, ProjectLevelFailures) {
    // Several fields are missing here, and the one reported is the first in field order. Column 2
    // is the closing brace, where the absence becomes certain, while the empty text reports column
    // 0.
    EXPECT_EQ(error_of("{}"), "missing field `schemaVersion` at line 1 column 2");
    EXPECT_EQ(error_of(""), "EOF while parsing a value at line 1 column 0");
    EXPECT_EQ(error_of("[]"), "invalid type: sequence, expected struct Project at line 1 column 1");
    // An unknown key takes the place of "clips". The unknown key itself is accepted, so the
    // missing field is the only fault left.
    std::string no_clips = minimal_project("");
    no_clips.replace(no_clips.find("\"clips\": {}"), 11, "\"x\": 1");
    EXPECT_EQ(message_of(no_clips), "missing field `clips`");
    // In a copy of the minimal project, from is replaced by to, and message is the expected error
    // without its place.
    struct Case {
        std::string from, to, message;
    };
    // 4294967296 is 2^32, one more than a u32 can hold, so it is an invalid value, as is -1, while
    // 1.0 is an invalid type although it is a whole number. The null cases show that a field which
    // may be left out may still not be null.
    const Case cases[] = {
        {"\"schemaVersion\": 1", "\"schemaVersion\": 2", "Unsupported project version 2"},
        {"\"schemaVersion\": 1", "\"schemaVersion\": 0", "Unsupported project version 0"},
        {"\"schemaVersion\": 1", "\"schemaVersion\": 1.0",
         "invalid type: floating point `1.0`, expected u32"},
        {"\"schemaVersion\": 1", "\"schemaVersion\": \"1\"",
         "invalid type: string \"1\", expected u32"},
        {"\"schemaVersion\": 1", "\"schemaVersion\": -1",
         "invalid value: integer `-1`, expected u32"},
        {"\"schemaVersion\": 1", "\"schemaVersion\": 4294967296",
         "invalid value: integer `4294967296`, expected u32"},
        {"\"name\": \"n\"", "\"name\": \"n\", \"name\": \"m\"", "duplicate field `name`"},
        {"\"tracks\": []", "\"tracks\": [], \"markers\": null",
         "invalid type: null, expected a sequence"},
        {"\"tracks\": []", "\"tracks\": [], \"coverTime\": null",
         "invalid type: null, expected f64"},
        {"\"tracks\": []", "\"tracks\": [], \"transcripts\": null",
         "invalid type: null, expected a map"},
        {"\"aspect\": \"9:16\"", "\"aspect\": \"1x5\"", "unknown frame shape 1x5"},
    };
    for (const auto& c : cases) {
        std::string text = minimal_project("");
        // If from no longer occurs in the minimal text, find gives npos and replace throws, so a
        // case cannot quietly test the unchanged project.
        text.replace(text.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(message_of(text), c.message) << c.to;
    }
    // A later fault wins over the version.
    std::string both = minimal_project("") + " x";
    // 18 is the length of "schemaVersion": 1 with its quotes. The text now has two faults, version
    // 2 and a stray x after the end. The version is therefore judged only after the whole text has
    // been read as JSON.
    both.replace(both.find("\"schemaVersion\": 1"), 18, "\"schemaVersion\": 2");
    EXPECT_EQ(message_of(both), "trailing characters");
}

// Puts one faulty clip at a time into an otherwise good project and checks which fault is
// reported. The messages are compared word for word, so a change in wording or in the order of the
// reader's checks shows up here.
TEST(ProjectFile, ClipFailures) {
    // The fields that the clip kinds share, without braces or "type", so that a case can add its
    // own on either side.
    const std::string common = R"("id": "c", "trackId": "t", "start": 0, "duration": 1)";
    // The remaining required fields of a media clip. "transform" and "crop" use their array forms
    // of five and four numbers, which are read by position.
    const std::string media_keys =
        R"("assetId": "a", "sourceIn": 0, "speed": 1, "volume": 1, "fadeIn": 0, "fadeOut": 0,
           "audioMuted": false, "transform": [0.5, 0.5, 1, 0, 1], "crop": [0, 0, 0, 0])";
    struct Case {
        std::string clip, message;
    };
    // Three rules are easy to miss. Keys are case sensitive, so "Speed" beside "speed" is merely
    // an unknown key and that case expects "read". A repeated known field is an error. When
    // several fields are missing, the first in field order is named: the transform without "x" and
    // "opacity" reports `x`. "style" takes any JSON value, hence the 1, but it has to be present.
    const Case cases[] = {
        {"{" + common + "}", "missing field `type`"},
        {R"({"type": "Media", )" + common + "}",
         "unknown variant `Media`, expected one of `media`, `text`, `caption`, `shape`, "
         "`bleep`"},
        {R"({"type": null, )" + common + "}", "invalid type: null, expected variant identifier"},
        {R"({"type": {"media": null}, )" + common + "}",
         "invalid type: map, expected variant identifier"},
        {R"({"type": "bleep", "type": "bleep", )" + common + "}", "duplicate field `type`"},
        {R"(["media", "c"])", "invalid type: sequence, expected struct MediaClip"},
        {"[]", "missing field `type`"},
        {"\"media\"", "invalid type: string \"media\", expected internally tagged enum Clip"},
        {R"({"type": "media", )" + common + "}", "missing field `assetId`"},
        {R"({"type": "media", "Speed": 1, )" + common + ", " + media_keys + "}", "read"},
        {R"({"type": "shape", "id": "c", "trackId": "t", "start": 0, "duration": 1, "id": "d"})",
         "duplicate field `id`"},
        {R"({"type": "shape", )" + common + "}", "missing field `shape`"},
        {R"({"type": "shape", )" + common + R"(, "shape": "s"})", "missing field `transform`"},
        {R"({"type": "shape", )" + common + R"(, "shape": null, "transform": [0,0,0,0,0]})",
         "invalid type: null, expected a string"},
        {R"({"type": "shape", )" + common + R"(, "shape": {"s": null}, "transform": [0,0,0,0,0]})",
         "invalid type: map, expected a string"},
        {R"({"type": "shape", )" + common + R"(, "shape": "s", "transform": [0,0,0,0]})",
         "invalid length 4, expected struct Transform with 5 elements"},
        {R"({"type": "shape", )" + common + R"(, "shape": "s", "transform": [0,0,0,0,0,0]})",
         "invalid length 6, expected fewer elements in array"},
        {R"({"type": "shape", )" + common +
             R"(, "shape": "s", "transform": {"x":0,"y":0,"scale":1,"rotation":null,"opacity":1}})",
         "invalid type: null, expected f64"},
        {R"({"type": "shape", )" + common +
             R"(, "shape": "s", "transform": {"y":0,"scale":1,"rotation":0}})",
         "missing field `x`"},
        {R"({"type": "bleep", )" + common + R"(, "sound": null})",
         "invalid type: null, expected a string"},
        {R"({"type": "bleep", )" + common + R"(, "srcStart": "12"})",
         "invalid type: string \"12\", expected f64"},
        {R"({"type": "bleep", )" + common + R"(, "srcStart": 1, "srcStart": 1})",
         "duplicate field `srcStart`"},
        {R"({"type": "text", )" + common + R"(, "text": "t", "transform": [0,0,0,0,0]})",
         "missing field `style`"},
        {R"({"type": "caption", )" + common +
             R"(, "words": null, "preset": "", "style": 1, "highlightColor": "", "transform": [0,0,0,0,0]})",
         "invalid type: null, expected a sequence"},
        {R"({"type": "caption", )" + common +
             R"(, "words": ["w"], "preset": "", "style": 1, "highlightColor": "", "transform": [0,0,0,0,0]})",
         "invalid type: string \"w\", expected struct CaptionWord"},
        {R"({"type": "text", )" + common +
             R"(, "text": "t", "style": 1, "transform": [0,0,0,0,0], "keyframes": {"x": {}}})",
         "invalid type: map, expected a sequence"},
        {R"({"type": "text", )" + common +
             R"(, "text": "t", "style": 1, "transform": [0,0,0,0,0], "keyframes": {"x": [[0, 1]]}})",
         "invalid type: sequence, expected struct Keyframe"},
        {R"({"type": "text", )" + common +
             R"(, "text": "t", "style": 1, "transform": [0,0,0,0,0], "keyframes": {"x": [{"t": 0}]}})",
         "missing field `v`"},
        {R"({"type": "text", )" + common +
             R"(, "text": "t", "style": 1, "transform": [0,0,0,0,0], "keyframes": {"x": [{"t": 0, "t": 1, "v": 0}]}})",
         "duplicate field `t`"},
        {R"({"type": "media", )" + common + ", " + media_keys + R"(, "speedRamp": [1, "fast"]})",
         "invalid type: string \"fast\", expected f64"},
        {R"({"type": "media", )" + common + ", " + media_keys + R"(, "speedRamp": {}})",
         "invalid type: map, expected a sequence"},
        {R"({"type": "media", )" + common +
             R"(, "assetId": "a", "sourceIn": 0, "speed": 1, "volume": 1, "fadeIn": 0, "fadeOut": 0, "audioMuted": 0, "transform": [0,0,0,0,0], "crop": [0,0,0,0]})",
         "invalid type: integer `0`, expected a boolean"},
        {R"({"type": "media", )" + common + ", " + media_keys +
             R"(, "focusZooms": [{"id": "z", "start": 0, "end": 1, "x": 0, "y": 0, "w": 1, "h": 1, "zoomIn": 0, "zoomOut": 0, "ease": "Snappy"}]})",
         "unknown variant `Snappy`, expected one of `gentle`, `normal`, `snappy`"},
        {R"({"type": "media", )" + common + ", " + media_keys +
             R"(, "focusZooms": [{"id": "z", "start": 0, "end": 1, "x": 0, "y": 0, "w": 1, "h": 1, "zoomIn": 0, "zoomOut": 0, "ease": {}}]})",
         "invalid value: map, expected map with a single key"},
        {R"({"type": "media", )" + common + ", " + media_keys +
             R"(, "focusZooms": [{"id": "z", "start": 0, "end": 1, "x": 0, "y": 0, "w": 1, "h": 1, "zoomIn": 0, "zoomOut": 0, "path": [[1, 0.5]]}]})",
         "invalid length 2, expected an array of length 3"},
        {R"({"type": "media", )" + common + ", " + media_keys +
             R"(, "focusZooms": [{"id": "z", "start": 0, "end": 1, "x": 0, "y": 0, "w": 1, "h": 1, "zoomIn": 0, "follow": null}]})",
         "invalid type: null, expected a boolean"},
        {R"({"type": "media", )" + common + ", " + media_keys +
             R"(, "focusZooms": [{"id": "z", "start": 0, "end": 1, "x": 0, "y": 0, "w": 1, "h": 1, "zoomIn": 0}]})",
         "missing field `zoomOut`"},
    };
    for (const auto& c : cases) {
        // The clip goes under the key "c" and the place is cut off the message, because the column
        // would shift with the length of the case.
        EXPECT_EQ(message_of(minimal_project("\"c\": " + c.clip)), c.message) << c.clip;
    }
}

TEST(ProjectFile, ClipErrorsFromTextCarryThePlaceWhereTheClipEnded) {
    const std::string text = minimal_project(
        "\n\"c\": {\"type\": \"shape\", \"id\": \"c\", \"trackId\": \"t\", \"start\": 0, "
        "\"duration\": 1}");
    const std::string message = error_of(text);
    EXPECT_EQ(message.substr(0, message.find(" at line ")), "missing field `shape`");
    // Column 76 is the clip's closing brace. A missing field can be known only there, so the error
    // points at the end of the clip and not at its start or at the end of the project.
    EXPECT_NE(message.find(" at line 4 column 76"), std::string::npos) << message;
}

// Known fields are brought to one form when written, so a time of 5 becomes 5.0. Values inside
// transcripts keep their kind: the word's "start":1 stays an integer, and 1.50 becomes 1.5 only
// because both spell the same number.
TEST(ProjectFile, RecordsAndMapsReadAsTheirPartsSay) {
    struct Case {
        std::string more;  // added after the clips
        std::string compact_part;
    };
    const Case cases[] = {
        // Tracks: all switches written; the enumeration object form; open keys after hidden.
        {R"(, "tracks": [{"id": "a", "kind": {"text": null}, "name": "T", "muted": false,
             "solo": false, "locked": true, "hidden": false, "z": 1}])",
         R"("tracks":[{"id":"a","kind":"text","name":"T","muted":false,"solo":false,"locked":true,"hidden":false,"z":1}])"},
        // Markers: an integer time comes back as a float; open keys after color.
        {R"(, "markers": [{"beat": true, "id": "m", "time": 5, "label": "", "color": "#fff"}])",
         R"("markers":[{"id":"m","time":5.0,"label":"","color":"#fff","beat":true}])"},
        // Assets keyed b, a and B are written B, a, b; null optionals dropped, 0 kept.
        {R"(, "assets": {
             "b": {"id": "b", "kind": "audio", "name": "", "duration": 12, "width": null,
                   "hasAudio": true, "src": "s", "size": null},
             "a": {"id": "a", "kind": {"image": null}, "name": "", "duration": 1, "width": 0,
                   "height": 0, "hasAudio": false, "src": "s"},
             "B": {"id": "B", "kind": "video", "name": "", "duration": 1, "hasAudio": false,
                   "src": "s", "proxySrc": null}})",
         R"("assets":{"B":{"id":"B","kind":"video","name":"","duration":1.0,"hasAudio":false,"src":"s"},"a":{"id":"a","kind":"image","name":"","duration":1.0,"width":0,"height":0,"hasAudio":false,"src":"s"},"b":{"id":"b","kind":"audio","name":"","duration":12.0,"hasAudio":true,"src":"s"}})"},
        // Transcripts keep their values as read, keyed in byte order.
        {R"(, "transcripts": {"b": {"words": [{"text": " x ", "start": 1}]}, "9": 1.50})",
         R"("transcripts":{"9":1.5,"b":{"words":[{"text":" x ","start":1}]}})"},
    };
    // Only the part named by the case is searched for in the output, so the cases need not repeat
    // the rest of the project.
    for (const auto& c : cases) {
        std::string text = minimal_project("", c.more);
        // Replace the minimal tracks/assets when the case gives its own.
        if (c.more.find("\"tracks\"") != std::string::npos)
            text.replace(text.find("\"tracks\": [], "), 14, "");
        // The empty entry has to go because a project field given twice is refused as a duplicate.
        // The length 14 covers the key, the empty value, the comma and the space.
        if (c.more.find("\"assets\"") != std::string::npos)
            text.replace(text.find("\"assets\": {}, "), 14, "");
        auto p = parse_project_json(text);
        ASSERT_TRUE(p) << c.more << ": " << p.error().message;
        const std::string out = project_to_compact_json(*p);
        EXPECT_NE(out.find(c.compact_part), std::string::npos) << out;
    }
}

// A project whose one caption holds the given words (each a JSON object).
std::string project_with_words(const std::string& words) {
    // The words go in as they stand, so the caller supplies the commas between them.
    return minimal_project(
        R"("k": {"type": "caption", "id": "k", "trackId": "t", "start": 0, "duration": 1, )"
        R"("words": [)" +
        words +
        R"(], "preset": "", "style": null, "highlightColor": "", )"
        R"("transform": [0.5, 0.5, 1, 0, 1]})");
}

// The reference points into the project, so it is valid only while that project lives and its clip
// "k" stays in place. The clip must exist and be a caption, because the pointer from as is not
// checked.
const CaptionClip& caption_k(const Project& p) {
    return *p.clips.at("k").as<CaptionClip>();
}

// The known source keys have to land in the word's own fields and the unknown ones in extra, and
// the text must come back unchanged. The case texts are therefore in written form: floats with a
// decimal point, source keys after "end" and unknown keys last.
TEST(ProjectFile, CaptionWordSourcesReadIntoTheWordAndWriteBackAsTheyWere) {
    struct Case {
        std::string word;
        std::optional<std::string> asset;
        std::optional<double> src_start, src_end;
        // How many keys of the word are unknown to the reader, such as "mood" or "z", and so
        // belong in extra.
        std::size_t other_keys;
    };
    const Case cases[] = {
        {R"({"text":"hi","start":0.0,"end":0.4,"asset":"A1","srcStart":3.0,"srcEnd":3.4})", "A1",
         3.0, 3.4, 0},
        {R"({"text":"hi","start":0.0,"end":0.4,"asset":"A1","srcStart":-0.0,"srcEnd":2.25,"mood":[1,"x"]})",
         "A1", -0.0, 2.25, 1},
        {R"({"text":"hi","start":0.0,"end":0.4,"asset":"A1"})", "A1", std::nullopt, std::nullopt,
         0},
        {R"({"text":"hi","start":0.0,"end":0.4,"srcEnd":2.5,"z":null})", std::nullopt, std::nullopt,
         2.5, 1},
        {R"({"text":"hi","start":0.0,"end":0.4})", std::nullopt, std::nullopt, std::nullopt, 0},
    };
    std::string words;
    // The words are joined into one caption, so word i of the parsed list belongs to case i.
    for (const auto& c : cases) words += (words.empty() ? "" : ",") + c.word;
    auto p = parse_project_json(project_with_words(words));
    ASSERT_TRUE(p) << p.error().message;
    const auto& read = caption_k(*p).words;
    ASSERT_EQ(read.size(), std::size(cases));
    for (std::size_t i = 0; i < read.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.word);
        EXPECT_EQ(read[i].asset, c.asset);
        EXPECT_EQ(read[i].src_start, c.src_start);
        // -0.0 == 0.0 is true, so the comparison above cannot notice a lost sign. The sign bit is
        // compared separately, and only when both values are present, because an empty optional
        // must not be dereferenced.
        if (c.src_start && read[i].src_start) {
            EXPECT_EQ(std::signbit(*read[i].src_start), std::signbit(*c.src_start));
        }
        EXPECT_EQ(read[i].src_end, c.src_end);
        EXPECT_EQ(read[i].extra.size(), c.other_keys);
        // A source key left in extra as well would be held in two places, and the two could drift
        // apart.
        EXPECT_FALSE(read[i].extra.contains("asset") || read[i].extra.contains("srcStart") ||
                     read[i].extra.contains("srcEnd"));
    }
    const std::string out = project_to_compact_json(*p);
    EXPECT_NE(out.find(R"("words":[)" + words + "]"), std::string::npos) << out;
    // And the pretty form reads back to the same words.
    auto again = parse_project_json(project_to_json(*p));
    ASSERT_TRUE(again) << again.error().message;
    EXPECT_EQ(caption_k(*again).words, read);
}

// The program writes a word's source as a text and two floats; a hand-edited file may hold
// anything there. Another type leaves the word without that part of its source rather than
// the project unopened.
TEST(ProjectFile, CaptionWordSourcesOfAnotherTypeReadAsNone) {
    // stored is the tail of a word as found in the file, and written is the tail expected after
    // one read and write.
    struct Case {
        std::string stored, written;
    };
    // The object is left open on purpose, and the tails in the table supply the closing brace.
    const std::string head = R"({"text":"hi","start":0.0,"end":0.4)";
    // A value of the wrong type is dropped and does not reappear in the output, while its
    // neighbours stay. An integer is no wrong type: 3 is taken as a float and written 3.0. This is
    // milder than a bleep clip's "srcStart", where a string makes the whole project fail.
    const Case cases[] = {
        {R"(,"asset":"A1","srcStart":"x","srcEnd":1.5})", R"(,"asset":"A1","srcEnd":1.5})"},
        {R"(,"asset":"A1","srcStart":3,"srcEnd":4})",
         R"(,"asset":"A1","srcStart":3.0,"srcEnd":4.0})"},
        {R"(,"asset":7,"srcStart":1.0,"srcEnd":1.5})", R"(,"srcStart":1.0,"srcEnd":1.5})"},
        {R"(,"asset":null,"srcStart":null,"srcEnd":[1],"k":1})", R"(,"k":1})"},
        {R"(,"asset":{"a":1},"srcStart":true,"srcEnd":{}})", "}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        auto p = parse_project_json(project_with_words(head + c.stored));
        ASSERT_TRUE(p) << p.error().message;
        const std::string out = project_to_compact_json(*p);
        EXPECT_NE(out.find(R"("words":[)" + head + c.written + "]"), std::string::npos) << out;
    }
    auto p = parse_project_json(project_with_words(head + cases[0].stored));
    ASSERT_TRUE(p);
    // The first case keeps asset "A1" and an end of 1.5 but has lost its start, and such a partial
    // source counts as none.
    EXPECT_FALSE(caption_word_source(caption_k(*p).words[0]));
}

// Does for tracks, markers and assets inside a project what ClipFailures does for clips.
TEST(ProjectFile, RecordFailuresInsideTheProject) {
    struct Case {
        std::string from, to, message;
    };
    // A complete, valid track, so that in the marker case the string time is the only fault.
    const std::string track =
        R"({"id": "a", "kind": "video", "name": "T", "muted": false, "solo": false, "locked": false, "hidden": false})";
    // The track without "name" and "solo" reports `name`, the earlier field. The kinds of tracks
    // and assets are separate lists: "text" is good for a track but refused for an asset. A width
    // of 1920.0 is refused because a u32 must be written as an integer, whereas float fields
    // accept integers.
    const Case cases[] = {
        {"\"tracks\": []",
         "\"tracks\": [" +
             std::string(
                 R"({"id": "a", "kind": "video", "name": "T", "muted": false, "solo": false, "locked": false})") +
             "]",
         "missing field `hidden`"},
        {"\"tracks\": []",
         "\"tracks\": [" +
             std::string(
                 R"({"id": "a", "kind": "video", "muted": false, "locked": false, "hidden": false})") +
             "]",
         "missing field `name`"},
        {"\"tracks\": []",
         "\"tracks\": [" +
             std::string(
                 R"({"id": "a", "kind": "Video", "name": "T", "muted": false, "solo": false, "locked": false, "hidden": false})") +
             "]",
         "unknown variant `Video`, expected one of `video`, `audio`, `text`"},
        {"\"tracks\": []",
         "\"tracks\": [" +
             std::string(
                 R"({"id": "a", "kind": "video", "name": "T", "muted": false, "solo": false, "locked": false, "hidden": null})") +
             "]",
         "invalid type: null, expected a boolean"},
        {"\"tracks\": []", "\"tracks\": [[\"a\"]]",
         "invalid type: sequence, expected struct Track"},
        {"\"tracks\": []",
         "\"tracks\": [" + track +
             "], \"markers\": [{\"id\": \"m\", \"time\": \"5\", \"label\": \"\", \"color\": \"\"}]",
         "invalid type: string \"5\", expected f64"},
        {"\"assets\": {}",
         R"("assets": {"a": {"id": "a", "kind": "text", "name": "", "duration": 1, "hasAudio": true, "src": ""}})",
         "unknown variant `text`, expected one of `video`, `audio`, `image`"},
        {"\"assets\": {}",
         R"("assets": {"a": {"id": "a", "kind": "audio", "name": "", "duration": 1, "width": 1920.0, "hasAudio": true, "src": ""}})",
         "invalid type: floating point `1920.0`, expected u32"},
        {"\"assets\": {}",
         R"("assets": {"a": {"id": "a", "kind": "audio", "name": "", "duration": 1, "src": ""}})",
         "missing field `hasAudio`"},
        {"\"assets\": {}",
         R"("assets": {"a": {"id": "a", "kind": "audio", "name": "", "duration": 1, "hasAudio": null, "src": ""}})",
         "invalid type: null, expected a boolean"},
        {"\"assets\": {}", R"("assets": [])", "invalid type: sequence, expected a map"},
    };
    for (const auto& c : cases) {
        std::string text = minimal_project("");
        text.replace(text.find(c.from), c.from.size(), c.to);
        EXPECT_EQ(message_of(text), c.message) << c.to;
    }
}

// Keys of a map are data, so a repeated one is no error, unlike a repeated field of a record. The
// later record replaces the earlier one whole: start 2.0 and "id" "second" both come from clip_b,
// and nothing is merged.
TEST(ProjectFile, RepeatedMapKeysKeepTheLaterRecord) {
    const std::string clip_a =
        R"({"type": "bleep", "id": "first", "trackId": "t", "start": 0, "duration": 1})";
    const std::string clip_b =
        R"({"type": "bleep", "id": "second", "trackId": "t", "start": 2, "duration": 1})";
    auto p = parse_project_json(minimal_project("\"k\": " + clip_a + ", \"k\": " + clip_b));
    ASSERT_TRUE(p) << p.error().message;
    ASSERT_EQ(p->clips.size(), 1u);
    EXPECT_EQ(p->clips.at("k").start(), 2.0);
    EXPECT_NE(project_to_compact_json(*p).find(R"("k":{"type":"bleep","id":"second")"),
              std::string::npos);
}

// JSON has no NaN or infinity, so the writer puts null for them without failing. Whether that can
// be read back depends on the field, so code that needs a file it can open again has to ask
// check_project_writable.
TEST(ProjectFile, WritingRefusesNothingButTheCheckFindsNonFiniteFields) {
    Project p = new_project("n");
    BleepClip bleep;
    bleep.id = "c";
    bleep.src_start = std::numeric_limits<double>::infinity();
    p.clips["c"] = Clip(bleep);
    EXPECT_TRUE(check_project_writable(p));  // an optional float written null reads as none
    // Unlike src_start, start is a required number. Its null is refused on reading, so the text
    // written below cannot be opened again.
    p.clips["c"].as<BleepClip>()->start = std::nan("");
    const std::string text = project_to_json(p);
    EXPECT_NE(text.find("\"start\": null"), std::string::npos);
    EXPECT_FALSE(parse_project_json(text));
    auto check = check_project_writable(p);
    ASSERT_FALSE(check);
    // The message names the path to the field, here the map, the clip's key and the field name.
    EXPECT_NE(check.error().message.find("clips.c.start"), std::string::npos)
        << check.error().message;
}

// Nothing stops two tracks from having one id. The search goes in list order and gives the first
// match, which in a new project is the track named "Text", and a null pointer when no track has
// the id.
TEST(ProjectFile, FindTrackTakesTheFirstOfEqualIds) {
    Project p = new_project("n");
    p.tracks[0].id = "same";
    p.tracks[1].id = "same";
    ASSERT_NE(p.find_track("same"), nullptr);
    EXPECT_EQ(p.find_track("same")->name, "Text");
    EXPECT_EQ(p.find_track("none"), nullptr);
}

}  // namespace
