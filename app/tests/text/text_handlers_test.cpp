// The text tool's clicks and hovers through the real window, and the press-outside record and
// hover preview rules on a clock the test turns.
#include <gtest/gtest.h>

#include "brevel/fake_clock.h"
#include "brevel/open_tool.h"
#include "brevel/shown_window.h"
#include "export_dialog/dialog_widgets.h"
#include "text/state.h"
#include "text/text_chips.h"
#include "text/text_presets.h"
#include "text/text_style_edits.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;

// Holds one selected title from 10 s to 13 s in a real window. Clicks go through the window, while
// with() calls the handlers directly where a test needs an exact order of events or a set time.
struct Handlers : test::Shown {
    std::shared_ptr<test::FakeClock> clock = test::fake_clock(f.app, f.view);
    std::string title;
    // Tall enough that every chip of the panel and the drawer lies on screen.
    explicit Handlers(ui::Size size = {1280, 1600}) : Shown({{"BREVEL_SCREEN", "editor"}}, size) {
        b().project = test::project_with_clips(30);
        b().project.settings.fps = 30;
        b().playhead = 10.0;
        title = b().project.add_text_clip("Hello", 10.0, 3.0);
        b().select_clip(title);
        b().text->text_tool_more = true;
        redraw();
    }
    Brevel& b() { return f.b(); }
    // Parses the stored style anew on each call and returns a copy, so call it again after an
    // edit. The clip must have a text style, since the result is dereferenced unchecked.
    core::TextStyle style() { return *stage_text_style(b().project.clips.at(title)); }
    // Sends the press and the release as two events, because a press outside an open list is
    // handled before the click it ends in. After the release Qt reports no button as held.
    void press_release(ui::Point p) {
        mouse(QEvent::MouseButtonPress, {p.x, p.y}, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, {p.x, p.y}, Qt::LeftButton, Qt::NoButton);
        redraw();
    }
    // Reads the current layout, so ask again if the element may have moved.
    ui::Point centre(const char* id) {
        const ui::Rect r = at(id);
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    // Redraws afterwards, so has() and click() see the elements that belong to the changed state.
    template <class F>
    void with(F fn) {
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            fn(v, cx);
            return 0;
        });
        redraw();
    }
};

TEST(TextHandlers, StyleAndPlacementClicks) {
    Handlers h;
    ASSERT_TRUE(h.has("colour-32d4ff"));
    h.click("colour-32d4ff");
    EXPECT_EQ(h.style().color, "#32d4ff");
    EXPECT_EQ(h.b().undo_stack.size(), 1u);
    h.click("text-pos-middle");
    EXPECT_EQ(h.b().project.clips.at(h.title).as<core::TextClip>()->transform.y, 0.5);
    h.click("text-bigger");
    // Exact comparison: the handler has to multiply in 32-bit floats as this line does, from the
    // default size 0.05.
    EXPECT_EQ(h.style().size, 0.05f * 1.15f);
    h.click("font-bebas");
    EXPECT_EQ(h.style().font, "bebas");
}

TEST(TextHandlers, TheMotionChooserOpensClosesAndPicks) {
    Handlers h;
    // Opened by hand to show that opening the motion list closes the accent list.
    h.b().text->text_accent_picker_open = true;
    h.redraw();
    h.click("text-motion");
    EXPECT_TRUE(h.b().text->text_motion_picker_open);
    EXPECT_FALSE(h.b().text->text_accent_picker_open);
    ASSERT_TRUE(h.has("text-motion-wiggle"));

    // The press on the button closes the list; the click it ends in does not reopen it.
    const ui::Point button = h.centre("text-motion");
    // With the list open, the press closes it and leaves a record, and the click uses the record
    // up instead of toggling. The same gesture again finds no list and no record, so it opens the
    // list.
    h.press_release(button);
    EXPECT_FALSE(h.b().text->text_motion_picker_open);
    EXPECT_FALSE(h.b().text->picker_outside_press) << "the click consumed the record";
    h.press_release(button);
    EXPECT_TRUE(h.b().text->text_motion_picker_open);

    h.click("text-motion-wiggle");
    EXPECT_EQ(h.style().motion, core::Loop::Wiggle);
    EXPECT_FALSE(h.b().text->text_motion_picker_open);

    h.click("text-accent");
    ASSERT_TRUE(h.has("text-accent-side-bar"));
    h.click("text-accent-side-bar");
    EXPECT_EQ(h.style().accent, core::Accent::Bar);
    EXPECT_FALSE(h.b().text->text_accent_picker_open);
}

// A click is taken as the end of the press that closed its list if it is on the same chooser, less
// than 1500 ms later and less than 4 units away. So 1499 ms at 3.9 keeps the list closed, while
// 1500 ms or a distance of 4 opens it again.
TEST(TextHandlers, ThePressRecordMatchesOnlyItsChooserSoonAndNear) {
    Handlers h;
    Brevel& b = h.b();
    struct Case {
        std::uint8_t recorded;
        std::chrono::milliseconds later;
        float dx;
        bool opens;
    };
    const Case cases[] = {
        {1, 0ms, 0, false}, {1, 1499ms, 3.9f, false}, {1, 1600ms, 0, true}, {1, 1500ms, 0, true},
        {1, 0ms, 5, true},  {1, 0ms, 4, true},        {0, 0ms, 0, true},
    };
    for (const Case& c : cases) {
        // Chooser 1 is the motion list and 0 the accent list. The recorded one starts open, as it
        // must have been for a press outside to close it.
        b.text->text_motion_picker_open = c.recorded == 1;
        b.text->text_accent_picker_open = c.recorded == 0;
        press_outside_chooser(b, c.recorded, {100, 100});
        ASSERT_TRUE(b.text->picker_outside_press);
        h.clock->advance(c.later);
        click_chooser_button(b, 1, {100 + c.dx, 100});
        EXPECT_EQ(b.text->text_motion_picker_open, c.opens) << c.later.count() << " " << c.dx;
        // A record that doesn't match stays, so it is present exactly when the list opened.
        EXPECT_EQ(b.text->picker_outside_press.has_value(), c.opens) << "a match is consumed";
        // Removes an unmatched record, so the check in the next round can't pass on an old one.
        b.text->picker_outside_press.reset();
    }
}

// The picker value is 1 while the entrance choices show and 2 when the picker is closed. Starting
// from 0 shows that the button first switches to its own choices and closes the picker on the
// second click.
TEST(TextHandlers, TheAnimationButtonsSwitchAndCloseThePicker) {
    Handlers h;
    h.b().text->anim_picker = 0;
    h.redraw();
    h.click("anim-in");
    EXPECT_EQ(h.b().text->anim_picker, 1);
    EXPECT_TRUE(h.has("anim-picker"));
    EXPECT_TRUE(h.has("anim-choice-word-by-word"));
    h.click("anim-in");
    EXPECT_EQ(h.b().text->anim_picker, 2);
    EXPECT_FALSE(h.has("anim-picker"));
}

TEST(TextHandlers, AHoverPreviewGoesBackToWhereTheFirstHoverFoundThePlayhead) {
    Handlers h;
    // Well outside the title at 10 s to 13 s, so a return to the wrong place would be seen.
    h.with([](Brevel& v, auto&) { v.seek_to(20.0); });
    h.with([](Brevel& v, auto& cx) {
        hover_anim_choice(v, 1, core::Anim::Fade, true, cx);
        hover_anim_choice(v, 1, core::Anim::Fade, false, cx);
        // Zoom is entered before Pop is left, as can happen when the pointer passes quickly
        // between chips. The place to return to must stay the 20.0 found by the first hover, not a
        // playhead the preview has already moved.
        hover_anim_choice(v, 1, core::Anim::Pop, true, cx);
        hover_anim_choice(v, 1, core::Anim::Zoom, true, cx);
    });
    EXPECT_TRUE(h.b().playing);
    // The late leave of Pop must not stop the preview that now belongs to Zoom.
    h.with([](Brevel& v, auto& cx) { hover_anim_choice(v, 1, core::Anim::Pop, false, cx); });
    EXPECT_TRUE(h.b().playing) << "a chip no longer previewed moves nothing";
    h.with([](Brevel& v, auto& cx) { hover_anim_choice(v, 1, core::Anim::Zoom, false, cx); });
    EXPECT_FALSE(h.b().playing);
    EXPECT_DOUBLE_EQ(h.b().playhead, 20.0);
}

TEST(TextHandlers, AChoiceDuringAHoverKeepsThePlayheadWhereThePreviewLeftIt) {
    Handlers h;
    h.with([](Brevel& v, auto&) { v.seek_to(20.0); });
    h.with([](Brevel& v, auto& cx) { hover_anim_choice(v, 0, core::Anim::Blur, true, cx); });
    // The choice gives up the return to 20.0, so the later leave must not seek. Here index 0 is
    // the exit, which is why anim_out changes.
    h.with([](Brevel& v, auto& cx) { click_anim_choice(v, 0, core::Anim::Blur, cx); });
    EXPECT_EQ(h.style().anim_out, core::Anim::Blur);
    EXPECT_EQ(h.b().undo_stack.size(), 1u);
    // Longer than the 1.5 s preview, so playback has ended and the playhead stands still before it
    // is read.
    h.clock->advance(1600ms);
    const double rest = h.b().playhead;
    EXPECT_GT(rest, 12.0);
    h.with([](Brevel& v, auto& cx) { hover_anim_choice(v, 0, core::Anim::Blur, false, cx); });
    EXPECT_EQ(h.b().playhead, rest);
}

TEST(TextDrawer, TheWordsOfACardFollowItsName) {
    Handlers h;
    const std::pair<const char*, const char*> cases[] = {{"Like", "\U0001F44D Like"},
                                                         {"Follow", "\u2764 Follow"},
                                                         {"Subscribe", "\U0001F514 Subscribe"},
                                                         {"Neon", "Your text here"},
                                                         {"My brand", "Your text here"}};
    for (const auto& [name, words] : cases) EXPECT_EQ(text_drawer_words(h.b(), name), words);
    h.b().text->brand_kit.name = "  Acme  ";
    EXPECT_EQ(text_drawer_words(h.b(), "My brand"), "Acme");
    // The brand name is trimmed before it is used, so one made of blanks counts as missing and the
    // default words return.
    h.b().text->brand_kit.name = "   ";
    EXPECT_EQ(text_drawer_words(h.b(), "My brand"), "Your text here");
}

TEST(TextDrawer, ACardRestylesTheSelectedTitleOrAddsOne) {
    // Taller than the default window so that the many cards of the drawer can be clicked.
    Handlers h({1280, 2600});
    Brevel& b = h.b();
    b.open_tool = static_cast<std::uint8_t>(OpenTool::Text);
    h.redraw();
    // Cards are numbered across both lists: 0 to 5 are the six text looks and the titles follow
    // from 6. The closed drawer ends at 17, which makes twelve titles.
    ASSERT_TRUE(h.has("template-17"));
    EXPECT_FALSE(h.has("template-18"));
    const std::size_t clips = b.project.clips.size();
    h.click("template-1");
    EXPECT_EQ(b.project.clips.size(), clips);
    EXPECT_EQ(h.style(), text_style_presets()[1].style);
    EXPECT_EQ(b.undo_stack.size(), 1u);

    // With nothing selected the same kind of click adds a clip and selects it, instead of
    // restyling one.
    b.clear_selection();
    h.click("titles-more");
    // The last card of the opened drawer: 6 looks and 47 titles make 53 cards, numbered 0 to 52.
    ASSERT_TRUE(h.has("template-52"));
    h.click("template-19");  // "Like"
    ASSERT_EQ(b.project.clips.size(), clips + 1);
    ASSERT_TRUE(b.selected_clip);
    const auto* added = b.project.clips.at(*b.selected_clip).as<core::TextClip>();
    ASSERT_TRUE(added);
    EXPECT_EQ(added->text, "\U0001F44D Like");
    // Card 19 less the six text looks is title 13.
    EXPECT_EQ(*stage_text_style(b.project.clips.at(*b.selected_clip)), title_templates()[13].style);
}

}  // namespace
}  // namespace tavelin::app
