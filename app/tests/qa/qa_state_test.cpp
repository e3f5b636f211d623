/*
 * Checks the JSON that describes the running editor view. qa_state_object is called directly,
 * while run_qa_command gets command words and must give back compact JSON text. Each test builds
 * its own ViewFixture, changes the view through f.with where it needs to, and asks again after a
 * change instead of looking at the earlier answer. The command tests also open a window that is
 * never shown, because run_qa_command takes a window as well as the view.
 */
#include <gtest/gtest.h>

#include "../brevel/brevel_fixture.h"
#include "brevel/qa_port.h"
#include "brevel/window_layer.h"
#include "tavelin/core/json/text_reader.h"

namespace tavelin::app {
namespace {

using core::Json;

// The comparison with this list is between vectors, so order counts as much as membership. Adding,
// dropping or moving a key in the state object fails the first test until this list, and for a new
// or dropped key the count of 68 too, is changed with it.
const std::vector<std::string> kStateKeys = {"screen",
                                             "mode",
                                             "tool",
                                             "panel",
                                             "playing",
                                             "playhead",
                                             "duration",
                                             "selection",
                                             "alsoSelected",
                                             "notice",
                                             "bigPreview",
                                             "undo",
                                             "redo",
                                             "importing",
                                             "copying",
                                             "pictures",
                                             "recents",
                                             "zoom",
                                             "timeX0",
                                             "mainClips",
                                             "captionsPending",
                                             "captionsError",
                                             "transcriptError",
                                             "posts",
                                             "postsError",
                                             "moments",
                                             "momentsError",
                                             "export",
                                             "saved",
                                             "exportSide",
                                             "exportFps",
                                             "exportFormat",
                                             "exportLevel",
                                             "templatePreview",
                                             "templatePicker",
                                             "name",
                                             "aspect",
                                             "transcribing",
                                             "busy",
                                             "framingOffer",
                                             "formatUndecided",
                                             "tourStep",
                                             "sampleBar",
                                             "podcastWindow",
                                             "captionsOptions",
                                             "recordSystem",
                                             "recordMic",
                                             "recordCursorFx",
                                             "cameraNames",
                                             "cameraLooking",
                                             "cameraPick",
                                             "cameraProblem",
                                             "recordingsDir",
                                             "reportDetails",
                                             "chaptersText",
                                             "chaptersNote",
                                             "chaptersError",
                                             "cameraLook",
                                             "recording",
                                             "countdown",
                                             "bar",
                                             "zoomBoxArmed",
                                             "feedbackStage",
                                             "postPlatform",
                                             "postsWriting",
                                             "voiceover",
                                             "saveStatus",
                                             "exportSize"};

std::vector<std::string> keys_of(const Json& j) {
    std::vector<std::string> out;
    for (const auto& [k, v] : j.items()) out.push_back(k);
    return out;
}

TEST(QaState, AFreshStartOnHomeHasEveryKeyInOrderWithItsEmptyValues) {
    test::ViewFixture f;
    Json s = qa_state_object(f.b());
    // The 68 keys, in their order, and nothing after them.
    ASSERT_EQ(kStateKeys.size(), 68u);
    EXPECT_EQ(keys_of(s), kStateKeys);
    EXPECT_EQ(s["screen"], "Home");
    EXPECT_EQ(s["mode"], "Simple");
    EXPECT_TRUE(s["tool"].is_null());
    EXPECT_EQ(s["panel"], "Media");
    EXPECT_TRUE(s["selection"].is_null());
    EXPECT_EQ(s["alsoSelected"], 0);
    EXPECT_EQ(s["undo"], 0);
    EXPECT_EQ(s["redo"], 0);
    // Null stands for "not set" in these keys, unlike alsoSelected, undo and redo, which start at
    // 0, and feedbackStage, which starts as the word None. That the keys are present at all is
    // held by the key list above.
    for (const char* k : {"export", "exportSide", "exportFps", "exportFormat", "exportLevel",
                          "exportSize", "recordMic", "busy", "tourStep"})
        EXPECT_TRUE(s[k].is_null()) << k;
    EXPECT_EQ(s["feedbackStage"], "None");
    EXPECT_EQ(s["templatePicker"], false);
    EXPECT_EQ(s["saved"], true);
    EXPECT_EQ(s["recordingsDir"], (f.dir.path() / "Recordings").string());
    // The sample project is open behind Home.
    EXPECT_EQ(s["name"], "Podcast ep. 42 \u2014 the best part");
    EXPECT_EQ(s["aspect"], "Portrait");
    EXPECT_EQ(s["duration"], 27.5);
    EXPECT_EQ(s["timeX0"], 112.0);
}

TEST(QaState, MainClipsEditsUndoAndSelectionAreReported) {
    test::ViewFixture f({{"BREVEL_SCREEN", "editor"}, {"BREVEL_MODE", "advanced"}});
    Json s = qa_state_object(f.b());
    EXPECT_EQ(s["screen"], "Editor");
    EXPECT_EQ(s["mode"], "Advanced");
    // Time zero lies 94 further right than the 112 of the fresh Simple state. It is the same gap
    // that timeline_time_x0 shows between its two modes, 246 - 152.
    EXPECT_EQ(s["timeX0"], 206.0);
    ASSERT_EQ(s["mainClips"].size(), 3u);
    // mainClips holds ids only, so each one is looked up in the project for its start. The starts
    // 0, 9 and 20 are those of the cuts on the sample's Video 1 track; the music and the captions
    // are not listed.
    std::vector<double> starts;
    for (const auto& id : s["mainClips"])
        starts.push_back(f.view.read().project.clips.at(id.get<std::string>()).start());
    EXPECT_EQ(starts, (std::vector<double>{0, 9, 20}));
    EXPECT_EQ(s["saveStatus"], "All changes saved \u2713");

    // The ids are copied out as strings because s is assigned anew below, while the selection step
    // at the end still needs them.
    std::vector<std::string> ids;
    for (const auto& id : s["mainClips"]) ids.push_back(id.get<std::string>());
    // The rename goes through edit, not straight into the project, so it counts as one undo step
    // and as an unsaved change: undo 1, saved false and the "Saving" text.
    f.with([&](Brevel& b, ui::Ctx<Brevel>&) {
        b.edit([&](core::Project& p) { p.name = "Renamed"; });
    });
    s = qa_state_object(f.b());
    EXPECT_EQ(s["undo"], 1);
    EXPECT_EQ(s["saved"], false);
    EXPECT_EQ(s["saveStatus"], "Saving\u2026");
    EXPECT_EQ(s["name"], "Renamed");
    // Undoing the only step moves it across: undo goes from 1 back to 0 and redo becomes 1.
    f.with([](Brevel& b, ui::Ctx<Brevel>&) { b.undo(); });
    s = qa_state_object(f.b());
    EXPECT_EQ(s["undo"], 0);
    EXPECT_EQ(s["redo"], 1);

    // selection carries the id of selected_clip alone, and alsoSelected only counts
    // selected_clips. Three picked clips therefore read as one id and the number 2.
    f.with([&](Brevel& b, ui::Ctx<Brevel>&) {
        b.selected_clip = ids[0];
        b.selected_clips = {ids[1], ids[2]};
    });
    s = qa_state_object(f.b());
    EXPECT_EQ(s["selection"], ids[0]);
    EXPECT_EQ(s["alsoSelected"], 2);
}

TEST(QaState, OnlyAJsonTrueFormatUndecidedAndACustomFrameAreShown) {
    test::ViewFixture f;
    f.with([](Brevel& b, ui::Ctx<Brevel>&) {
        // A custom frame has no name of its own, so both its sides are written out, where a preset
        // gives just a word such as Portrait.
        b.project.settings.aspect = core::Aspect::custom(1080, 1350);
        b.project.extra.put("formatUndecided", true);
    });
    Json s = qa_state_object(f.b());
    EXPECT_EQ(s["aspect"], "Custom(1080, 1350)");
    EXPECT_EQ(s["formatUndecided"], true);
    // The text "true" under the same key must read as false; a test for mere presence, or for a
    // non-empty value, would wrongly pass it.
    f.with([](Brevel& b, ui::Ctx<Brevel>&) { b.project.extra.put("formatUndecided", "true"); });
    EXPECT_EQ(qa_state_object(f.b())["formatUndecided"], false);
}

TEST(QaState, TheTemplatePickerOpenedAtStartIsReported) {
    // The picker is opened by the setting handed to the fixture, with no call on the view
    // afterwards. Without that setting the fresh start above reports false.
    test::ViewFixture f(std::map<std::string, std::string>{{"BREVEL_MENU", "templates"}});
    EXPECT_EQ(qa_state_object(f.b())["templatePicker"], true);
}

// A window that is never shown, over the fixture's view, for the commands that read one.
auto open_hidden_window(test::ViewFixture& f) {
    ui::WindowOptions o;
    // The map command must give this size back as its viewport, so the 640 and 480 expected below
    // have to change with it.
    o.size = {640, 480};
    o.show = false;
    // A copy of the handle is captured, so the window's builder does not refer back to the
    // fixture.
    auto view = f.view;
    return f.app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); });
}

TEST(QaCommands, EachCommandAnswersOneCompactLineAndOthersGetAnEmptyObject) {
    test::ViewFixture f;
    auto h = open_hidden_window(f);
    ASSERT_TRUE(h);
    ui::Window& w = *h->get();
    auto run = [&](std::string_view c) {
        return f.with([&](Brevel& b, ui::Ctx<Brevel>&) { return run_qa_command(b, w, c); });
    };
    // Commands are matched exactly: other case, an extra word, an empty command or a single
    // trailing space all answer {}, which is still a complete JSON object for the client to read.
    for (std::string_view c : {"MAP", "map now", "", "Perf", "state "})
        EXPECT_EQ(run(c), "{}") << c;
    for (std::string_view c : {"map", "perf", "state", "project", "window"}) {
        std::string r = run(c);
        // A newline inside a reply would cut it short for a client that reads line by line. The
        // search for ": " looks at the raw text, so it catches spaced-out JSON, but a string value
        // holding a colon and a space would fail it too.
        EXPECT_EQ(r.find('\n'), std::string::npos);
        EXPECT_EQ(r.find(": "), std::string::npos);
        EXPECT_EQ(r.front(), '{');
    }
    auto map = core::json::parse(run("map"));
    ASSERT_TRUE(map);
    EXPECT_EQ(keys_of(*map), (std::vector<std::string>{"scale", "viewport", "mouse", "items"}));
    EXPECT_EQ((*map)["viewport"], Json::array({640.0, 480.0}));
    // The reply has to survive the round trip: parsed back, it must equal the live project, so a
    // field lost in writing or reading shows up here.
    auto project = core::parse_project_json(run("project"));
    ASSERT_TRUE(project);
    EXPECT_EQ(*project, f.view.read().project);
    (void)run("perf");
    auto perf = core::json::parse(run("perf"));
    ASSERT_TRUE(perf);
    // No frame has been counted, yet the average must be a plain 0.0. Dividing 0 by 0 would give a
    // value that JSON has no number for.
    EXPECT_EQ((*perf)["frames"], 0);
    EXPECT_EQ((*perf)["frameAverageMs"], 0.0);
}

TEST(QaCommands, TheWindowReplyNumbersTheComposedLayersFromTheBottom) {
    test::ViewFixture f;
    auto h = open_hidden_window(f);
    ASSERT_TRUE(h);
    ui::Window& w = *h->get();
    const std::string reply = f.with([&](Brevel& b, ui::Ctx<Brevel>&) {
        // The answer uses numbers that belong to the layers and not their places in this list:
        // four entries come back as 1, 5, 27 and 30, not as 1 to 4.
        b.drawn_layers = {WindowLayer::StatusNotice, WindowLayer::MenuBar, WindowLayer::ReviewCard,
                          WindowLayer::ExportDialog};
        return run_qa_command(b, w, "window");
    });
    // The whole line is compared, so key order and spacing count as well. active is false for a
    // window that was never shown.
    EXPECT_EQ(reply, R"({"active":false,"drawnLayers":[1,5,27,30]})");
}

}  // namespace
}  // namespace tavelin::app
