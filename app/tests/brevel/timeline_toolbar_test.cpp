/*
 * Checks the timeline's toolbar, level bar, track headers and track menu, partly by calling the
 * small functions that work out texts, sizes and buttons, partly through a real window. The window
 * tests put a project into the `Brevel`, redraw so that elements have bounds, send mouse events at
 * an element's centre and then read the project, the undo stack and the status message. A project
 * set by hand needs a redraw before it is clicked, since positions are looked up from the drawn
 * elements. The menu tests mostly open the menu at a time and a height and read its items and
 * commands without drawing it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>

#include "brevel/actions.h"
#include "brevel/meter.h"
#include "brevel/timeline.h"
#include "brevel/timeline_state.h"
#include "brevel/timeline_view.h"
#include "brevel/track_header.h"
#include "placed_timeline.h"
#include "timeline_fixture.h"

namespace tavelin::app {
namespace {

using test::TimelineWindow;
using Kind = TimelineCommand::Kind;

// A real press and release at the centre of an element, through the window's event path.
void click(TimelineWindow& tw, const std::string& id, Qt::MouseButton button = Qt::LeftButton) {
    // The position is read once, before the press, so the release lands on the same point even
    // when the press changes the layout.
    const ui::Rect r = tw.at(id);
    // A failed ASSERT leaves only this helper: no events are sent, but the calling test carries on
    // with its next line.
    ASSERT_GT(r.w, 0) << id;
    const QPointF p(r.x + r.w / 2, r.y + r.h / 2);
    QMouseEvent down(QEvent::MouseButtonPress, p, p, button, button, {});
    QCoreApplication::sendEvent(tw.w->qwindow(), &down);
    // Qt passes the buttons still held after the event, so the press names its button there and
    // the release says NoButton.
    QMouseEvent up(QEvent::MouseButtonRelease, p, p, button, Qt::NoButton, {});
    QCoreApplication::sendEvent(tw.w->qwindow(), &up);
    tw.redraw();
}

// Three clips end to end on the main video track: A 0..9, B 9..20 and C 20..27.5 s. A test that
// wants a gap has to move one of them.
core::Project three_main_clips() {
    core::Project p = core::new_project("Toolbar");
    core::Asset a;
    a.id = "asset-1";
    a.src = "/nowhere/a.mp4";
    a.duration = 100;
    a.has_audio = true;
    p.assets.emplace(a.id, a);
    const std::string video = test::track_of_kind(p, core::TrackKind::Video);
    p.clips.emplace("A", core::Clip(test::media_clip("A", video, 0, 9)));
    p.clips.emplace("B", core::Clip(test::media_clip("B", video, 9, 11)));
    p.clips.emplace("C", core::Clip(test::media_clip("C", video, 20, 7.5)));
    return p;
}

TEST(TimelineToolbar, ClockTextAndTheRecordingDot) {
    // The list takes its element type from the first entry, so only that one spells out std::pair.
    // Seconds are rounded before they are split, so 59.5 becomes 60 and reads 01:00, and minutes
    // run on past an hour: 3725 = 62 * 60 + 5. Negative and non-finite times read as zero.
    for (auto [t, text] : {std::pair{75.4, "01:15"},
                           {3725.0, "62:05"},
                           {-3.0, "00:00"},
                           {59.5, "01:00"},
                           {std::nan(""), "00:00"},
                           {INFINITY, "00:00"}})
        EXPECT_EQ(clock_text(t), text) << t;
    // The side grows from 8 to 14 px as the level goes from 0 to 1, so 0.5 gives 8 + 0.5 * 6 = 11.
    // Levels outside that range stop at its ends, and NaN, which fails every ordered comparison,
    // counts as silence.
    for (auto [level, side] : {std::pair{2.0f, 14.0f},
                               {0.0f, 8.0f},
                               {0.5f, 11.0f},
                               {-1.0f, 8.0f},
                               {std::nanf(""), 8.0f}})
        EXPECT_FLOAT_EQ(voiceover_dot_size(level), side) << level;
}

TEST(TimelineToolbar, WhatTheWindowSizeShows) {
    // The play button goes somewhere above 1000 px of height and no later than 1080. A size of 0
    // is answered like a large window: no play button, but the switch text shown. A true flag
    // hides that text even at a width that otherwise has room for it.
    EXPECT_TRUE(toolbar_shows_play(1000));
    EXPECT_FALSE(toolbar_shows_play(1080));
    EXPECT_FALSE(toolbar_shows_play(0));
    EXPECT_FALSE(toolbar_shows_switch_text(false, 1300));
    EXPECT_TRUE(toolbar_shows_switch_text(false, 1360));
    EXPECT_TRUE(toolbar_shows_switch_text(false, 0));
    EXPECT_FALSE(toolbar_shows_switch_text(true, 1360));
}

TEST(TimelineToolbar, PlayAndTheMeterOnlyInShortWindows) {
    for (auto [height, shown] : {std::pair{1000.0f, true}, {1100.0f, false}}) {
        TimelineWindow tw({1440, height});
        tw.redraw();
        EXPECT_EQ(tw.has("tl-play"), shown) << height;
        // The sound level is always in sight: in a tall window under the stage's frame instead.
        ASSERT_TRUE(tw.has("level-meter")) << height;
        // The comparison works both ways: in the short window the meter must lie within the bar's
        // height, give or take half a pixel, and in the tall one it must not.
        const ui::Rect meter = tw.at("level-meter"), bar = tw.at("timeline-toolbar");
        EXPECT_EQ(meter.y >= bar.y - 0.5f && meter.bottom() <= bar.bottom() + 0.5f, shown)
            << height;
        for (const char* id :
             {"tl-split", "tl-crop", "tl-magnet", "tl-snap", "tl-marker", "tl-mic", "tl-add-track",
              "tl-timecode", "tl-zoom-out", "tl-zoom-in", "tl-fit"})
            EXPECT_TRUE(tw.has(id)) << id;
        // The bar is one 40-px row above the timeline area.
        EXPECT_FLOAT_EQ(tw.at("timeline-toolbar").h, 40.0f);
        EXPECT_LE(tw.at("timeline-toolbar").bottom(), tw.at("timeline").y + 0.5f);
    }
}

TEST(TimelineToolbar, MagnetSwitchIsOneUndoStepWithItsMessage) {
    TimelineWindow tw({1440, 900});
    Brevel& b = tw.b();
    b.project = three_main_clips();
    // Written straight into the clip and not through an edit, so nothing packs it and no undo step
    // is recorded. C now leaves a gap at 20..24 s although the magnet is still on.
    b.project.clips.at("C").base().start = 24;
    tw.redraw();
    click(tw, "tl-magnet");
    tw.redraw();
    EXPECT_FALSE(b.project.settings.magnet_on());
    EXPECT_EQ(b.status_message,
              "Magnet off: clips stay where you put them, and deleting leaves a gap.");
    click(tw, "tl-magnet");
    tw.redraw();
    EXPECT_EQ(b.status_message, "Magnet on: the main track's clips stay together, no gaps.");
    // Turning it on closed the gap, in the same step.
    EXPECT_EQ(b.project.clips.at("C").start(), 20);
    // Each click is one step. The single undo below must therefore take back the switch and the
    // packing together, which puts C at 24 again.
    EXPECT_EQ(b.undo_stack.size(), 2u);
    b.undo();
    EXPECT_FALSE(b.project.settings.magnet_on());
    EXPECT_EQ(b.project.clips.at("C").start(), 24);
}

TEST(TimelineToolbar, SplitButtonCutsUnderThePlayhead) {
    TimelineWindow tw({1440, 900});
    Brevel& b = tw.b();
    b.project = three_main_clips();
    // 12 s is 3 s into B (9..20 s), well away from an edge, so one cut turns three clips into
    // four.
    b.playhead = 12;
    tw.redraw();
    click(tw, "tl-split");
    EXPECT_EQ(b.project.clips.size(), 4u);
    EXPECT_EQ(b.undo_stack.size(), 1u);
}

TEST(TimelineToolbar, SnapButtonFlipsSnapping) {
    TimelineWindow tw({1440, 900});
    // The starting state is asserted because the click only flips it: from off, the same click
    // would turn snapping on.
    ASSERT_TRUE(tw.b().timeline->snapping);
    click(tw, "tl-snap");
    EXPECT_FALSE(tw.b().timeline->snapping);
}

// The add-track button opens its menu where it was clicked; each row adds its track in its
// place as one undo step, and the main track stays the one the clip is on.
TEST(TimelineToolbar, AddTrackOpensItsMenuAtTheClick) {
    TimelineWindow tw({1440, 900});
    Brevel& b = tw.b();
    // This copy is kept for the whole test, as each round compares the project after its undo with
    // it.
    core::Project one = three_main_clips();
    // Only the video track and clip A stay, so the track names expected below show both what was
    // added and on which side of the main track it went.
    std::erase_if(one.tracks,
                  [](const core::Track& t) { return t.kind != core::TrackKind::Video; });
    std::erase_if(one.clips, [](const auto& e) { return e.first != "A"; });
    const std::string main = *one.main_track_id();
    b.project = one;
    tw.redraw();
    tw.w->focus(b.focus_handle);
    // `tracks` holds the names in project order and `clips` the total afterwards. The adjustment
    // row expects 2 because it adds a clip along with its track, while the other rows leave A
    // alone.
    struct Case {
        const char* row;
        std::vector<std::string> tracks;
        std::size_t clips;
    };
    const Case cases[] = {
        {"menu-text-track-titles", {"Text 1", "Video 1"}, 1},
        {"menu-video-track-videos-photos-stickers", {"Layer 2", "Video 1"}, 1},
        {"menu-audio-track-music-voice-sound-effects", {"Video 1", "Audio 1"}, 1},
        {"menu-adjustment-layer-colour-for-everything-under-it", {"Layer 2", "Video 1"}, 2},
    };
    for (const Case& c : cases) {
        // Looked up before the click, because the menu must open at the very point that was
        // pressed, the button's centre.
        const ui::Rect button = tw.at("tl-add-track");
        click(tw, "tl-add-track");
        ASSERT_TRUE(b.timeline->context_menu) << c.row;
        EXPECT_FLOAT_EQ(b.timeline->context_menu->x, button.x + button.w / 2);
        EXPECT_FLOAT_EQ(b.timeline->context_menu->y, button.y + button.h / 2);
        for (const char* id : {"menu-video-track-videos-photos-stickers", "menu-text-track-titles",
                               "menu-audio-track-music-voice-sound-effects",
                               "menu-adjustment-layer-colour-for-everything-under-it"})
            EXPECT_TRUE(tw.has(id)) << id;
        EXPECT_TRUE(b.undo_stack.empty()) << "opening the menu changes nothing";
        click(tw, c.row);
        EXPECT_FALSE(b.timeline->context_menu) << c.row;
        std::vector<std::string> names;
        for (const auto& t : b.project.tracks) names.push_back(t.name);
        EXPECT_EQ(names, c.tracks) << c.row;
        EXPECT_EQ(b.project.clips.size(), c.clips) << c.row;
        EXPECT_EQ(b.project.main_track_id(), main) << c.row;
        EXPECT_EQ(b.project.clips.at("A").track_id(), main) << c.row;
        EXPECT_EQ(b.undo_stack.size(), 1u) << c.row;
        b.undo();
        EXPECT_EQ(b.project, one) << c.row;
        // The undo has moved the step to the redo stack. Emptying both gives the next row the same
        // start as the first, and the redraw brings the elements back in line with the restored
        // project.
        b.undo_stack.clear();
        b.redo_stack.clear();
        tw.redraw();
    }
    click(tw, "tl-add-track");
    ASSERT_TRUE(b.timeline->context_menu);
    // The command is dispatched directly, so this covers what Dismiss does to an open menu and not
    // which key sends it.
    tw.w->dispatch_now(brevel::Dismiss{});
    EXPECT_FALSE(b.timeline->context_menu) << "Escape closes the menu";
}

TEST(LevelBar, WidthAndColourFollowTheLevel) {
    const float minus48 = std::pow(10.0f, -48.0f / 20.0f);
    // The width is linear in decibels, from -48 dB at 0 px to 0 dB at 64 px. An amplitude of
    // 10^(-24/20), about 0.063, is -24 dB, halfway, and gives 32 px. Zero has no finite logarithm,
    // so it and negative or NaN levels need an answer of their own.
    for (auto [level, width] : {std::pair{minus48, 0.0f},
                                {1.0f, 64.0f},
                                {2.0f, 64.0f},
                                {0.0f, 0.0f},
                                {-0.5f, 0.0f},
                                {std::nanf(""), 0.0f},
                                {std::pow(10.0f, -24.0f / 20.0f), 32.0f}})
        EXPECT_NEAR(level_bar_width(level), width, 1e-3) << level;
    // Red, yellow and green: the colour changes once between 0.5 and 0.6 and again between 0.6 and
    // 0.88.
    EXPECT_EQ(level_bar_color(0.88f), 0xFF4D5Eu);
    EXPECT_EQ(level_bar_color(0.6f), 0xFFD60Au);
    EXPECT_EQ(level_bar_color(0.5f), 0x34C759u);
}

TEST(TrackHeader, ButtonsByKindAndMode) {
    core::Track video{.id = "v", .kind = core::TrackKind::Video, .name = "Video 1", .extra = {}};
    core::Track audio{.id = "a", .kind = core::TrackKind::Audio, .name = "Audio 1", .extra = {}};
    audio.muted = true;
    core::Track text{.id = "t", .kind = core::TrackKind::Text, .name = "Text", .extra = {}};
    auto names = [](const core::Track& t, bool advanced) {
        std::vector<std::string> out;
        for (const auto& b : track_header_buttons(t, advanced)) out.push_back(b.name);
        return out;
    };
    using V = std::vector<std::string>;
    // Without advanced mode a header offers mute alone, and only on tracks that have it. Advanced
    // mode adds the rest, with no mute for text and no hide for audio.
    EXPECT_EQ(names(video, false), V{"mute"});
    EXPECT_EQ(names(text, false), V{});
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(names(video, true), (V{"mute", "hide", "lock", "delete"}));
    EXPECT_EQ(names(audio, true), (V{"mute", "lock", "delete"}));
    EXPECT_EQ(names(text, true), (V{"hide", "lock", "delete"}));
    // Mute comes first on an audio track. The icon shows the present state while the tooltip names
    // what a click will do, and the command carries the track's id, so it doesn't depend on a
    // selection.
    const auto muted = track_header_buttons(audio, true).front();
    EXPECT_TRUE(muted.on);
    EXPECT_EQ(muted.icon, "volume-x");
    EXPECT_EQ(muted.tooltip, "Unmute this track");
    EXPECT_EQ(muted.command.kind, Kind::ToggleTrackMuted);
    EXPECT_EQ(muted.command.id, "a");
    video.locked = true;
    for (const auto& b : track_header_buttons(video, true)) {
        if (b.name == "lock") {
            EXPECT_EQ(b.icon, "lock");
        }
        // Deleting is never shown as switched on.
        if (b.name == "delete") {
            EXPECT_FALSE(b.on);
        }
    }
}

TEST(TrackHeader, AClickSwitchesTheTrackAndThePressMovesNothing) {
    // Advanced mode is set through the environment, since the hide, lock and delete buttons used
    // below are absent without it.
    TimelineWindow tw({1440, 900}, {{"BREVEL_SCREEN", "editor"}, {"BREVEL_MODE", "advanced"}});
    Brevel& b = tw.b();
    b.project = three_main_clips();
    b.select_clip("B");
    b.playhead = 3;
    tw.redraw();
    // Tracks: Text, Video 1, Audio 1.
    EXPECT_TRUE(tw.has("track-hide-0"));
    EXPECT_FALSE(tw.has("track-mute-0"));
    EXPECT_TRUE(tw.has("track-mute-1"));
    EXPECT_FALSE(tw.has("track-hide-2"));
    click(tw, "track-mute-2");
    EXPECT_TRUE(b.project.tracks[2].muted);
    EXPECT_EQ(b.undo_stack.size(), 1u);
    // A press that went on to the timeline behind the button could change the selection or the
    // playhead, so both were given known values beforehand.
    EXPECT_EQ(b.selected_clip, "B");
    EXPECT_EQ(b.playhead, 3);
    click(tw, "track-mute-2");
    EXPECT_FALSE(b.project.tracks[2].muted);
    // Track 1 is the main track and holds all three clips. Deleting it takes the clips but must
    // keep the track, as the message says.
    click(tw, "track-delete-1");
    EXPECT_TRUE(b.project.clips.empty());
    EXPECT_EQ(b.status_message,
              "The main track is emptied (a video needs one to put clips on). Undo (Ctrl/Cmd+Z) "
              "brings its clips back.");
}

// `tw` must be declared before `b`: members are initialised in that order, and `b` refers into the
// window.
struct Menu {
    TimelineWindow tw{{1440, 900}};
    Brevel& b = tw.b();
    std::string video, audio, text;
    Menu() {
        b.project = test::two_clips_with_a_gap();  // A 0..3, B 5..8
        // A becomes 2..3 s, which leaves two gaps of 2 s on the video row: 0..2 before A and 3..5
        // between A and B.
        b.project.clips.at("A").base().start = 2;
        b.project.clips.at("A").base().duration = 1;
        video = test::track_of_kind(b.project, core::TrackKind::Video);
        audio = test::track_of_kind(b.project, core::TrackKind::Audio);
        text = test::track_of_kind(b.project, core::TrackKind::Text);
        tw.redraw();
        // Placed after the redraw, so that the times and heights given to `open` refer to this
        // fixed layout.
        test::place_timeline(b);
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (const auto& it : b.timeline->context_menu->items)
            out.push_back(it.label.value_or("-"));
        return out;
    }
    void open(double t, float y) { open_track_menu(b, time_x(b, t), y); }
};

TEST(TrackMenu, RowsByWhatIsUnderThePointer) {
    Menu m;
    using V = std::vector<std::string>;
    // These rows close the menu wherever it is opened, even below the last track.
    const V tail = {"Add adjustment layer (colour for everything under it)", "Add video track",
                    "Add audio track", "Add text track"};
    auto with_tail = [&](V head) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Before the first clip: the span from 0 is a gap.
    m.open(1.0, test::kVideoRowY);
    EXPECT_EQ(m.labels(), with_tail({"Close gap (2.0 s)", "-", "Paste here", "Bleep here",
                                     "Select all", "-", "Mute track", "Hide track", "Lock track",
                                     "Rename track\u2026", "Delete track", "-"}));
    // A reference into the open menu, so it is used up before the next `open` sets up another.
    const auto& close = m.b.timeline->context_menu->items[0].command;
    EXPECT_EQ(close.kind, Kind::CloseGap);
    EXPECT_EQ(close.id, m.video);
    // The command holds the whole gap, 0 to 2 s, and not the 1.0 s that was pointed at.
    EXPECT_EQ(close.time, 0);
    EXPECT_EQ(close.end, 2);
    EXPECT_FALSE(m.b.timeline->context_menu->items[2].enabled);  // nothing copied
    EXPECT_TRUE(m.b.timeline->context_menu->items[10].danger);
    // The gap between A and B, with one decimal.
    m.open(4.0, test::kVideoRowY);
    EXPECT_EQ(m.labels().front(), "Close gap (2.0 s)");
    // After the last clip there is no gap.
    m.open(9.0, test::kVideoRowY);
    EXPECT_EQ(m.labels().front(), "Paste here");
    // Audio: no hide; text: no mute.
    m.open(1.0, 140.0f);
    EXPECT_EQ(m.labels(), with_tail({"Paste here", "Bleep here", "Select all", "-", "Mute track",
                                     "Lock track", "Rename track\u2026", "Delete track", "-"}));
    m.open(1.0, 40.0f);
    EXPECT_EQ(m.labels(), with_tail({"Paste here", "Bleep here", "Select all", "-", "Hide track",
                                     "Lock track", "Rename track\u2026", "Delete track", "-"}));
    // Below the rows.
    m.open(1.0, 190.0f);
    EXPECT_EQ(m.labels(), with_tail({"Paste here", "Bleep here", "Select all", "-"}));
}

TEST(TrackMenu, TimeLeftOfTheOriginIsZeroAndEmptyProjectsDisableClipRows) {
    Menu m;
    m.b.project.clips.clear();
    m.b.timeline->clip_clipboard.push_back(core::Clip(test::media_clip("X", m.video, 0, 1)));
    // An x of 2 lies left of time zero and would give a negative time, so the commands must hold 0
    // instead. Below the rows there are no gap or track items, which puts paste first.
    open_track_menu(m.b, 2.0f, 190.0f);
    const auto& items = m.b.timeline->context_menu->items;
    EXPECT_EQ(items[0].command.time, 0.0);
    EXPECT_TRUE(items[0].enabled);   // paste follows the clipboard
    EXPECT_FALSE(items[1].enabled);  // bleep
    EXPECT_FALSE(items[2].enabled);  // select all
    EXPECT_EQ(items[1].command.time, 0.0);
}

TEST(TrackMenu, CloseGapChoiceClosesItAsOneStepAndTheMenuLeavesTheSelection) {
    Menu m;
    m.b.select_clip("B");
    m.open(4.0, test::kVideoRowY);
    EXPECT_EQ(m.b.selected_clip, "B");
    m.b.apply_timeline_command(m.b.timeline->context_menu->items[0].command);
    EXPECT_FALSE(m.b.timeline->context_menu);
    // B started at 5 s and moves back by the 2 s of the gap, to the end of A.
    EXPECT_EQ(m.b.project.clips.at("B").start(), 3);
    EXPECT_EQ(m.b.undo_stack.size(), 1u);
}

TEST(TrackMenu, ARightPressOnARowOpensIt) {
    Menu m;
    // The pointer needs drawn bounds here, so the window is laid out again after the fixture's
    // fixed placing.
    m.tw.redraw();
    // Row 1 is the video track, and its second gap is the one at 3..5 s.
    const ui::Rect gap = m.tw.at("gap-1-1");
    ASSERT_GT(gap.w, 0);
    const QPointF p(gap.x + gap.w / 2, gap.y + gap.h / 2);
    QMouseEvent down(QEvent::MouseButtonPress, p, p, Qt::RightButton, Qt::RightButton, {});
    QCoreApplication::sendEvent(m.tw.w->qwindow(), &down);
    // No release has been sent: the menu opens on the press itself.
    ASSERT_TRUE(m.b.timeline->context_menu);
    EXPECT_EQ(m.labels().front(), "Close gap (2.0 s)");
}

}  // namespace
}  // namespace tavelin::app
