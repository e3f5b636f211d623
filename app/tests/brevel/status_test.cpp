// The notice's own timer and the end of a waiting flow with a message.
#include <gtest/gtest.h>

#include <chrono>

#include "brevel/captions_commands.h"
#include "brevel_fixture.h"
#include "fake_clock.h"
#include "posts/state.h"

namespace tavelin::app {
namespace {

using namespace std::chrono_literals;

// The clock is built from the fixture's app and view, so the fixture has to be declared first.
// Being declared last, the clock is also destroyed first.
struct Timed {
    test::ViewFixture f;
    std::shared_ptr<test::FakeClock> clock = test::fake_clock(f.app, f.view);
    Brevel& b() { return f.b(); }
    template <class F>
    void with(F fn) {
        f.with([&](Brevel& v, ui::Ctx<Brevel>&) {
            fn(v);
            return 0;
        });
    }
};

// Setting the text at 0 s and again at 5 s must restart the seven seconds. At 11 s the first timer
// would have ended it long ago, at 7 s, but it is still shown; at 5 + 7 = 12 s it goes. The two
// setters are mixed, so identical text by either route counts as a new notice.
TEST(Notice, TheSameTextSetAgainStaysSevenSecondsFromThen) {
    Timed t;
    t.with([](Brevel& b) { b.show_status_str("Saved"); });
    t.clock->advance(5s);
    t.with([](Brevel& b) { b.show_status_shared(std::make_shared<const std::string>("Saved")); });
    t.clock->advance(6s);
    EXPECT_EQ(t.b().status_message, "Saved");
    t.clock->advance(1s);
    EXPECT_FALSE(t.b().status_message);
}

// The flag is set after the message because showing a message clears it. Even the very same text
// must do so, or the button would outlast the notice it belongs to.
TEST(Notice, AnyLaterMessageTakesTheChangeFormatButtonAway) {
    Timed t;
    t.with([](Brevel& b) {
        b.show_status_str("Project set to 16:9 to match your video.");
        b.status_offers_format_change = true;
    });
    t.with([](Brevel& b) { b.show_status_str("Project set to 16:9 to match your video."); });
    EXPECT_FALSE(t.b().status_offers_format_change);
    EXPECT_EQ(t.b().status_message, "Project set to 16:9 to match your video.");
}

// Sets up one waiting flow at a time, ends it, and checks both where the message went and that no
// flow is left waiting. Stage 255 stands for no Short under way.
TEST(EndBusyWithStatus, EachWaitingFlowEndsWhereItsMessageIsRead) {
    struct Case {
        const char* what;
        std::uint8_t stage;
        bool moments_waits, podcast_waits, podcast_panel;
        bool notice, moments_message, podcast_message;
    };
    // With nothing waiting the message is dropped. An open podcast panel takes it in place of the
    // notice, while a moments search gets it twice, as a notice and as a note with the moments
    // view opened.
    const Case cases[] = {
        {"nothing waits", 255, false, false, false, false, false, false},
        {"the podcast import, its panel closed", 255, false, true, false, true, false, false},
        {"the podcast import, its panel open", 255, false, true, true, false, false, true},
        {"a Short being imported", 0, false, false, false, true, false, false},
        {"a Short listening", 2, false, false, false, true, false, false},
        {"a moments search", 255, true, false, false, true, true, false},
    };
    for (const Case& c : cases) {
        test::ViewFixture f;
        f.with([&](Brevel& b, auto&) {
            b.posts->short_stage = c.stage;
            b.posts->moments.importing = c.moments_waits;
            b.posts->podcast_import_waiting = c.podcast_waits;
            // The panel is open when the optional holds a value, so a default one is enough here.
            if (c.podcast_panel) b.posts->podcast_panel.emplace();
            end_busy_with_status(b, "Stopped.");
        });
        const Brevel& b = f.b();
        EXPECT_EQ(b.status_message.has_value(), c.notice) << c.what;
        EXPECT_EQ(b.posts->moments.note.has_value(), c.moments_message) << c.what;
        EXPECT_EQ(b.posts->moments.open, c.moments_message) << c.what;
        EXPECT_EQ(b.posts->podcast_message.has_value(), c.podcast_message) << c.what;
        EXPECT_EQ(b.posts->short_stage, 255) << c.what;
        EXPECT_FALSE(b.posts->podcast_import_waiting) << c.what;
        EXPECT_FALSE(b.posts->moments.importing) << c.what;
    }
}

}  // namespace
}  // namespace tavelin::app
