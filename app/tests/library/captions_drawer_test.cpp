/*
 * These tests draw the editor offscreen with the captions drawer open and check what a user would
 * find there. Most of them change the captions state directly, redraw, and ask the window whether
 * an element id has bounds in the new frame. The scrolling test instead sends Qt mouse and wheel
 * events, so hit testing and clipping take part as well. The progress line and the mask chips are
 * checked by calling the functions that produce them, with no window open.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>

#include "brevel/brevel_fixture.h"
#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/open_tool.h"
#include "library/captions_drawer.h"
#include "shell/theme.h"

namespace tavelin::app {
namespace {

// The editor drawn offscreen with the Captions drawer open.
struct Drawn {
    test::ViewFixture f{{{"BREVEL_SCREEN", "editor"}}};
    ui::Window* w = nullptr;
    Drawn() {
        f.b().open_tool = static_cast<std::uint8_t>(OpenTool::Captions);
        ui::WindowOptions o;
        o.size = {1280, 800};
        o.show = false;
        auto view = f.view;
        w = f.app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); })
                ->get();
        w->draw_to_image();
    }
    // Tests write to the state behind the view's back, so a fresh frame is drawn before the
    // lookup. Bounds belong to the last drawn frame, and an id that it didn't draw has none.
    bool has(const std::string& id) {
        w->refresh();
        w->draw_to_image();
        return w->element_bounds(id).has_value();
    }
};

TEST(CaptionsDrawer, TheButtonGivesWayToTheProgressBoxWhileListeningForCaptions) {
    Drawn d;
    EXPECT_TRUE(d.has("captions-drawer"));
    EXPECT_TRUE(d.has("make-captions"));
    EXPECT_FALSE(d.has("captions-stop"));
    // Listening alone must not swap the button for the progress box. The swap needs `wanted` too,
    // which marks the run as one for captions.
    d.f.b().captions->listening = ListeningPhase{ListeningPhase::Kind::Preparing, 0.0};
    // A run for the words drawer still shows the button.
    EXPECT_TRUE(d.has("make-captions"));
    d.f.b().captions->wanted = true;
    EXPECT_FALSE(d.has("make-captions"));
    EXPECT_TRUE(d.has("captions-stop"));
}

TEST(CaptionsDrawer, TheSheetsShowWhileTheirQuestionIsOpen) {
    Drawn d;
    EXPECT_FALSE(d.has("language-ask"));
    EXPECT_FALSE(d.has("download-ask"));
    d.f.b().captions->language_to_ask = "ta";
    EXPECT_TRUE(d.has("language-ask"));
    EXPECT_TRUE(d.has("heard-ta"));
    EXPECT_TRUE(d.has("heard-hi"));
    EXPECT_TRUE(d.has("language-ask-no"));
    // The first question is closed before the second opens, so the download sheet is seen to
    // depend on its own field alone.
    d.f.b().captions->language_to_ask.reset();
    d.f.b().captions->pending_download = PendingDownload{"speech model", 148};
    EXPECT_TRUE(d.has("download-ask"));
    EXPECT_TRUE(d.has("download-yes"));
    EXPECT_TRUE(d.has("download-no"));
}

TEST(CaptionsDrawer, TheProgressLineFollowsThePhase) {
    CaptionsState s;
    // The fraction is shown as a whole percentage: 0.424 becomes 42%.
    s.listening = ListeningPhase{ListeningPhase::Kind::Downloading, 0.424};
    EXPECT_EQ(captions_progress_line(s), "Downloading the speech model… 42%");
    // The fraction is ignored in this phase: 0.9 leaves no percentage in the text.
    s.listening = ListeningPhase{ListeningPhase::Kind::Preparing, 0.9};
    EXPECT_EQ(captions_progress_line(s), "Getting the sound ready…");
    s.listening = ListeningPhase{ListeningPhase::Kind::Listening, 0.25};
    // The part index counts from zero, so 1 of 4 reads "part 2 of 4". The 37 seconds left are
    // shown rounded, as "about 40 s", and the 25% comes from the phase's 0.25.
    s.progress = {1, 4, std::optional<double>(37.0)};
    EXPECT_EQ(captions_progress_line(s),
              "Listening… part 2 of 4 · about 40 s left (25%). Captions appear as each part is "
              "heard.");
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

TEST(CaptionsDrawer, OptionsChooseTheLanguageTheLengthAndTheModel) {
    tavelin::test::TempDir models;
    // The model folder is empty and is set before the editor is built. Being declared first, the
    // folder and the variable also outlast the window.
    tavelin::test::ScopedEnv env("BREVEL_MODEL_DIR", models.path().c_str());
    Drawn d;
    EXPECT_FALSE(d.has("lang-0"));
    d.f.b().captions->options_open = true;
    for (const char* id : {"lang-0", "lang-13", "length-0", "length-2", "bleep-mask-first",
                           "bleep-mask-none", "model-0", "model-2"})
        EXPECT_TRUE(d.has(id)) << id;
    // Marathi has no model of its own: Best is chosen for it, and no own-model chip shows.
    select_caption_language(d.f.b(), 3);
    EXPECT_FALSE(d.has("model-trained"));
    EXPECT_EQ(d.f.b().captions->settings.model, 2u);
    // Hindi's own model can be fetched, so it is used and its chip shows.
    select_caption_language(d.f.b(), 2);
    EXPECT_TRUE(d.has("model-trained"));
    EXPECT_TRUE(d.f.b().captions->settings.use_language_model);
    // The model is worked out from the settings, so this shows that the language and the own-model
    // flag together lead to the Hindi one.
    EXPECT_EQ(chosen_speech_model(d.f.b().captions->settings).language, "hi");
}

}  // namespace
}  // namespace tavelin::app

namespace tavelin::app {
namespace {

// Qt's fifth argument is the set of buttons held after the event: the left one for a press, none
// for a release. The event can live on the stack because sendEvent delivers it before returning.
void send_mouse(ui::Window* w, QEvent::Type type, QPointF at) {
    QMouseEvent e(type, at, at, Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
    QCoreApplication::sendEvent(w->qwindow(), &e);
}

// Presses and releases at the centre of the bounds. It doesn't redraw, so callers draw a frame
// before they read bounds that the click may have changed.
void click(ui::Window* w, ui::Rect r) {
    const QPointF at(r.x + r.w / 2, r.y + r.h / 2);
    send_mouse(w, QEvent::MouseButtonPress, at);
    send_mouse(w, QEvent::MouseButtonRelease, at);
}

TEST(CaptionsDrawer, ItsOptionsScrollInsideTheDrawerAndNoneIsClickedOutsideIt) {
    tavelin::test::TempDir models;
    tavelin::test::ScopedEnv env("BREVEL_MODEL_DIR", models.path().c_str());
    test::ViewFixture f{{{"BREVEL_SCREEN", "editor"}}};
    f.b().open_tool = static_cast<std::uint8_t>(OpenTool::Captions);
    f.b().captions->options_open = true;
    ui::WindowOptions o;
    // Lower than the window in Drawn, so that the open options run past the drawer's bottom edge.
    o.size = {1280, 600};
    o.show = false;
    auto view = f.view;
    ui::Window* w =
        f.app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); })
            ->get();
    w->draw_to_image();
    const ui::Rect drawer = *w->element_bounds("drawer");
    const ui::Rect chip = *w->element_bounds("bleep-mask-tag");
    ASSERT_GT(chip.y, drawer.bottom()) << "the options should reach past the drawer here";
    const std::string mask = f.b().project.bleep_mask();
    // If the mask were already "tag", a click that wrongly got through would leave no trace.
    ASSERT_NE(mask, "tag");
    // Where the chip would be drawn lies the editor's bottom part: the chip takes no click.
    click(w, chip);
    w->draw_to_image();
    EXPECT_EQ(f.b().project.bleep_mask(), mask);

    const QPointF over(drawer.x + drawer.w / 2, drawer.y + drawer.h / 2);
    // The wheel over the drawer moves its content up, a notch at a time, until the chip shows.
    for (int i = 0; i < 40 && w->element_bounds("bleep-mask-tag")->bottom() > drawer.bottom();
         ++i) {
        // Read again for each notch, so that a wheel event that moves nothing fails at once
        // instead of using up the 40 tries.
        const float before = w->element_bounds("bleep-mask-tag")->y;
        // An angle delta of 120 is one notch of an ordinary wheel, and the minus sign scrolls
        // towards the end of the content.
        QWheelEvent e(over, over, {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w->qwindow(), &e);
        w->draw_to_image();
        ASSERT_LT(w->element_bounds("bleep-mask-tag")->y, before) << "notch " << i;
    }
    const ui::Rect scrolled = *w->element_bounds("bleep-mask-tag");
    // The chip must lie wholly inside the drawer, or its centre might still be clipped and the
    // click below would prove nothing.
    ASSERT_GE(scrolled.y, drawer.y);
    ASSERT_LE(scrolled.bottom(), drawer.bottom());
    // Counted as a difference, so the test doesn't depend on how many steps the project starts
    // with.
    const std::size_t steps = f.b().undo_stack.size();
    click(w, scrolled);
    w->refresh();
    w->draw_to_image();
    EXPECT_EQ(f.b().project.bleep_mask(), "tag");
    EXPECT_EQ(f.b().undo_stack.size(), steps + 1) << "one undo step";
    click(w, *w->element_bounds("bleep-mask-tag"));
    EXPECT_EQ(f.b().undo_stack.size(), steps + 1) << "the same mask again changes nothing";
}

TEST(CaptionsDrawer, TheBleepMaskChipsFollowTheChoicesAndMarkTheCurrentMask) {
    test::ViewFixture f;
    f.with([&](Brevel&, ui::Ctx<Brevel>& cx) {
        // The last value matches none of the three keys, so in that round no chip may carry the
        // accent border.
        for (const char* current : {"first", "tag", "none", "other"}) {
            const std::vector<ui::Box> chips = bleep_mask_chips(kBleepMaskChoices, current, cx);
            ASSERT_EQ(chips.size(), 3u);
            for (std::size_t i = 0; i < chips.size(); ++i) {
                const std::string key = kBleepMaskChoices[i].key;
                EXPECT_EQ(chips[i].element_id()->text(), "bleep-mask-" + key);
                // Comparing the two conditions checks both directions: the current chip is marked
                // and the others are not.
                EXPECT_EQ(chips[i].style.border_color == rgb(palette::accent), key == current)
                    << current << " " << key;
            }
        }
    });
}

TEST(CaptionsDrawer, DrawsNoBorderOfItsOwnInsideTheDrawer) {
    Drawn d;
    const QImage frame = d.w->draw_to_image();
    const ui::Rect drawer = *d.w->element_bounds("drawer");
    const ui::Rect inner = *d.w->element_bounds("captions-drawer");
    // The drawer's frame draws the right border; the panel's own box lies inside it.
    EXPECT_LE(inner.right(), drawer.right() - 1);
    // Bounds are in logical pixels and the image in device pixels. At a ratio of 2, x = 10 is
    // column 20.
    const qreal dpr = frame.devicePixelRatio();
    for (const float y : {drawer.y + 120, drawer.y + 200}) {
        // Samples the panel's leftmost column at two heights, where a left border of its own would
        // show.
        const QColor c =
            frame.pixelColor(static_cast<int>(inner.x * dpr), static_cast<int>(y * dpr));
        // QColor::rgb() carries alpha in its top byte, which the mask removes before the
        // comparison with the palette's plain RGB value.
        EXPECT_EQ(c.rgb() & 0xFFFFFF, palette::panel) << "at y " << y;
    }
}

}  // namespace
}  // namespace tavelin::app
