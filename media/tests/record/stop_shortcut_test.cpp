/*
 * Checks the messages given when no global stop key can be had, the key's constants, and the flag
 * that carries a press from the listening thread to the taker. The environment decides the first
 * part, so each case sets its variables through a scoped helper that puts them back. The flag is
 * shared by the whole process, which is why its test empties it first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "tavelin/media/record/stop_shortcut.h"

namespace tavelin::media {
namespace {

// Sets a variable, or removes it when value is null, until the end of the scope. The old value is
// copied because a later setenv may invalidate what getenv returned; an empty old_ means the
// variable was not set. The name is kept as a pointer, so it must outlive the object.
struct Env {
    Env(const char* name, const char* value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Env() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StopShortcut, WhyThereIsNoShortcut) {
    const std::string wayland =
        "Wayland doesn't let a program listen for keys in other programs, so there's no "
        "shortcut here: use the Stop button in the bar.";
    const std::string no_x11 =
        "No shortcut here (X11 isn't available): use the Stop button in the bar.";
    {
        // Capitals still count as Wayland, and the Wayland reason wins even with DISPLAY set. The
        // last case shows that the whole word must match.
        Env session("XDG_SESSION_TYPE", "WAYLAND");
        Env display("DISPLAY", ":0");
        EXPECT_EQ(stop_shortcut_unavailable_reason(), wayland);
    }
    {
        Env session("XDG_SESSION_TYPE", "x11");
        Env display("DISPLAY", nullptr);
        EXPECT_EQ(stop_shortcut_unavailable_reason(), no_x11);
    }
    {
        Env session("XDG_SESSION_TYPE", "waylandx");
        Env display("DISPLAY", nullptr);
        EXPECT_EQ(stop_shortcut_unavailable_reason(), no_x11);
    }
}

TEST(StopShortcut, TheKeyWorksWithCapsLockAndNumLockOnOrOff) {
    // The base mask 5 with 2 and 16 each added or left out, one for each state of the two locks:
    // 5, 5 + 2, 5 + 16, 5 + 2 + 16.
    EXPECT_EQ(std::vector<unsigned>(std::begin(kStopKeyMasks), std::end(kStopKeyMasks)),
              (std::vector<unsigned>{5, 7, 21, 23}));
    EXPECT_EQ(kStopKeysym, 0x32u);
}

TEST(StopShortcut, ATakeReturnsEachPressOnceAndClearsIt) {
    (void)take_stop_request();
    EXPECT_FALSE(take_stop_request());
    std::thread listener([] {
        stop_requested.store(true);
        stop_requested.store(true);  // two presses between takes count as one
    });
    listener.join();
    EXPECT_TRUE(take_stop_request());
    EXPECT_FALSE(take_stop_request());
}

TEST(StopShortcut, WithoutADisplayTheListenerSaysSo) {
    Env display("DISPLAY", nullptr);
    auto listener = start_stop_shortcut();
    ASSERT_FALSE(listener);
    EXPECT_EQ(listener.error().message, "No shortcut here.");
}

}  // namespace
}  // namespace tavelin::media
