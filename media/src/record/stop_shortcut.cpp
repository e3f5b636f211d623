/*
 * Listens for a system-wide X11 key combination that asks a recording to stop. start_stop_shortcut
 * starts a listener thread and waits for its one word: ready, or the reason it ended. A key press
 * sets a process-wide flag, which take_stop_request reads and clears. Destroying the StopShortcut
 * ends the thread, which gives the key back.
 */
#include "tavelin/media/record/stop_shortcut.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "tavelin/core/channel.h"
#include "tavelin/core/thread.h"
#include "tavelin/media/record/x11_errors.h"
#include "tavelin/media/record/x11_library.h"

namespace tavelin::media {

std::atomic<bool> stop_requested{false};

namespace {

constexpr int kKeyPress = 2;
constexpr int kGrabModeAsync = 1;

// None: ready; a text: why the listener ended.
using ListenerWord = std::optional<std::string>;

void run_stop_shortcut_listener(const std::atomic<bool>& stop, core::Sender<ListenerWord> tx) {
    const auto x = load_x11_library();
    if (!x || !install_x11_error_handler()) {
        tx.send(std::string("No shortcut here."));
        return;
    }
    XDisplayHandle* display = x->XOpenDisplay(nullptr);
    if (!display) {
        tx.send(std::string("No shortcut here."));
        return;
    }
    const XWindowId root = x->XDefaultRootWindow(display);
    const int keycode = x->XKeysymToKeycode(display, kStopKeysym);
    bool taken = false;
    {
        // Another client's grab of the same key answers with an error, seen at the sync.
        GrabCheck check(display);
        // X matches a grab against the exact modifier state, so each mask needs a grab of its own;
        // one refusal counts as the key being taken.
        for (unsigned mask : kStopKeyMasks)
            x->XGrabKey(display, keycode, mask, root, 0, kGrabModeAsync, kGrabModeAsync);
        x->XSync(display, 0);
        taken = check.failed();
    }
    if (taken) {
        tx.send(std::string("Another program already uses Ctrl+Shift+2."));
        // Closing the connection also releases any of the grabs that did succeed.
        x->XCloseDisplay(display);
        return;
    }
    tx.send(std::nullopt);
    tx.reset();
    // XEvent is a union of 24 longs; only its leading type is read.
    long event[24];
    while (!stop.load()) {
        // XNextEvent blocks on an empty queue, so it is called only while events are pending;
        // otherwise the loop couldn't notice the stop flag.
        while (x->XPending(display) > 0) {
            x->XNextEvent(display, event);
            int type = 0;
            std::memcpy(&type, event, sizeof type);
            if (type == kKeyPress) stop_requested.store(true);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
    }
    for (unsigned mask : kStopKeyMasks) x->XUngrabKey(display, keycode, mask, root);
    x->XSync(display, 0);
    x->XCloseDisplay(display);
}

bool is_wayland(const char* session) {
    if (!session) return false;
    const std::string s(session);
    // The length test also keeps the index below inside the literal. Case is ignored, so "Wayland"
    // matches.
    if (s.size() != 7) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != "wayland"[i]) return false;
    }
    return true;
}

}  // namespace

bool take_stop_request() {
    // Reading and clearing in one step hands each request to one caller; several presses before a
    // call count as one.
    return stop_requested.exchange(false);
}

std::optional<std::string> stop_shortcut_unavailable_reason() {
    // Tested before DISPLAY, which is often set under Wayland too, for X programs.
    if (is_wayland(std::getenv("XDG_SESSION_TYPE")))
        return "Wayland doesn't let a program listen for keys in other programs, so there's no "
               "shortcut here: use the Stop button in the bar.";
    // No reason here doesn't promise success: the grab can still fail in start_stop_shortcut.
    if (std::getenv("DISPLAY") && load_x11_library()) return std::nullopt;
    return "No shortcut here (X11 isn't available): use the Stop button in the bar.";
}

StopShortcut::~StopShortcut() {
    // The flag must be set before the join, or the listener would never leave its loop. A
    // moved-from object may hold no flag, hence the test.
    if (stop_) stop_->store(true);
    if (thread_.joinable()) thread_.join();
}

core::Result<StopShortcut> start_stop_shortcut() {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto [tx, rx] = core::make_channel<ListenerWord>();
    auto thread = core::start_thread("stop-shortcut", [stop, tx = std::move(tx)]() mutable {
        run_stop_shortcut_listener(*stop, std::move(tx));
    });
    if (!thread) return std::unexpected(thread.error());
    auto word = rx.recv();
    // The outer optional tells whether a word arrived, the inner one whether it is a reason. A
    // listener that ends without a word leaves the outer one empty and gets the general text
    // below.
    if (word && !*word) return StopShortcut(std::move(stop), std::move(*thread));
    thread->join();
    return core::fail(word ? **word : std::string("No shortcut here."));
}

}  // namespace tavelin::media
