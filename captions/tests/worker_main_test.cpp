/*
 * Checks the worker process's side of the exchange: reading the JSON request, turning sound bytes
 * into floats, writing event lines and choosing the exit code. The request's path comes from an
 * environment variable, and results go to stdout as one JSON object a line. A request that can't
 * be used ends the process with its own exit code and no output, while a later failure is told in
 * an error line.
 */
#include "tavelin/captions/worker_main.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "tavelin/captions/worker_command.h"
#include "tavelin_test/support.h"

using namespace tavelin::captions;
using namespace tavelin::test;

TEST(WorkerRequest, UnusableRequestsAreRefused) {
    // Model and sound are required and must be strings. The last text starts with a usable object,
    // but anything after it spoils the whole request.
    for (const char* text : {"", "not json", "[1,2]", "{\"sound\":\"s\"}", "{\"model\":\"m\"}",
                             "{\"model\":1,\"sound\":\"s\"}", "{\"model\":\"m\",\"sound\":null}",
                             "{\"model\":\"m\",\"sound\":\"s\"} trailing"})
        EXPECT_FALSE(read_worker_request(text)) << text;
}

TEST(WorkerRequest, PartLengthsThatCantCutSoundAreRefused) {
    // 1e-400 is positive as written but smaller than any double, so it reads as zero. The values
    // are spliced in as text to keep that spelling.
    for (const char* seconds : {"0", "-0.0", "-8", "1e-400"}) {
        std::string text =
            std::string(R"({"model":"m","sound":"s","partSeconds":)") + seconds + "}";
        EXPECT_FALSE(read_worker_request(text)) << seconds;
    }
    EXPECT_TRUE(read_worker_request(R"({"model":"m","sound":"s","partSeconds":0.5})"));
}

TEST(WorkerRequest, FallsBackToDefaultsAndDropsBadSkipItems) {
    // An optional field of the wrong type falls back to its default, unlike a numeric partSeconds
    // of 0, which refuses the request. A skip item must be two whole, non-negative numbers; the
    // bad ones are dropped one by one and the rest keep their order.
    auto r = read_worker_request(
        R"({"model":"m.bin","sound":"s.f32","language":5,"partSeconds":"x","ownLanguage":1,)"
        R"("skip":[[0,16000],[-1,5],[1],[2.5,3],"no",[32000,48000]]})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->model, "m.bin");
    EXPECT_EQ(r->sound, "s.f32");
    EXPECT_FALSE(r->language);
    EXPECT_EQ(r->part_seconds, 30.0);
    EXPECT_FALSE(r->own_language);
    ASSERT_EQ(r->skip.size(), 2u);
    EXPECT_EQ(r->skip[0], (SampleSpan{0, 16000}));
    EXPECT_EQ(r->skip[1], (SampleSpan{32000, 48000}));
}

TEST(WorkerRequest, TakesGivenValuesAndIntegerPartLength) {
    auto r = read_worker_request(
        R"({"model":"m","sound":"s","language":"de","partSeconds":12,"ownLanguage":true,)"
        R"("skip":{}})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->language, "de");
    EXPECT_EQ(r->part_seconds, 12.0);
    EXPECT_TRUE(r->own_language);
    EXPECT_TRUE(r->skip.empty());
}

TEST(WorkerEvents, LinesAreCompactWithKeysInOrder) {
    TranscribeProgress p;
    p.part = SampleSpan{16000, 32000};
    p.words = {{"hello", 1.0, 1.5}, {"\"you\"", 1.5, 2.25}};
    p.done = 1;
    p.total = 3;
    p.seconds_done = 1.5;
    p.seconds_total = 4.0;
    p.language = "en";
    // Seconds keep a decimal even when whole, as in 4.0, while counts and sample positions are
    // plain integers. Each word is a [text, start, end] triple.
    EXPECT_EQ(progress_event_line(p),
              R"({"progress":{"done":1,"total":3,"secondsDone":1.5,"secondsTotal":4.0,)"
              R"("part":[16000,32000],"language":"en","words":[["hello",1.0,1.5],)"
              R"(["\"you\"",1.5,2.25]]}})");
    TranscribeProgress empty;
    EXPECT_EQ(progress_event_line(empty),
              R"({"progress":{"done":0,"total":0,"secondsDone":0.0,"secondsTotal":0.0,)"
              R"("part":null,"language":null,"words":[]}})");
    EXPECT_EQ(done_event_line(), R"({"done":true})");
    // The line break in the message has to come out as a backslash and an n, because a real one
    // would split the event over two lines.
    EXPECT_EQ(error_event_line("no \"model\"\n"), R"({"error":"no \"model\"\n"})");
}

TEST(WorkerSound, LittleEndianFloatsAndPartialTailIgnored) {
    // Eleven bytes make two floats of four bytes each, low byte first, and the three left over are
    // dropped. A list is used because a plain string literal would end at the first zero.
    std::string bytes = {0, 0, char(0x80), 0x3f, 0, 0, 0, char(0xc0), 1, 2, 3};
    auto f = floats_from_bytes(bytes);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[1], -2.0f);
}

TEST(WorkerMain, ExitsTwoWhenTheRequestCantBeUsed) {
    tavelin::test::TempDir dir;
    {
        ScopedEnv env("BREVEL_CAPTIONS_REQUEST", nullptr);
        EXPECT_EQ(captions_worker_main(), kWorkerBadRequest);
    }
    {
        ScopedEnv env("BREVEL_CAPTIONS_REQUEST", (dir / "missing.json").c_str());
        EXPECT_EQ(captions_worker_main(), kWorkerBadRequest);
    }
    write_file(dir / "bad.json", "{\"model\":\"m\"");
    {
        ScopedEnv env("BREVEL_CAPTIONS_REQUEST", (dir / "bad.json").c_str());
        EXPECT_EQ(captions_worker_main(), kWorkerBadRequest);
    }
    // Refused before the sound is read or a model is loaded: no line at all.
    write_file(dir / "sound.f32", std::string(64000, '\0'));
    // The sound is readable, 64000 bytes or 16000 floats, so the zero part length is the only
    // thing left to refuse besides the model, which isn't loaded yet.
    write_file(dir / "zero.json", "{\"model\":\"m\",\"sound\":\"" + (dir / "sound.f32").string() +
                                      "\",\"partSeconds\":0}");
    {
        ScopedEnv env("BREVEL_CAPTIONS_REQUEST", (dir / "zero.json").c_str());
        testing::internal::CaptureStdout();
        EXPECT_EQ(captions_worker_main(), kWorkerBadRequest);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST(WorkerMain, MissingSoundGivesOneErrorLineAndExitZero) {
    tavelin::test::TempDir dir;
    write_file(dir / "request.json",
               "{\"model\":\"m.bin\",\"sound\":\"" + (dir / "none.f32").string() + "\"}");
    ScopedEnv env("BREVEL_CAPTIONS_REQUEST", (dir / "request.json").c_str());
    testing::internal::CaptureStdout();
    int code = captions_worker_main();
    std::string out = testing::internal::GetCapturedStdout();
    // The request itself was usable, so the exit code is 0 and the failure travels only in the
    // error line. A caller has to read the lines to learn of it.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "{\"error\":\"couldn't read the sound for listening: " +
                       std::string(std::strerror(ENOENT)) + "\"}\n");
}

TEST(WorkerCommand, RecordsThisExecutableOnce) {
    register_captions_worker_command();
    auto first = captions_worker_command();
    ASSERT_TRUE(first);
    // On Linux this link names the running program, so the worker is the same executable started
    // with a different argument.
    EXPECT_EQ(first->program, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(first->args, std::vector<std::string>{"--captions-worker"});
    register_captions_worker_command();
    EXPECT_EQ(captions_worker_command()->program, first->program);
}
