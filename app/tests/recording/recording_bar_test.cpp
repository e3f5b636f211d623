#include <gtest/gtest.h>

#include <QImage>
#include <QMouseEvent>
#include <QWindow>
#include <cmath>
#include <limits>

#include "recording/commands.h"
#include "recording/state.h"
#include "recording_fixture.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;

// A scripted recording whose countdown and bar open in real offscreen windows. The bar's poll
// is a timer of the view's clock, so each 66 ms the test turns it is one poll; a drawn frame
// polls nothing.
struct BarShown {
    test::RecordingFixture t;
    ui::Window* bar = nullptr;
    ui::Window* countdown = nullptr;

    explicit BarShown(bool camera, bool start = true) {
        if (camera) {
            t.script->cameras = {{"/dev/video0", "Front"}};
            save_recording_camera(t.data_root(), std::string("Front"));
        }
        t.with([&](Brevel& b, ui::Ctx<Brevel>&) {
            b.recording->open_popup = [this](const ui::WindowOptions& o,
                                             std::function<ui::AnyView(ui::Window&, ui::App&)> make)
                -> core::Result<ui::WindowHandle> {
                t.popups.push_back(o);
                ui::WindowOptions hidden = o;
                hidden.show = false;
                auto opened = t.f.app.open_window(hidden, std::move(make));
                if (opened && o.title == kRecordingBarTitle) bar = opened->get();
                if (opened && o.title == kCountdownTitle) countdown = opened->get();
                return opened;
            };
        });
        t.open_setup();
        t.click("screen-start");
        if (start) t.clock->advance(3350ms);
    }
    static QImage drawn(ui::Window* w) {
        w->refresh();
        return w->draw_to_image();
    }
    void draw() { drawn(bar); }
    bool has(const char* id) const { return bar->element_bounds(id).has_value(); }
    ui::Rect at(const char* id) const { return bar->element_bounds(id).value_or(ui::Rect{}); }
    // The pixels of one element of the bar, as last drawn.
    QImage part(const QImage& frame, const char* id) const {
        const ui::Rect r = at(id);
        return frame.copy(int(r.x), int(r.y), int(std::ceil(r.w)), int(std::ceil(r.h)));
    }
};

// A left press, and its release unless the press alone is the point (it may close the window).
void left_press(ui::Window* w, const ui::Rect& r, bool release = true) {
    const QPointF p(r.x + r.w / 2, r.y + r.h / 2);
    QMouseEvent down(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(w->qwindow(), &down);
    if (!release) return;
    QMouseEvent up(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(w->qwindow(), &up);
}

TEST(RecordingBar, ItsPlaceIsStoredOnTheFirstPollAndThenEveryFifteenth) {
    BarShown s(false);
    ASSERT_TRUE(s.bar);
    s.t.clock->advance(66ms);
    ASSERT_TRUE(s.t.b().recording->recording_bar_bounds);
    EXPECT_EQ(s.t.b().recording->recording_bar_bounds->w, 330);
    EXPECT_EQ(s.t.b().recording->recording_bar_bounds->h, 98);
    s.t.b().recording->recording_bar_bounds.reset();
    for (int tick = 2; tick <= 15; ++tick) {
        s.t.clock->advance(66ms);
        EXPECT_FALSE(s.t.b().recording->recording_bar_bounds) << tick;
    }
    // Frames drawn between the ticks poll nothing.
    for (int i = 0; i < 20; ++i) s.draw();
    EXPECT_FALSE(s.t.b().recording->recording_bar_bounds);
    s.t.clock->advance(66ms);
    EXPECT_TRUE(s.t.b().recording->recording_bar_bounds);
}

// The time is the recorder's own, taken by the poll: a frame drawn before the next tick shows
// what the last tick took, and one tick later the new time shows.
TEST(RecordingBar, TheTimeIsTheRecordersClockAtMostOneTickBehind) {
    BarShown s(false);
    ASSERT_TRUE(s.bar);
    s.t.script->screen->elapsed = 4.2;
    s.t.clock->advance(66ms);
    const QImage four = s.part(BarShown::drawn(s.bar), "bar-time");
    s.t.script->screen->elapsed = 65.0;
    EXPECT_EQ(s.part(BarShown::drawn(s.bar), "bar-time"), four) << "the render read the recorder";
    s.t.clock->advance(66ms);
    const QImage minute = s.part(BarShown::drawn(s.bar), "bar-time");
    EXPECT_NE(minute, four);
    // 65.9 s is still 1:05: the seconds are cut, not rounded.
    s.t.script->screen->elapsed = 65.9;
    s.t.clock->advance(66ms);
    EXPECT_EQ(s.part(BarShown::drawn(s.bar), "bar-time"), minute);
}

TEST(RecordingBar, SecondsAreCutToAWholeNumberAndKeptInRange) {
    struct Case {
        double seconds;
        std::uint64_t whole;
    };
    const Case cases[] = {
        {0, 0},  {59.99, 59},       {3600, 3600},
        {-3, 0}, {std::nan(""), 0}, {1e30, std::numeric_limits<std::uint64_t>::max()}};
    for (const Case& c : cases)
        EXPECT_EQ(recording_bar_whole_seconds(c.seconds), c.whole) << c.seconds;
}

// The red dot always leads the time; a camera's round picture comes before them, from its
// first frame, and the hint sits under the time; Stop ends the row.
TEST(RecordingBar, TheCameraPictureThenTheRedDotAndTheTimeWithTheHintUnderIt) {
    BarShown plain(false);
    ASSERT_TRUE(plain.bar);
    plain.t.clock->advance(66ms);
    plain.draw();
    ASSERT_TRUE(plain.has("bar-dot"));
    EXPECT_FALSE(plain.has("bar-camera"));
    // The row starts with the dot, at the bar's padding (0.75 rem and the border).
    EXPECT_NEAR(plain.at("bar-dot").x, 13, 1.5);
    EXPECT_EQ(plain.at("bar-dot").w, 10);
    EXPECT_LT(plain.at("bar-dot").x, plain.at("bar-time").x);
    EXPECT_GE(plain.at("bar-time").h, 20);
    EXPECT_GT(plain.at("bar-shortcut").y, plain.at("bar-time").y);
    EXPECT_LT(plain.at("bar-time").x + plain.at("bar-time").w, plain.at("bar-stop").x);

    BarShown s(true);
    ASSERT_TRUE(s.bar);
    ASSERT_TRUE(s.t.b().recording->screen_recording->camera);
    s.t.clock->advance(66ms);
    s.draw();
    EXPECT_FALSE(s.has("bar-camera"));
    s.t.script->camera->preview =
        media::PreviewImage{std::vector<std::uint8_t>(4 * 8 * 8, 200), 1, 8, 8};
    s.t.clock->advance(66ms);
    s.draw();
    ASSERT_TRUE(s.has("bar-camera"));
    EXPECT_EQ(s.at("bar-camera").w, 52);
    EXPECT_EQ(s.at("bar-camera").h, 52);
    ASSERT_TRUE(s.has("bar-dot"));
    EXPECT_LT(s.at("bar-camera").x + s.at("bar-camera").w, s.at("bar-dot").x);
    EXPECT_EQ(s.t.script->camera->previews_given, 1);
    // Only a newer picture is copied.
    s.t.clock->advance(66ms * 3);
    EXPECT_EQ(s.t.script->camera->previews_given, 1);
    s.t.script->camera->preview->seq = 2;
    s.t.clock->advance(66ms);
    EXPECT_EQ(s.t.script->camera->previews_given, 2);
    s.draw();
    EXPECT_TRUE(s.has("bar-camera"));
}

TEST(RecordingBar, WithoutTheStopKeyTheHintSaysStopHere) {
    // The hint's text is known by its width: "Stop anywhere: Ctrl+Shift+2" is the longer one.
    BarShown with_key(false);
    ASSERT_TRUE(with_key.bar);
    with_key.draw();
    BarShown without(false, false);
    without.t.script->stop_key_reason = "Wayland keeps keys to itself.";
    without.t.clock->advance(3350ms);
    ASSERT_TRUE(without.bar);
    without.draw();
    EXPECT_LT(without.at("bar-shortcut").w, with_key.at("bar-shortcut").w);
}

TEST(RecordingBar, ItsStopEndsTheRecordingAndDoesNothingOnceTheEditorIsGone) {
    for (bool editor_gone : {false, true}) {
        SCOPED_TRACE(editor_gone);
        BarShown s(false);
        ASSERT_TRUE(s.bar);
        s.draw();
        const ui::Rect r = s.at("bar-stop");
        if (editor_gone) {
            // The view's last holder lets go; the bar's weak handle to it finds nothing.
            const auto weak = s.t.f.view.weak();
            s.t.f.view = {};
            ASSERT_FALSE(weak.upgrade());
        }
        left_press(s.bar, r);
        if (!editor_gone) {
            EXPECT_FALSE(s.t.b().recording->screen_recording);
            EXPECT_FALSE(s.t.b().recording->recording_bar);
        }
        s.draw();
    }
}

// The countdown shows the number the main view counts and says what comes; a left press
// anywhere on it starts the recording at once.
TEST(Countdown, ShowsTheCountSaysRecordingStartsAndAPressStartsNow) {
    BarShown s(false, false);
    ASSERT_TRUE(s.countdown);
    BarShown::drawn(s.countdown);
    const auto number = s.countdown->element_bounds("countdown-number");
    const auto starts = s.countdown->element_bounds("countdown-starts");
    ASSERT_TRUE(number);
    ASSERT_TRUE(starts);
    EXPECT_GE(number->h, 96);
    EXPECT_GT(starts->y, number->y + number->h - 1);
    const QImage three = BarShown::drawn(s.countdown);
    // The window shows what its 100 ms poll took from the main view, never reading it itself.
    s.t.b().recording->countdown->seconds_left = 2;
    EXPECT_EQ(BarShown::drawn(s.countdown), three) << "the render read the main view";
    s.t.clock->advance(100ms);
    EXPECT_NE(BarShown::drawn(s.countdown), three);

    left_press(s.countdown, *starts, false);
    ASSERT_TRUE(s.t.b().recording->countdown);
    EXPECT_TRUE(s.t.b().recording->countdown->finished);
    s.t.clock->advance(350ms);
    EXPECT_TRUE(s.t.b().recording->screen_recording);
}

}  // namespace
}  // namespace tavelin::app
