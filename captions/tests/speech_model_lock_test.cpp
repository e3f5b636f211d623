/*
 * Checks that one speech model at most is loaded in the process, and what shutting down does to
 * running and later work. A model returned by load_speech_model holds the lock until it is
 * destroyed, so a second load waits for that, while a failed load gives the lock back itself.
 * Shutdown can't be undone, so those cases run in child processes and report through their exit
 * code.
 */
#include "tavelin/captions/speech_model_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "tavelin/captions/transcribe.h"
#include "tavelin_test/support.h"
#include "tiny_models.h"

using namespace tavelin::captions;
using namespace tavelin::test;
using namespace std::chrono_literals;

TEST(SpeechModelLock, OneModelAtATime) {
    TempDir dir;
    auto path = write_model(dir / "tiny.bin", tiny_whisper_model(TinyWhisper::eot)).string();
    EXPECT_TRUE(speech_model_idle());
    auto first = load_speech_model(path);
    ASSERT_TRUE(first.has_value()) << first.error().message;
    EXPECT_FALSE(speech_model_idle());

    std::atomic<bool> second_loaded{false};
    std::thread second([&] {
        auto m = load_speech_model(path);
        second_loaded = m.has_value();
    });
    // Gives the second thread time to reach the lock. A slow start can't fail the check below,
    // because the flag turns true only after a load.
    std::this_thread::sleep_for(200ms);
    EXPECT_FALSE(second_loaded.load());  // still waiting for the first
    { auto dropped = std::move(*first); }
    // The model moved into dropped is destroyed at its closing brace, which lets the second load
    // finish. Resetting nothing would leave join waiting, as first itself lives to the end of the
    // test. The second model dies with its thread, hence the idle check after the join.
    second.join();
    EXPECT_TRUE(second_loaded.load());
    EXPECT_TRUE(speech_model_idle());
}

TEST(SpeechModelLock, FailedLoadsGiveTheLockBack) {
    TempDir dir;
    auto m = load_speech_model((dir / "missing.bin").string());
    ASSERT_FALSE(m.has_value());
    EXPECT_TRUE(m.error().message.starts_with("couldn't load the speech model: "));
    EXPECT_TRUE(speech_model_idle());
}

// Shutting down is once per process, so each case runs in a child process of its own.
TEST(SpeechModelLockDeathTest, ShutdownAbortsARunAndRefusesNewLoads) {
    // The threadsafe style starts the test program afresh for the child instead of going on from a
    // bare fork, which matters for code that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TempDir dir;
            auto path =
                write_model(dir / "tiny.bin", tiny_whisper_model(TinyWhisper::random)).string();
            setenv("BREVEL_CAPTION_NO_VAD", "1", 1);
            setenv("BREVEL_CAPTION_WORKERS", "1x1", 1);
            auto sound = silence(600.0);
            for (int i = 0; i < 100; ++i) add_tone(sound, 6.0 * i, 6.0 * i + 2.0, 0.5f);
            std::atomic<int> reports{0};
            auto run = std::async(std::launch::async, [&] {
                // The tones last 2 s and start 6 s apart, so the 4 s gaps are too long to bridge
                // and the sound gives a hundred parts. The test shuts down only after the first
                // report, when the run is surely under way.
                return transcribe(path, sound, std::nullopt, 30.0, false, {},
                                  [&](const TranscribeProgress&) {
                                      ++reports;
                                      return true;
                                  });
            });
            while (reports.load() == 0) std::this_thread::sleep_for(10ms);
            bool idle = shut_down_speech(10s);
            auto result = run.get();
            bool refused = !load_speech_model(path).has_value();
            bool closing_text =
                load_speech_model(path).error().message == "The program is closing.";
            // A hundred parts can't all be heard once the run was cut short.
            bool cut_short = reports.load() < 100;
            std::exit(idle && refused && closing_text && cut_short ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SpeechModelLockDeathTest, ShutdownWhileIdleAnswersAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A zero wait is enough when no model is loaded. The && keeps the order: speech_closing is
    // asked only after the shutdown has answered true.
    EXPECT_EXIT(std::exit(shut_down_speech(0ms) && speech_closing() ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
}
