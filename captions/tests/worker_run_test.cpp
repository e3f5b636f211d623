/*
 * Tests the parent's side of the worker process by running small shell scripts in its place. The
 * parent hands over a request file, collects words from the progress lines and starts a new child
 * if one dies partway, skipping the parts already reported. The result has two layers: an empty
 * outer one means the worker can't be used and the caller must hear in process, while an inner
 * error means the run itself failed.
 */
#include "tavelin/captions/worker_run.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "tavelin/captions/speech_models.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin_test/support.h"

using namespace tavelin::captions;
using namespace tavelin::test;
namespace fs = std::filesystem;

namespace {

// A stand-in child: a shell script given as the worker command.
WorkerCommand script(const TempDir& dir, const std::string& body) {
    // The name is fixed, so a second call in the same directory replaces the earlier script; call
    // it only once that run is over.
    const fs::path file = dir / "worker.sh";
    write_file(file, "#!/bin/sh\n" + body);
    fs::permissions(file, fs::perms::owner_all);
    return {file.string(), {"--captions-worker"}};
}

std::vector<std::string> texts(const std::vector<HeardWord>& words) {
    std::vector<std::string> out;
    for (const auto& w : words) out.push_back(w.text);
    return out;
}

// One second of silence. The scripts don't read it, so the parts they report may lie far past its
// end.
const std::vector<float> sound(16000, 0.0f);

TEST(WorkerRun, ChildKilledAfterTwoPartsRestartsWithSkipAndLanguage) {
    TempDir dir;
    check_speech_gpu_markers(dir.path());
    const fs::path log = *recorded_model_dir() / "captions-worker.log";
    fs::create_directories(log.parent_path());
    const std::string d = dir.path().string();
    // The file "first" tells the script which run it is in: if absent, it saves the request there,
    // reports two parts and kills itself. The second run must get past a line without JSON, a
    // broken one and a word with no end time, and still keep "drei".
    const auto command = script(dir, R"(
if [ ! -e ")" + d + R"(/first" ]; then
  cp "$BREVEL_CAPTIONS_REQUEST" ")" + d + R"(/first"
  echo '{"progress":{"done":1,"total":3,"secondsDone":30,"secondsTotal":90,"part":[0,480000],"language":"de","words":[["eins",1,1.5]]}}'
  echo 'noise before {"progress":{"done":2,"total":3,"part":[480000,960000],"words":[["zwei",31,31.5]]}}'
  kill -9 $$
fi
cp "$BREVEL_CAPTIONS_REQUEST" ")" + d + R"(/second"
echo '{"progress":{"done":2,"total":3,"part":null,"words":[]}}'
echo 'no brace here'
echo '{"progress": broken'
echo '{"progress":{"done":3,"total":3,"part":[960000,1440000],"words":[["drei",61,61.5],["x",1]]}}'
echo '{"done":true}'
)");
    std::vector<TranscribeProgress> seen;
    auto out = run_captions_worker_with(command, "/m/ggml-tiny.bin", sound, std::nullopt, 30.0,
                                        false, [&](const TranscribeProgress& p) {
                                            seen.push_back(p);
                                            return true;
                                        });
    ASSERT_TRUE(out.has_value());
    ASSERT_TRUE(*out) << out->error().message;
    EXPECT_EQ(texts(**out), (std::vector<std::string>{"eins", "zwei", "drei"}));

    const auto first = tavelin::core::json::parse(read_file(dir / "first"));
    EXPECT_TRUE((*first)["language"].is_null());
    EXPECT_EQ((*first)["skip"].dump(), "[]");
    const auto second = tavelin::core::json::parse(read_file(dir / "second"));
    EXPECT_EQ((*second)["language"], "de");
    // The skip list is built from the parts the first child reported, and the language it heard is
    // now fixed for the second.
    EXPECT_EQ((*second)["skip"].dump(), "[[0,480000],[480000,960000]]");
    EXPECT_EQ((*second)["partSeconds"], 30.0);

    // Two reports from each child. The third is the second child's own account of the skipped
    // parts, which names no part.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].language, "de");  // the run's language where the line had none
    EXPECT_FALSE(seen[2].part.has_value());
    EXPECT_EQ(seen[2].done, 2u);
    const auto text = read_file(log);
    EXPECT_NE(
        text.find("--- the listening helper went down ---\nThe listening helper ended (signal 9"),
        std::string::npos);
}

TEST(WorkerRun, TwoSilentDeathsGiveTheWorkerUp) {
    TempDir dir;
    check_speech_gpu_markers(dir.path());
    fs::create_directories(*recorded_model_dir());
    // Dies before any progress on every start, so restarting gets nowhere. What it wrote to stderr
    // has to end up in the log after the exit code.
    const auto command = script(dir, "echo oops >&2\nexit 3\n");
    auto out = run_captions_worker_with(command, "/m", sound, std::nullopt, 30.0, false, nullptr);
    EXPECT_FALSE(out.has_value());
    EXPECT_TRUE(captions_worker_broken());
    EXPECT_FALSE(speech_gpu_allowed());
    const auto log = read_file(*recorded_model_dir() / "captions-worker.log");
    EXPECT_NE(log.find("The listening helper ended (exit code 3) before it finished.\noops"),
              std::string::npos);
    // Later runs hear in process without trying the worker again.
    ScopedEnv always("BREVEL_CAPTIONS_WORKER", "always");
    register_captions_worker_command();
    // The setting allows the worker and its command is registered, so what refuses it here is the
    // memory of the earlier deaths.
    EXPECT_FALSE(run_captions_worker("/m", sound, std::nullopt, 30.0, false, nullptr).has_value());
}

TEST(WorkerRun, ErrorAfterWordsGivesTheWords) {
    TempDir dir;
    const auto command = script(dir, R"(
echo '{"progress":{"done":1,"total":2,"part":[0,10],"words":[["hello",0.5,0.9]]}}'
echo '{"error":"no sound"}'
)");
    auto out = run_captions_worker_with(command, "/m", sound, "en", 30.0, false, nullptr);
    ASSERT_TRUE(out && *out);
    EXPECT_EQ(texts(**out), std::vector<std::string>{"hello"});

    // The quote marks inside "couldn't" close the shell's single-quoted text, add an apostrophe
    // and open it again. With no words heard, the child's error is passed on instead of a result.
    const auto silent = script(dir, "echo '{\"error\":\"couldn'\"'\"'t load\"}'\n");
    auto failed = run_captions_worker_with(silent, "/m", sound, "en", 30.0, false, nullptr);
    ASSERT_TRUE(failed && !*failed);
    EXPECT_EQ(failed->error().message, "couldn't load");
}

TEST(WorkerRun, StopKillsTheChildAndKeepsTheWords) {
    TempDir dir;
    // exec turns the shell into the sleep, so killing that one process leaves no sleeper behind.
    // The test ends promptly only if the child is killed.
    const auto command = script(dir, R"(
echo '{"progress":{"done":1,"total":2,"part":[0,10],"words":[["one",0,1]]}}'
exec sleep 1000
)");
    auto out = run_captions_worker_with(command, "/m", sound, "en", 30.0, false,
                                        [](const TranscribeProgress&) { return false; });
    ASSERT_TRUE(out && *out);
    EXPECT_EQ(texts(**out), std::vector<std::string>{"one"});
}

TEST(WorkerRun, RefusesAPartLengthThatIsNotPositive) {
    TempDir dir;
    // This script would end the run as a success, so the error can't have come from the child.
    const auto command = script(dir, "echo '{\"done\":true}'\n");
    for (double bad : {0.0, -1.0, std::nan(""), double(INFINITY)}) {
        auto out = run_captions_worker_with(command, "/m", sound, "en", bad, false, nullptr);
        ASSERT_TRUE(out && !*out) << bad;
        EXPECT_NE(out->error().message.find("part length"), std::string::npos);
    }
}

TEST(WorkerRun, NotUsedUnlessAskedForExactly) {
    register_captions_worker_command();
    // The cast gives the list a single element type; a bare nullptr beside string literals
    // wouldn't compile. "Always" is refused because case counts.
    for (const char* value : {static_cast<const char*>(nullptr), "", "Always", "yes"}) {
        ScopedEnv env("BREVEL_CAPTIONS_WORKER", value);
        EXPECT_FALSE(run_captions_worker("/m", sound, "en", 30.0, false, nullptr).has_value());
    }
}

TEST(WorkerRun, RequestIsCompactInKeyOrder) {
    EXPECT_EQ(
        worker_request_text("/m.bin", "/s.f32", std::nullopt, 30.0, true, {{0, 480000}}),
        R"({"model":"/m.bin","sound":"/s.f32","language":null,"partSeconds":30.0,"ownLanguage":true,"skip":[[0,480000]]})");
}

}  // namespace
