// The captions drawer's caption pieces: the style list, the Every caption list with its clicks,
// the letters warning, the length note and the caption file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/held_jobs.h"
#include "brevel/open_tool.h"
#include "brevel/pickers.h"
#include "brevel/shown_window.h"
#include "edit/edit_fixture.h"
#include "library/captions_drawer.h"
#include "library/captions_panel.h"
#include "library/state.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/edit/subtitle_text.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;
using namespace core::testing;

// Times are in seconds from the start of the caption, not of the project: a word at 0.5 in a
// caption starting at 10 is spoken at 10.5.
core::CaptionWord word(std::string text, double start, double end) {
    core::CaptionWord w;
    w.text = std::move(text);
    w.start = start;
    w.end = end;
    return w;
}

// A 100 s clip with caption clips "k1" at 75.34..77.0, "k0" and "k2" both at 10..12.
core::Project captioned() {
    core::Project p = blank_project();
    // An id, so the autosave a slow run lets fire succeeds quietly instead of showing a status.
    p.id = "talk-part-1";
    // The colon can't stay in a file name, which lets the saving tests see the name being cleaned.
    p.name = "Talk: part 1";
    add_track(p, "v", core::TrackKind::Video);
    add_track(p, "t", core::TrackKind::Text);
    add_asset(p, "a", core::AssetKind::Video, 100);
    put(p, core::testing::media("c", "v", 0, 100, "a"));
    // The last argument is a length, so the end of 77.0 is given as a difference. The captions are
    // put in out of time order on purpose for the list test: k1 is the latest but goes in first.
    put(p, caption("k1", "t", 75.34, 77.0 - 75.34)).words = {word("late", 0, 1)};
    put(p, caption("k2", "t", 10, 2)).words = {word("second", 0, 0.4)};
    put(p, caption("k0", "t", 10, 2)).words = {word("first", 0, 0.5), word("one", 0.5, 1)};
    return p;
}

// Opens the project in the editor with the captions tool chosen, then draws once. Elements are
// looked up in the drawn frame, so a test that changes the state directly has to call redraw
// before it asks for an id again.
struct Drawer : test::Shown {
    explicit Drawer(core::Project p)
        : Shown(std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"}}, {1280, 2400}) {
        f.with([&](Brevel& b, auto&) {
            b.open_project(std::move(p));
            b.open_tool = static_cast<std::uint8_t>(OpenTool::Captions);
        });
        redraw();
    }
    Brevel& b() { return f.b(); }
};

TEST(CaptionList, RowsByStartWithTheirTimes) {
    const auto rows = caption_list_entries(captioned());
    ASSERT_EQ(rows.size(), 3u);
    // The words are joined with a space, and the end is start plus length. k0 and k2 both start at
    // 10; k0 comes first although it was added last.
    EXPECT_EQ(rows[0], (CaptionListEntry{"k0", 10, 12, "first one"}));
    EXPECT_EQ(rows[1].id, "k2");
    EXPECT_EQ(rows[2].id, "k1");
    struct Case {
        double t;
        const char* label;
    };
    // Times are rounded to tenths before they are split into minutes and seconds. 59.96 becomes
    // 60.0 and so reads 1:00.0; splitting first would give 0:60.0. Negative times show as zero,
    // and minutes run on past 59 instead of turning into hours.
    const Case cases[] = {{75.34, "1:15.3"}, {77.0, "1:17.0"}, {59.96, "1:00.0"},
                          {0.05, "0:00.1"},  {-2, "0:00.0"},   {3600, "60:00.0"}};
    for (const auto& c : cases) EXPECT_EQ(caption_time_label(c.t), c.label) << c.t;
}

TEST(CaptionsDrawer, WithoutCaptionsOnlyTheMakeButtonAndTheOptions) {
    core::Project p = captioned();
    // Only the captions go. The video clip stays, so there is still something to make captions
    // from.
    std::erase_if(p.clips, [](const auto& e) { return e.second.template as<core::CaptionClip>(); });
    Drawer d(std::move(p));
    for (const char* id : {"caption-style-0", "save-srt", "caption-row-0", "captions-letters"})
        EXPECT_FALSE(d.has(id)) << id;
    EXPECT_TRUE(d.has("make-captions"));
    EXPECT_TRUE(d.has("captions-options"));
}

TEST(CaptionsDrawer, TheFeaturedStylesAndTheExpandChip) {
    std::vector<core::CaptionStylePreset> styles(30);
    for (std::size_t i = 0; i < styles.size(); ++i) styles[i].name = "S" + std::to_string(i);
    // A featured name counts once, at its first place: the Classic at 12 is left out because the
    // one at 9 was found already.
    styles[4].name = "Yellow";
    styles[9].name = "Classic";
    styles[12].name = "Classic";
    EXPECT_EQ(featured_caption_styles(styles), (std::vector<std::size_t>{4, 9}));
    styles.resize(2);
    styles[0].name = "Word pop";
    styles[1].name = "Boxed";
    EXPECT_EQ(featured_caption_styles(styles), (std::vector<std::size_t>{0, 1}));

    // The chips walk: empty slots never, the rest only when featured unless all are shown.
    styles.assign(6, {});
    // Slots 1 and 4 stay nameless. Slot 1 is also listed as featured, to show that being featured
    // doesn't bring an empty slot back.
    for (std::size_t i : {0u, 2u, 3u, 5u}) styles[i].name = "S" + std::to_string(i);
    const std::vector<std::size_t> featured{1, 3, 5};
    struct Case {
        std::size_t from;
        bool all;
        std::optional<std::size_t> next;
    };
    // Each step gives the first slot at or after "from" that may be shown. From 0 with only the
    // featured ones, 0 and 2 aren't featured and 1 is empty, so the answer is 3. With all shown, 0
    // itself is the answer. A start past the last slot, 6 or 9, ends the walk.
    for (const Case& c :
         {Case{0, false, 3}, Case{4, false, 5}, Case{6, false, std::nullopt}, Case{0, true, 0},
          Case{1, true, 2}, Case{4, true, 5}, Case{9, true, std::nullopt}})
        EXPECT_EQ(next_caption_style_chip(styles, c.from, c.all, featured), c.next)
            << c.from << " " << c.all;
    // Without featured styles the short list is empty; it doesn't fall back to showing everything.
    EXPECT_EQ(next_caption_style_chip(styles, 0, false, {}), std::nullopt);

    Drawer d(captioned());
    // A chip's id carries the style's index in the full list, not its place in the row, so the ids
    // have gaps: 5 is there while 3 is not until the list is expanded.
    for (const char* id : {"caption-style-0", "caption-style-1", "caption-style-2",
                           "caption-style-5", "caption-styles-expand", "save-srt"})
        EXPECT_TRUE(d.has(id)) << id;
    EXPECT_FALSE(d.has("caption-style-3"));
    d.click("caption-styles-expand");
    EXPECT_TRUE(d.has("caption-style-29"));
}

TEST(CaptionsDrawer, AStyleChipRestylesEveryCaptionInOneUndoStep) {
    Drawer d(captioned());
    const auto before = d.b().project;
    const std::size_t steps = d.b().undo_stack.size();
    d.click("caption-style-1");
    EXPECT_EQ(d.b().undo_stack.size(), steps + 1);
    for (const auto& [id, clip] : d.b().project.clips)
        if (const auto* c = clip.as<core::CaptionClip>()) {
            ASSERT_TRUE(c->style.is_object()) << id;
            // The empty default makes a caption whose style has no colour fail the comparison
            // instead of throwing.
            EXPECT_EQ(c->style.value("color", ""), "#ffd400") << id;
        }
    d.b().undo();
    // Compares all clips, so a restyle that also touched words, times or the video clip and wasn't
    // fully undone would show.
    EXPECT_EQ(d.b().project.clips, before.clips);
}

// A long talk's captions: the list builds the rows in view (and a few around), wherever it is
// scrolled, and each row still stands for its own caption.
TEST(CaptionList, ThousandsOfCaptionsBuildOnlyTheRowsInView) {
    core::Project p = blank_project();
    p.id = "long-talk";
    add_track(p, "v", core::TrackKind::Video);
    add_track(p, "t", core::TrackKind::Text);
    add_asset(p, "a", core::AssetKind::Video, 3000);
    put(p, core::testing::media("c", "v", 0, 3000, "a"));
    for (int i = 0; i < 3000; ++i) {
        char id[16];
        // Padding to five digits keeps the ids in number order when sorted as text, and k plus
        // five digits fits the buffer with its end mark.
        std::snprintf(id, sizeof id, "k%05d", i);
        // Caption i starts at second i, so the row number, the id and the word all carry the same
        // number and a mix-up between rows shows at once.
        put(p, caption(id, "t", i, 1)).words = {word("w" + std::to_string(i), 0, 0.5)};
    }
    Drawer d(p);
    EXPECT_TRUE(d.has("caption-row-0"));
    EXPECT_TRUE(d.has("caption-row-10"));
    EXPECT_FALSE(d.has("caption-row-100"));
    EXPECT_FALSE(d.has("caption-row-2999"));

    ui::ScrollHandle& scroll = d.b().library->caption_list_scroll;
    // 2999 rows of 20 px make 59,980 px. If the height came only from the few rows that are built,
    // the scroll range would be far shorter and the later captions couldn't be reached.
    ASSERT_GT(scroll.max_offset(), 2999 * 20.0f) << "the list is as tall as all its rows";
    // Offsets are negative going down, so minus the maximum is the bottom of the list. The rows
    // are chosen while drawing, hence the redraw after each move.
    scroll.set_offset(-scroll.max_offset());
    d.redraw();
    EXPECT_TRUE(d.has("caption-row-2999"));
    EXPECT_FALSE(d.has("caption-row-0"));
    EXPECT_FALSE(d.has("caption-row-2900"));

    scroll.set_offset(-scroll.max_offset() / 2);
    d.redraw();
    EXPECT_TRUE(d.has("caption-row-1500"));
    // Row 1500 must select caption k01500. Numbering the rows from the first one built would
    // select another caption or none.
    d.click("caption-row-1500");
    EXPECT_EQ(d.b().selected_clip_ids(), (std::vector<std::string>{"k01500"}));
}

// The drawer's length note needs to know which speech files are there: it is asked off the
// window's thread, again only once the project has changed.
TEST(CaptionsDrawer, TheSpeechFilesAreAskedOffTheWindowsThreadOncePerChange) {
    core::Project p = captioned();
    const std::string src = p.assets.at("a").src;
    Drawer d(p);
    // Opening the drawer starts a check of its own. It has to end before jobs are held back, or it
    // would be mistaken for a second question.
    ASSERT_TRUE(d.f.pump_until([&] { return !d.b().captions->sources_task.active(); }));
    // From here on background jobs pile up in held.jobs and start only with held.run(), so a test
    // can count what was asked for and choose when the answer comes.
    test::HeldJobs held(d.b());
    d.redraw();
    d.redraw();
    EXPECT_TRUE(held.jobs.empty()) << "asked again with nothing changed";
    // A rename touches no media, yet it counts as a change of the project and brings one new
    // check. The second draw, with that check still waiting, must not add another.
    d.f.with([](Brevel& b, auto&) { b.edit([](core::Project& q) { q.name = "Renamed"; }); });
    d.redraw();
    d.redraw();
    EXPECT_EQ(held.purposes(), std::vector<std::string>{"speech sources check"});
    held.run();
    ASSERT_TRUE(d.f.pump_until([&] { return !d.b().captions->sources_task.active(); }));
    // Only files the project counts as speech sources are asked about. For those the stored answer
    // must agree with the disk, whether the file is there or not.
    if (d.b().project.is_speech_source("a")) {
        ASSERT_TRUE(d.b().captions->sources_present.contains(src));
        EXPECT_EQ(d.b().captions->sources_present.at(src), fs::exists(src));
    }
}

// Which speech models are in their folder is asked off the window's thread once the drawer
// opens or the files may have changed (a download ended, a choice, the window came back),
// never while the drawer draws: a model put in the folder shows only after such a change.
TEST(CaptionsDrawer, TheSpeechModelsAreAskedOffTheWindowsThreadOnceWhenTheyCanChange) {
    tavelin::test::TempDir models;
    // Points the app at an empty model folder. It has to be set before the drawer is made, because
    // opening it already asks which models are there.
    tavelin::test::ScopedEnv env("BREVEL_MODEL_DIR", models.path().c_str());
    const captions::SpeechModel& base = captions::standard_speech_models()[0];
    Drawer d(captioned());
    // The note depends on the chosen model, so the test is only meaningful if the default choice
    // is the one whose file it writes and removes.
    ASSERT_EQ(chosen_speech_model(d.b().captions->settings).id, base.id);
    ASSERT_TRUE(d.f.pump_until([&] { return !d.b().captions->models_task.active(); }));
    d.redraw();
    EXPECT_TRUE(d.has("captions-download-note"));

    test::HeldJobs held(d.b());
    // Written after the first answer came back and with new jobs held, so the drawer can't know of
    // the file unless it looks for itself while drawing.
    tavelin::test::write_file(models.path() / base.file, "model");
    for (int i = 0; i < 30; ++i) {
        // Moving the playhead gives every draw something new to show, as playback would, without
        // touching anything the models depend on.
        d.b().playhead = i * 0.5;
        d.redraw();
    }
    EXPECT_TRUE(held.jobs.empty()) << "asked again while only drawing";
    EXPECT_TRUE(d.has("captions-download-note")) << "the render looked at the folder itself";

    // Kept as functions because every change is made twice below, once with the file gone and once
    // with it back.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"the drawer opened again",
         [&] {
             d.b().open_tool = static_cast<std::uint8_t>(OpenTool::Media);
             d.redraw();
             d.b().open_tool = static_cast<std::uint8_t>(OpenTool::Captions);
         }},
        {"a download ended",
         [&] {
             d.f.with([&](Brevel& b, auto&) {
                 // Puts the app in the middle of a download first, so that the failure message
                 // really ends one.
                 b.captions->listening = ListeningPhase{ListeningPhase::Kind::Downloading, 0.5};
                 apply_transcript_message(b, listen::Failed{"Download stopped."}, base,
                                          std::nullopt);
             });
         }},
        {"a language was chosen",
         [&] { d.f.with([](Brevel& b, auto&) { select_caption_language(b, 0); }); }},
    };
    // Each change is tried in both directions. With the file removed the note must be there, and
    // with the file back it must go; testing one direction alone could pass on an old answer that
    // happened to be right.
    for (const auto& [what, change] : changes) {
        std::filesystem::remove(models.path() / base.file);
        change();
        // Ten draws while the check is still waiting must leave a single job, not one per draw.
        for (int i = 0; i < 10; ++i) d.redraw();
        ASSERT_EQ(held.purposes(), std::vector<std::string>{"speech models check"}) << what;
        held.run();
        ASSERT_TRUE(d.f.pump_until([&] { return !d.b().captions->models_task.active(); })) << what;
        d.redraw();
        EXPECT_TRUE(d.has("captions-download-note")) << what;

        tavelin::test::write_file(models.path() / base.file, "model");
        change();
        d.redraw();
        held.run();
        ASSERT_TRUE(d.f.pump_until([&] { return !d.b().captions->models_task.active(); })) << what;
        d.redraw();
        EXPECT_FALSE(d.has("captions-download-note")) << what;
        // Taking in the answer and drawing it must not lead to another question, or the drawer
        // would go on asking for as long as it is open.
        EXPECT_TRUE(held.jobs.empty()) << what;
    }
}

TEST(CaptionsDrawer, ARowClickStopsPlaybackSelectsTheClipAndSeeksToIt) {
    Drawer d(captioned());
    d.b().seek_to(75.34);
    d.redraw();
    EXPECT_TRUE(d.has("caption-row-2"));
    // Set directly, without starting real playback, so the click has both a running state and a
    // speed other than 1 to put right.
    d.b().playing = true;
    d.b().play_speed = 2.0;
    d.click("caption-row-2");
    EXPECT_FALSE(d.b().playing);
    EXPECT_EQ(d.b().play_speed, 1.0);
    EXPECT_EQ(d.b().selected_clip_ids(), (std::vector<std::string>{"k1"}));
    // On the caption's first frame (30 fps).
    EXPECT_NEAR(d.b().playhead, 75.34, 1.0 / 30);
    // k0 and k2 start at the same time, so the playhead couldn't tell them apart; the row's own id
    // decides which is selected.
    d.click("caption-row-0");
    EXPECT_EQ(d.b().selected_clip_ids(), (std::vector<std::string>{"k0"}));
}

TEST(CaptionsDrawer, LettersTheFontsCantDrawAreWarnedAbout) {
    core::Project p = captioned();
    Drawer d(p);
    EXPECT_FALSE(d.has("captions-letters"));
    // p is the test's own copy, not the project that is open, so it has to be opened again before
    // the drawer can show the new letters.
    p.clips.at("k2").as<core::CaptionClip>()->words = {word("\u0E2A\u0E27\u0E31\u0E2A", 0, 1)};
    d.f.with([&](Brevel& b, auto&) { b.open_project(p); });
    d.redraw();
    EXPECT_TRUE(d.has("captions-letters"));
}

TEST(CaptionsDrawer, TheLengthNoteAndTheKeptNote) {
    // The note begins at exactly 300 seconds, which it gives as 5 minutes; 299 gets none. The flag
    // adds only the two middle parts about speed and leaves the rest of the text alone.
    EXPECT_EQ(length_note_text(299, true), std::nullopt);
    EXPECT_EQ(length_note_text(300, true),
              "5 minutes to listen to. On most Linux computers Standard takes about half as long "
              "as the video itself; Fast is about three times quicker and a little less exact. "
              "Captions appear as it goes, and you can stop any time.");
    EXPECT_EQ(length_note_text(300, false),
              "5 minutes to listen to. Captions appear as it goes, and you can stop any time.");
}

// When cleaning leaves nothing, as with "" and "...", the name My video is used. Separators inside
// a name become spaces, and a colon followed by a space leaves only one. Accented letters are
// kept.
TEST(CaptionFile, NameFolderAndText) {
    // Cleaned as the export's names are: no path, dot or reserved character gets through.
    for (auto [name, want] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Talk: part 1", "Talk part 1.srt"},
             {"", "My video.srt"},
             {"../../.bashrc", "bashrc.srt"},
             {"a/b\\c.d", "a b c d.srt"},
             {"Caf\u00e9 \u00e0 2", "Caf\u00e9 \u00e0 2.srt"},
             {"...", "My video.srt"},
         })
        EXPECT_EQ(caption_file_name(name), want) << name;
    // The first folder that isn't empty wins, in the order given. The last one is a C string that
    // may be null as well as empty, and both lead to /tmp.
    EXPECT_EQ(caption_file_folder("/v", "/d", "/t"), fs::path("/v"));
    EXPECT_EQ(caption_file_folder("", "/d", "/t"), fs::path("/d"));
    EXPECT_EQ(caption_file_folder("", "", "/t"), fs::path("/t"));
    EXPECT_EQ(caption_file_folder("", "", nullptr), fs::path("/tmp"));
    EXPECT_EQ(caption_file_folder("", "", ""), fs::path("/tmp"));
}

// A bleep over "one", and "k0" packed into a compound clip that shows it 20 s later.
TEST(CaptionFile, TheTextComesFromTheFlattenedProjectWithItsMask) {
    test::ViewFixture f;
    core::Project p = captioned();
    core::BleepClip bleep;
    bleep.id = "b";
    bleep.track_id = "t";
    // The bleep runs from 10.5 to 11.0, exactly over "one". The word "first" ends at 10.5 and only
    // touches it, so it stays readable, while "one" keeps its first letter and becomes "o**". In
    // k2, "second" ends at 10.4 and isn't reached.
    bleep.start = 10.5;
    bleep.duration = 0.5;
    put(p, bleep);
    f.b().project = p;
    EXPECT_EQ(caption_file_text(f.b()),
              "1\n00:00:10,000 --> 00:00:12,000\nfirst o**\n\n2\n00:00:10,000 --> "
              "00:00:12,000\nsecond\n\n3\n00:01:15,340 --> 00:01:17,000\nlate\n");
    // The mask is a setting of the project and is applied when the text is made, so the same clips
    // give different files without their words being changed.
    f.b().project.set_bleep_mask("tag");
    EXPECT_NE(caption_file_text(f.b()).find("first [bleep]\n"), std::string::npos);
    f.b().project.set_bleep_mask("none");
    EXPECT_NE(caption_file_text(f.b()).find("first one\n"), std::string::npos);

    core::Project nested = captioned();
    // Leaves k0 as the only caption, so the text can come only from inside the compound clip.
    nested.clips.erase("k1");
    nested.clips.erase("k2");
    const auto compound = core::make_compound_clip(nested, {"c", "k0"});
    ASSERT_TRUE(compound);
    // The packed clips begin at 0, where the video clip starts. Moving the compound to 20
    // therefore shows k0, at 10 inside it, from 30 to 32.
    nested.clips.at(*compound).as<core::MediaClip>()->start = 20;
    f.b().project = nested;
    EXPECT_EQ(caption_file_text(f.b()), "1\n00:00:30,000 --> 00:00:32,000\nfirst one\n");
}

// Stands in for the desktop's save window. Each request is noted in asked and its callback kept in
// pending, so the window stays open until the test answers it. The seam holds a pointer to this
// object, which must therefore stay where it was made.
struct Saving : Drawer {
    std::vector<std::pair<fs::path, std::string>> asked;
    std::optional<ui::PickedPath> answer;
    Saving() : Drawer(captioned()) {
        b().pickers->save_picker_seam = [this](const fs::path& folder, const std::string& name,
                                               std::function<void(ui::PickedPath)> done) {
            asked.emplace_back(folder, name);
            pending = std::move(done);
        };
    }
    std::function<void(ui::PickedPath)> pending;
    // Answers the save window and waits for the view to hear of it.
    void answer_with(ui::PickedPath picked) {
        ASSERT_TRUE(pending);
        // The callback is taken out before it is called, so each answer needs a new click on save;
        // a second answer without one stops at the ASSERT above.
        auto done = std::exchange(pending, nullptr);
        done(std::move(picked));
        // The result of the wait is ignored on purpose: a cancelled window sets no message, so
        // that case simply waits until the limit.
        f.pump_until([&] { return b().status_message.has_value(); }, 500);
    }
};

TEST(CaptionFile, SavingWritesTheTextFixedAtTheClick) {
    Saving s;
    const fs::path target = s.f.dir.path() / "out.srt";
    // Read before the click, as the text the file has to match once k1 has been erased.
    const std::string text = caption_file_text(s.b());
    s.click("save-srt");
    ASSERT_EQ(s.asked.size(), 1u);
    EXPECT_EQ(s.asked[0].second, "Talk part 1.srt");
    // An edit while the window is open is not in the file.
    s.b().edit([](core::Project& p) { p.clips.erase("k1"); });
    s.answer_with(std::optional<fs::path>(target));
    EXPECT_EQ(tavelin::test::read_file(target), text);
    EXPECT_EQ(s.b().status_message, "Captions saved.");
}

TEST(CaptionFile, CancelMissingPortalAndAFolderThatRefusesTheFile) {
    Saving s;
    s.click("save-srt");
    // An empty path means the user cancelled, which passes without a word. An error, as in the
    // next answer, means the window itself couldn't open, and its reason ends up in brackets at
    // the end of the message.
    s.answer_with(std::optional<fs::path>());
    EXPECT_FALSE(s.b().status_message) << *s.b().status_message;

    s.click("save-srt");
    s.answer_with(core::fail("no portal"));
    EXPECT_EQ(s.b().status_message,
              "The file window couldn't open: this computer is missing the desktop's file-window "
              "service. Install xdg-desktop-portal-gtk (or xdg-desktop-portal-kde), then try "
              "again. (no portal)");

    // A folder gone.
    s.b().status_message.reset();
    s.click("save-srt");
    // The folder "gone" was never made. The save has to fail and not create it, which is checked
    // last.
    s.answer_with(std::optional<fs::path>(s.f.dir.path() / "gone" / "x.srt"));
    ASSERT_TRUE(s.b().status_message);
    EXPECT_TRUE(s.b().status_message->starts_with("Couldn't save the captions: "));
    EXPECT_FALSE(fs::exists(s.f.dir.path() / "gone"));

    // File modes don't hold root back, so the read-only folder below would accept the file. The
    // parts above have already run by now.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    const fs::path locked = s.f.dir.path() / "locked";
    fs::create_directories(locked);
    // A read-only folder refuses new entries but not writes into a file it already holds. The
    // expected failure therefore shows that the save needs to make a file in the folder and
    // doesn't write straight over the old captions.
    tavelin::test::write_file(locked / "old.srt", "old captions");
    ::chmod(locked.c_str(), 0555);
    s.b().status_message.reset();
    s.click("save-srt");
    s.answer_with(std::optional<fs::path>(locked / "old.srt"));
    ::chmod(locked.c_str(), 0755);
    // Checked only after the mode is restored: a failed ASSERT leaves the test at once, and
    // old.srt couldn't be deleted while its folder is read-only.
    ASSERT_TRUE(s.b().status_message);
    EXPECT_TRUE(s.b().status_message->starts_with("Couldn't save the captions: "));
    EXPECT_EQ(tavelin::test::read_file(locked / "old.srt"), "old captions");
}

}  // namespace
}  // namespace tavelin::app
