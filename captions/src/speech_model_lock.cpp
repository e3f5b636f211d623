/*
 * Lets one user at a time work with a speech model and lets the program wait for that work before
 * it exits. One mutex stands for the model being in use, and one flag, never cleared here, turns
 * away later loads.
 */
#include "tavelin/captions/speech_model_lock.h"

#include <atomic>
#include <filesystem>
#include <system_error>
#include <thread>

#include "tavelin/captions/step_thread.h"

namespace tavelin::captions {

namespace {

std::mutex g_speech_model_lock;
std::atomic<bool> g_speech_closing{false};

}  // namespace

bool speech_closing() {
    return g_speech_closing.load();
}

std::unique_lock<std::mutex> hold_speech_model_lock() {
    return std::unique_lock(g_speech_model_lock);
}

bool speech_model_idle() {
    // The lock is released again on return, so the answer holds only for that moment.
    std::unique_lock lock(g_speech_model_lock, std::try_to_lock);
    return lock.owns_lock();
}

core::Result<LoadedSpeechModel> load_speech_model(const std::string& path) {
    std::unique_lock lock(g_speech_model_lock);
    // Checked after taking the lock, so a caller that waited through the start of shutdown is
    // refused too.
    if (g_speech_closing.load()) return core::fail("The program is closing.");
    auto context = run_step_thread("captions-load", [&] { return load_whisper_context(path); });
    if (!context) {
        // A file that is there but is no model (a damaged download) would fail the same way
        // on every run; without it the next run fetches it again.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec) && std::filesystem::remove(path, ec))
            return core::fail(context.error().message +
                              " The broken model file was removed, so the next try downloads "
                              "it again.");
        return core::fail(context.error().message);
    }
    // The lock moves into the result together with the context.
    return LoadedSpeechModel(std::move(lock), std::move(*context));
}

bool shut_down_speech(std::chrono::milliseconds limit) {
    // The flag is set before polling, so no new load can slip in once the model is idle.
    g_speech_closing.store(true);
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (speech_model_idle()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace tavelin::captions
