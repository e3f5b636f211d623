#include "tavelin/captions/model_download.h"

#include <gtest/gtest.h>

#include "tavelin_test/loopback_http.h"
#include "tavelin_test/support.h"

using namespace tavelin::captions;
using namespace tavelin::test;
namespace fs = std::filesystem;

namespace {

std::string reply(int status, const std::string& body, bool length = true,
                  std::optional<std::size_t> claimed = std::nullopt) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n";
    if (length) head += "Content-Length: " + std::to_string(claimed.value_or(body.size())) + "\r\n";
    return head + "\r\n" + body;
}

struct Fetch {
    TempDir dir;
    fs::path dest = dir / "ggml-base.bin";
    fs::path part = dir / "ggml-base.bin.part";
    std::atomic<bool> stop{false};
    std::vector<double> fractions;

    tavelin::core::Result<fs::path> get(const std::string& url, std::uint64_t expected = 0) {
        return download_model(url, dest, expected, stop, [&](double f) { fractions.push_back(f); });
    }
};

TEST(ModelDownload, RangeReplyIsAppended) {
    Fetch run;
    const std::string kept(1'048'576, 'a');
    write_file(run.part, kept);
    LoopbackHttp server([](const std::string&) { return reply(206, std::string(500, 'b')); });
    auto got = run.get(server.url());
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(range_start(server.requests().at(0)), 1'048'576);
    EXPECT_EQ(fs::file_size(run.dest), 1'049'076u);
    EXPECT_FALSE(fs::exists(run.part));
    ASSERT_FALSE(run.fractions.empty());
    EXPECT_GT(run.fractions.front(), 1'048'576.0 / 1'049'076.0);
    EXPECT_DOUBLE_EQ(run.fractions.back(), 1.0);
}

TEST(ModelDownload, WholeReplyStartsThePartialFileOver) {
    Fetch run;
    write_file(run.part, "old bytes that must go");
    LoopbackHttp server([](const std::string&) { return reply(200, "fresh"); });
    ASSERT_TRUE(run.get(server.url()));
    EXPECT_EQ(read_file(run.dest), "fresh");
}

TEST(ModelDownload, UnsatisfiableRangeTakesThePartialFile) {
    Fetch run;
    write_file(run.part, "complete already");
    LoopbackHttp server([](const std::string&) { return reply(416, "no such range"); });
    ASSERT_TRUE(run.get(server.url()));
    EXPECT_EQ(read_file(run.dest), "complete already");
    EXPECT_TRUE(run.fractions.empty());
}

TEST(ModelDownload, ServerRefusalIsOneRequestAndKeepsThePartialFile) {
    Fetch run;
    write_file(run.part, "kept");
    LoopbackHttp server([](const std::string&) { return reply(404, "missing"); });
    auto got = run.get(server.url());
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "Couldn't download (the server said 404). Try again later.");
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(read_file(run.part), "kept");
}

TEST(ModelDownload, NoLengthDividesByTheExpectedSize) {
    for (std::uint64_t expected : {std::uint64_t{0}, std::uint64_t{4}}) {
        Fetch run;
        LoopbackHttp server([](const std::string&) { return reply(200, "0123456789", false); });
        ASSERT_TRUE(run.get(server.url(), expected));
        EXPECT_EQ(fs::file_size(run.dest), 10u);
        for (double f : run.fractions) EXPECT_LE(f, 1.0);
        EXPECT_DOUBLE_EQ(run.fractions.back(), 1.0);
    }
}

TEST(ModelDownload, ShortBodyResumesWithTheRest) {
    Fetch run;
    std::atomic<int> calls{0};
    LoopbackHttp server([&](const std::string& request) {
        if (calls++ == 0) return reply(200, "01234", true, 10);  // cut after 5 of 10
        EXPECT_EQ(range_start(request), 5);
        return reply(206, "56789");
    });
    auto got = run.get(server.url());
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(read_file(run.dest), "0123456789");
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(ModelDownload, UnreachableServerGivesUpAfterThreeTries) {
    Fetch run;
    int port = 0;
    {
        LoopbackHttp closed([](const std::string&) { return std::string(); });
        port = std::stoi(closed.url().substr(17));
    }
    auto got = run.get("http://127.0.0.1:" + std::to_string(port) + "/model.bin");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message,
              "Couldn't download. Check the internet connection and try again: it carries on "
              "where it stopped.");
    EXPECT_FALSE(fs::exists(run.dest));
}

TEST(ModelDownload, StopKeepsTheBytesWritten) {
    Fetch run;
    LoopbackHttp server([](const std::string&) {
        return reply(200, std::string(4 * 65536, 'x'), true, 8 * 65536);
    });
    auto got =
        download_model(server.url(), run.dest, 0, run.stop, [&](double) { run.stop = true; });
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "Download stopped.");
    EXPECT_GT(fs::file_size(run.part), 0u);
    EXPECT_FALSE(fs::exists(run.dest));
}

TEST(ModelDownload, SpeechModelWithAWrongDigestIsRemoved) {
    Fetch run;
    LoopbackHttp server([](const std::string&) { return reply(200, "not the model"); });
    SpeechModel row = language_speech_models()[0];
    row.url = server.url();
    row.bytes = 13;
    auto got = download_speech_model(run.dir.path(), row, run.stop, nullptr);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "The downloaded model was damaged. Try the download again.");
    EXPECT_FALSE(fs::exists(speech_model_path(run.dir.path(), row)));

    SpeechModel standard = standard_speech_models()[0];
    standard.url = server.url();
    EXPECT_TRUE(download_speech_model(run.dir.path(), standard, run.stop, nullptr));
}

}  // namespace
