// Runs the real program on tiny models made for each test.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "tavelin_test/support.h"
#include "tiny_model.h"

namespace tavelin::writer {
namespace {

using test::RunResult;

// Closes each answer. The leading line feed belongs to it, so an empty answer is written as
// exactly this string.
const std::string end_marker = "\n<<<END>>>\n";

// Gives each test its own temporary directory for model files and runs the program as a child
// process, so the tests judge it by exit code, standard output and standard error alone.
class PenwrightRun : public testing::Test {
protected:
    // Many test programs run at once here; the children's spinning OpenMP workers would starve
    // each other (they read this when they start).
    static void SetUpTestSuite() { setenv("OMP_WAIT_POLICY", "passive", 1); }

    // Two calls with the same name in one test write the same file, so the later model replaces
    // the earlier one. A failed write is recorded as a test failure, but the path is still
    // returned.
    std::string model(const fixture::TinyModel& spec, const std::string& name = "model.gguf") {
        const std::string path = (dir_ / name).string();
        const std::string problem = fixture::write_tiny_model(path, spec);
        EXPECT_EQ(problem, "");
        return path;
    }
    std::string parrot(const std::string& answer) {
        fixture::TinyModel spec;
        spec.parrot = answer;
        return model(spec, "parrot.gguf");
    }
    static RunResult run(const std::string& model_path, const std::string& input) {
        return test::run_capture({PENWRIGHT_PATH, model_path}, input);
    }
    // The prompt's token count, read from the message that a request too long for any room gives.
    static int prompt_tokens(const std::string& model_path, const std::string& request_keys) {
        // 5000 is more than the whole 4096-token context, so the room is 0 and the program refuses
        // the prompt, naming its token count, without generating anything.
        const RunResult r = run(model_path, "[{" + request_keys + ",\"max_tokens\":5000}]");
        std::smatch m;
        // The whole of standard error must match. Anything else gives -1, which callers catch by
        // checking that the count is above 0.
        if (!std::regex_match(
                r.err, m, std::regex(R"(the request is too long \((\d+) tokens, room for 0\)\n)")))
            return -1;
        // `m` points into `r.err`, so `r` has to live until this conversion is done.
        return std::stoi(m[1]);
    }

    test::TempDir dir_;
};

TEST_F(PenwrightRun, BadInputFailsBeforeTheModelIsLoaded) {
    // The model path does not exist: a load would report that instead.
    const std::string missing = (dir_ / "missing.gguf").string();
    for (const char* input :
         {R"({"user":"a"})", R"([{"user":"a","user":"b"}])", R"([{"user":null}])",
          R"([{"user":"a","max_tokens":-3}])", R"([{"user":"a","max_tokens":0.5}])",
          R"([{"user":"a","seed":4294967296}])", R"([{"system":"s"}])", "[] []"}) {
        const RunResult r = run(missing, input);
        EXPECT_EQ(r.code, 1) << input;
        EXPECT_EQ(r.out, "") << input;
        // `[^\n]*` together with the final line feed demands that the problem is told on a single
        // line.
        EXPECT_TRUE(
            std::regex_match(r.err, std::regex("bad requests: [^\n]* at line \\d+ column \\d+\n")))
            << r.err;
    }
}

TEST_F(PenwrightRun, InputThatIsNotUtf8IsRefused) {
    // `[{"user":"` is ten characters long, which puts the bad byte at column 11. The missing model
    // file shows that this check also comes before the load.
    const RunResult r = run((dir_ / "missing.gguf").string(), "[{\"user\":\"\xFF\"}]");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "standard input is not UTF-8 text (a bad byte at line 1, column 11)\n");
}

TEST_F(PenwrightRun, MissingOrCorruptModelIsDescribed) {
    // The empty request list shows that the model is loaded even when there is nothing to answer.
    const RunResult missing = run((dir_ / "missing.gguf").string(), "[]");
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.starts_with("couldn't load the writing model: ")) << missing.err;
    EXPECT_NE(missing.err.find("No such file or directory"), std::string::npos) << missing.err;

    const std::string corrupt = model({});
    // Halving the file leaves it present but without the end of its tensor data, so the failure
    // comes from the content and not from opening it.
    std::filesystem::resize_file(corrupt, std::filesystem::file_size(corrupt) / 2);
    const RunResult cut = run(corrupt, "[]");
    EXPECT_EQ(cut.code, 1);
    EXPECT_TRUE(std::regex_match(cut.err, std::regex("couldn't load the writing model: [^\n]+\n")))
        << cut.err;
    EXPECT_EQ(cut.out, "");
}

TEST_F(PenwrightRun, ModelWithoutChatTemplateFailsEvenForNoRequests) {
    fixture::TinyModel spec;
    spec.chat_template = false;
    const RunResult r = run(model(spec), "[]");
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(std::regex_match(r.err, std::regex("this model has no chat template: [^\n]+\n")))
        << r.err;
}

TEST_F(PenwrightRun, EmptyArrayWritesNothing) {
    const RunResult r = run(model({}), " [ ] \n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
}

TEST_F(PenwrightRun, AnswersEachRequestInOrderWithItsMarker) {
    const RunResult r =
        run(parrot("squawk!"), R"([{"user":"Say it"},{"system":"Be a parrot","user":"Again"}])");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "squawk!" + end_marker + "squawk!" + end_marker);
    EXPECT_EQ(r.err, "");
}

TEST_F(PenwrightRun, MaxTokensCutsTheAnswer) {
    const std::string path = parrot("squawk!");
    // The parrot spends one token on each byte, so 3 tokens give "squ", and 0 tokens leave only
    // the marker.
    const RunResult r = run(path, R"([{"user":"a","max_tokens":0},{"user":"a","max_tokens":3}])");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, end_marker + "squ" + end_marker);
}

TEST_F(PenwrightRun, EndTokenFirstGivesAnEmptyAnswer) {
    // With an empty parrot answer, the line feed that ends the prompt is followed directly by the
    // end token.
    const RunResult r = run(parrot(""), R"([{"user":"a"},{"user":"b"}])");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, end_marker + end_marker);
}

// Four tokens stop after the first byte of é. That lone byte must vanish rather than turn into a
// replacement character; the second request has enough tokens to write the whole character.
TEST_F(PenwrightRun, CharacterCutByMaxTokensIsDropped) {
    // o, k, space, then the two bytes of é.
    const RunResult r = run(parrot("ok \xC3\xA9"), R"([{"user":"a","max_tokens":4},{"user":"a"}])");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "ok " + end_marker + "ok \xC3\xA9" + end_marker);
}

TEST_F(PenwrightRun, InvalidByteBecomesReplacementWithoutHoldingBackTheRest) {
    // The literal is split after `\xFF` because a hex escape takes in all hex digits that follow,
    // and b and c are hex digits.
    const RunResult r = run(parrot("a\xFF"
                                   "bc"),
                            R"([{"user":"a"}])");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "a\xEF\xBF\xBD"
              "bc" +
                  end_marker);
}

TEST_F(PenwrightRun, PromptRoomBoundary) {
    const std::string path = parrot("hi");
    const int n = prompt_tokens(path, R"("user":"How many tokens is this?")");
    ASSERT_GT(n, 0);
    // 4088 is the context of 4096 less the reserve of 8. If n were 30, max_tokens 4058 would just
    // fit, while 4059 would leave room for 29 and be refused.
    const std::string fits =
        R"([{"user":"How many tokens is this?","max_tokens":)" + std::to_string(4088 - n) + "}]";
    const RunResult ok = run(path, fits);
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_EQ(ok.out, "hi" + end_marker);

    const std::string one_more =
        R"([{"user":"How many tokens is this?","max_tokens":)" + std::to_string(4089 - n) + "}]";
    const RunResult too_long = run(path, one_more);
    EXPECT_EQ(too_long.code, 1);
    EXPECT_EQ(too_long.out, "");
    EXPECT_EQ(too_long.err, "the request is too long (" + std::to_string(n) + " tokens, room for " +
                                std::to_string(n - 1) + ")\n");
}

TEST_F(PenwrightRun, EmptySystemSendsTheUserMessageAlone) {
    const std::string path = parrot("hi");
    // Serves as the baseline: an empty system text must cost no tokens at all, whereas a system
    // turn of its own would add at least its control tokens.
    const int alone = prompt_tokens(path, R"("user":"x")");
    EXPECT_GT(alone, 0);
    EXPECT_EQ(prompt_tokens(path, R"("system":"","user":"x")"), alone);
    EXPECT_GT(prompt_tokens(path, R"("system":"s","user":"x")"), alone);
}

TEST_F(PenwrightRun, SameSeedSameText) {
    const std::string path = model({});
    const std::string input =
        R"([{"user":"Write","max_tokens":40,"seed":7},{"user":"Write","max_tokens":40,"seed":8}])";
    const RunResult first = run(path, input);
    const RunResult second = run(path, input);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(first.out, second.out);
    const std::size_t cut = first.out.find(end_marker);
    ASSERT_NE(cut, std::string::npos);
    const std::string seven = first.out.substr(0, cut);
    const std::string eight = first.out.substr(cut + end_marker.size());
    EXPECT_FALSE(seven.empty());
    // `eight` still carries its closing marker, so `seven` gets one too. Without it the two would
    // differ even if the texts were the same.
    EXPECT_NE(seven + end_marker, eight);
}

// 4089 is one more than the 4088 usable tokens, so the room is 0 for any prompt. The request is
// refused only when its turn comes, after the first two answers are out.
TEST_F(PenwrightRun, ErrorInTheThirdRequestKeepsTheFirstTwo) {
    const RunResult r =
        run(parrot("ok"), R"([{"user":"a"},{"user":"b"},{"user":"c","max_tokens":4089}])");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "ok" + end_marker + "ok" + end_marker);
    EXPECT_TRUE(std::regex_match(
        r.err, std::regex(R"(the request is too long \(\d+ tokens, room for 0\)\n)")))
        << r.err;
}

// Runs penwright with nobody left to read its standard output; gives its exit code, or minus
// the signal that ended it.
int run_with_output_gone(const std::string& model_path, const std::string& input) {
    int in[2], out[2];
    // The child may exit before it has read its input; without this, the write below could end the
    // test program itself.
    test::ignore_broken_pipes();
    if (pipe(in) != 0 || pipe(out) != 0) return -1000;
    // Closed before the fork, so no process holds the read end and the child's very first write to
    // standard output fails.
    close(out[0]);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 2);
        // The child must drop its own copy of `in[1]`. While that is open, its standard input
        // would never reach the end.
        for (int fd : {in[0], in[1], out[1], null}) close(fd);
        // With the default SIGPIPE, so only penwright's own handling keeps it alive.
        test::exec_child({PENWRIGHT_PATH, model_path});
    }
    // If the parent kept this read end, writing to a child that has exited could block for good
    // instead of failing.
    close(in[0]);
    close(out[1]);
    const bool fed = test::write_to_child(in[1], input);
    // Has to come before `waitpid`: the child waits for the end of its input, and the parent would
    // be waiting for the child.
    close(in[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Checked only after the child has been waited for, so a failed write leaves no zombie behind.
    // -1000 and -1001 lie outside the range of exit codes and negated signals.
    if (!fed) return -1001;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

TEST_F(PenwrightRun, OutputThatCannotBeWrittenDoesNotStopTheAnswers) {
    EXPECT_EQ(run_with_output_gone(parrot("ok"), R"([{"user":"a"},{"user":"b"}])"), 0);
}

TEST_F(PenwrightRun, NulInAMessageIsRefused) {
    // The NUL passes the parser and is refused only when the second request is to be answered, so
    // the first answer is already written.
    const RunResult r = run(parrot("ok"), R"([{"user":"a"},{"system":"x\u0000y","user":"b"}])");
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.out, "ok" + end_marker);
    EXPECT_EQ(r.err, "a message contains a NUL character, which the model library cannot take\n");
}

}  // namespace
}  // namespace tavelin::writer
