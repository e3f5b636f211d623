#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWindow>

#include "recording/state.h"
#include "recording_fixture.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;

// A scripted recording whose bar opens in a real offscreen window; each frame of the bar is
// drawn by hand, so every poll of the view is one drawn frame.
struct BarShown {
    test::RecordingFixture t;
    ui::Window* bar = nullptr;

    explicit BarShown(bool camera) {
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
                return opened;
            };
        });
        t.open_setup();
        t.click("screen-start");
        t.clock->advance(3350ms);
    }
    void draw() {
        bar->refresh();
        bar->draw_to_image();
    }
    bool has(const char* id) const { return bar->element_bounds(id).has_value(); }
};

TEST(RecordingBar, ItsPlaceIsStoredOnTheFirstPollAndThenEveryFifteenth) {
    BarShown s(false);
    ASSERT_TRUE(s.bar);
    s.draw();
    ASSERT_TRUE(s.t.b().recording->recording_bar_bounds);
    EXPECT_EQ(s.t.b().recording->recording_bar_bounds->w, 330);
    EXPECT_EQ(s.t.b().recording->recording_bar_bounds->h, 98);
    s.t.b().recording->recording_bar_bounds.reset();
    const std::uint64_t first = s.t.b().recording->recording_bar->polls;
    while (s.t.b().recording->recording_bar->polls < first + 14) {
        s.draw();
        EXPECT_FALSE(s.t.b().recording->recording_bar_bounds)
            << s.t.b().recording->recording_bar->polls;
    }
    s.draw();
    EXPECT_TRUE(s.t.b().recording->recording_bar_bounds);
}

TEST(RecordingBar, TheRedDotUntilTheCameraGivesAPictureThenOnlyNewerPicturesAreCopied) {
    BarShown plain(false);
    ASSERT_TRUE(plain.bar);
    plain.draw();
    EXPECT_TRUE(plain.has("bar-time"));
    EXPECT_TRUE(plain.has("bar-stop"));
    EXPECT_FALSE(plain.has("bar-camera"));

    BarShown s(true);
    ASSERT_TRUE(s.bar);
    ASSERT_TRUE(s.t.b().recording->screen_recording->camera);
    s.draw();
    EXPECT_FALSE(s.has("bar-camera"));
    s.t.script->camera->preview =
        media::PreviewImage{std::vector<std::uint8_t>(4 * 8 * 8, 200), 1, 8, 8};
    s.draw();
    EXPECT_TRUE(s.has("bar-camera"));
    EXPECT_EQ(s.t.script->camera->previews_given, 1);
    s.draw();
    s.draw();
    EXPECT_EQ(s.t.script->camera->previews_given, 1);
    EXPECT_TRUE(s.has("bar-camera"));
    s.t.script->camera->preview->seq = 2;
    s.draw();
    EXPECT_EQ(s.t.script->camera->previews_given, 2);
}

TEST(RecordingBar, ItsStopEndsTheRecordingAndDoesNothingOnceTheEditorIsGone) {
    for (bool editor_gone : {false, true}) {
        SCOPED_TRACE(editor_gone);
        BarShown s(false);
        ASSERT_TRUE(s.bar);
        s.draw();
        const ui::Rect r = s.bar->element_bounds("bar-stop").value_or(ui::Rect{});
        const QPointF p(r.x + r.w / 2, r.y + r.h / 2);
        if (editor_gone) {
            // The view's last holder lets go; the bar's weak handle to it finds nothing.
            const auto weak = s.t.f.view.weak();
            s.t.f.view = {};
            ASSERT_FALSE(weak.upgrade());
        }
        QMouseEvent down(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(s.bar->qwindow(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, {});
        QCoreApplication::sendEvent(s.bar->qwindow(), &up);
        if (!editor_gone) {
            EXPECT_FALSE(s.t.b().recording->screen_recording);
            EXPECT_FALSE(s.t.b().recording->recording_bar);
        }
        s.draw();
    }
}

}  // namespace
}  // namespace tavelin::app
