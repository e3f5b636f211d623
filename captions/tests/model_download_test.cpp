/*
 * Downloads models from small servers on the loopback address and checks what ends up on disk.
 * Bytes collect in a ".part" file, a later request asks only for the rest, and the final name is
 * given once the body is complete. Speech models must also match the size and digest in their
 * table row, both after a download and when found in the folder. The server handlers refer to
 * local variables, which are therefore declared before the server and outlive it.
 */
#include "tavelin/captions/model_download.h"

#include <gtest/gtest.h>

#include "tavelin/core/sha1.h"
#include "tavelin_test/loopback_http.h"
#include "tavelin_test/support.h"

using namespace tavelin::captions;
using namespace tavelin::test;
namespace fs = std::filesystem;

namespace {

// Builds a raw HTTP reply. A claimed length above the body's size looks to the client like a
// connection cut midway. Without a length, the closing of the connection is what marks the end of
// the body.
std::string reply(int status, const std::string& body, bool length = true,
                  std::optional<std::size_t> claimed = std::nullopt) {
    std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\nConnection: close\r\n";
    if (length) head += "Content-Length: " + std::to_string(claimed.value_or(body.size())) + "\r\n";
    return head + "\r\n" + body;
}

// Holds what one download needs: its own folder, the stop flag and the progress values in the
// order they came. `dir` has to stay the first member, because members are initialised in the
// order of declaration and both paths are built from it.
struct Fetch {
    TempDir dir;
    fs::path dest = dir / "ggml-base.bin";
    fs::path part = dir / "ggml-base.bin.part";
    std::atomic<bool> stop{false};
    std::vector<double> fractions;

    // An expected size of 0 means the size isn't known beforehand, so no limit is put on the body.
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
    // The range starts at the size of the partial file, which is the first byte still needed.
    EXPECT_EQ(range_start(server.requests().at(0)), 1'048'576);
    EXPECT_EQ(fs::file_size(run.dest), 1'049'076u);
    EXPECT_FALSE(fs::exists(run.part));
    ASSERT_FALSE(run.fractions.empty());
    // Progress counts the kept bytes too. The first report is already above 1,048,576 / 1,049,076,
    // about 0.9995, and doesn't start from zero.
    EXPECT_GT(run.fractions.front(), 1'048'576.0 / 1'049'076.0);
    EXPECT_DOUBLE_EQ(run.fractions.back(), 1.0);
}

TEST(ModelDownload, WholeReplyStartsThePartialFileOver) {
    Fetch run;
    write_file(run.part, "old bytes that must go");
    // Status 200 means the server sent the whole file in spite of the range. Appending it would
    // leave the old bytes in front of "fresh".
    LoopbackHttp server([](const std::string&) { return reply(200, "fresh"); });
    ASSERT_TRUE(run.get(server.url()));
    EXPECT_EQ(read_file(run.dest), "fresh");
}

TEST(ModelDownload, UnsatisfiableRangeTakesThePartialFile) {
    Fetch run;
    write_file(run.part, "complete already");
    // Status 416 says there is nothing after the kept bytes, so the partial file is taken as
    // complete. The reply's own text must not end up in it, and no progress is reported.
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
    // A refusal is an answer and isn't tried again, unlike a broken connection. The text of the
    // error page must not be added to the partial file either.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(read_file(run.part), "kept");
}

// A body a little longer than expected (within the 1 % it may run over) still ends at 1.0.
TEST(ModelDownload, NoLengthDividesByTheExpectedSize) {
    // With 1000 expected, 1005 bytes would give a fraction of 1.005, so the value is capped at
    // 1.0. With 0 there is no size to divide by, and the last report must still be 1.0.
    for (std::uint64_t expected : {std::uint64_t{0}, std::uint64_t{1000}}) {
        Fetch run;
        LoopbackHttp server(
            [](const std::string&) { return reply(200, std::string(1005, 'm'), false); });
        ASSERT_TRUE(run.get(server.url(), expected));
        EXPECT_EQ(fs::file_size(run.dest), 1005u);
        for (double f : run.fractions) EXPECT_LE(f, 1.0);
        EXPECT_DOUBLE_EQ(run.fractions.back(), 1.0);
    }
}

TEST(ModelDownload, ShortBodyResumesWithTheRest) {
    Fetch run;
    std::atomic<int> calls{0};
    LoopbackHttp server([&](const std::string& request) {
        // The second request comes from the same call to `get`: a body that ends early is
        // continued from byte 5 without the caller asking again.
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
        // Opened only to learn a port that was free. The server closes at the end of this block,
        // so nothing answers there afterwards.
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
        // Announces eight blocks of 64 KiB and sends four, so the download can't complete before
        // the stop is noticed.
        return reply(200, std::string(4 * 65536, 'x'), true, 8 * 65536);
    });
    // The first progress report sets the flag, so the stop arrives in the middle of the transfer,
    // with some bytes already received.
    auto got =
        download_model(server.url(), run.dest, 0, run.stop, [&](double) { run.stop = true; });
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, "Download stopped.");
    EXPECT_GT(fs::file_size(run.part), 0u);
    EXPECT_FALSE(fs::exists(run.dest));
}

constexpr const char* kDamaged = "The downloaded model was damaged. Try the download again.";

// The standard "tiny" row with its address on the test's server and the size and digest of
// what the server holds.
SpeechModel tiny_at(const LoopbackHttp& server, const std::string& bytes) {
    // Works on a copy, since the table is shared by the tests. The file name stays the one from
    // the table, and the tests derive their paths from it.
    SpeechModel row = standard_speech_models()[1];
    row.url = server.url();
    row.bytes = bytes.size();
    row.sha1 = tavelin::core::sha1_hex(bytes);
    return row;
}

// Whatever fails its check is refused and never gets the final name; not even the partial
// file stays, so the next try starts over.
TEST(ModelDownload, AModelThatFailsItsCheckNeverGetsItsName) {
    const std::string model = "the real model";
    // "the real modem" has the same 14 bytes in number as the real model, so only the digest can
    // tell them apart. The shorter one arrives complete by its announced length and is refused all
    // the same.
    struct Case {
        const char* what;
        std::string served;
        bool language;
    } cases[] = {
        {"a standard model, one byte changed", "the real modem", false},
        {"a standard model, one byte short", "the real mode", false},
        {"a language model with another digest", "the real modem", true},
    };
    for (const auto& c : cases) {
        Fetch run;
        LoopbackHttp server([&](const std::string&) { return reply(200, c.served); });
        SpeechModel row = tiny_at(server, model);
        if (c.language) {
            // This row keeps its own digest, and its size is set to what is served. The size
            // therefore matches, and the digest is the only reason left to refuse.
            row = language_speech_models()[0];
            row.url = server.url();
            row.bytes = c.served.size();
        }
        auto got = download_speech_model(run.dir.path(), row, run.stop, nullptr);
        ASSERT_FALSE(got) << c.what;
        EXPECT_EQ(got.error().message, kDamaged) << c.what;
        EXPECT_FALSE(fs::exists(speech_model_path(run.dir.path(), row))) << c.what;
        EXPECT_FALSE(fs::exists(run.dir / (row.file + ".part"))) << c.what;
    }
    // The same setup with the right bytes passes, which shows that the refusals above come from
    // the content and not from the way the rows are built.
    Fetch run;
    LoopbackHttp server([&](const std::string&) { return reply(200, model); });
    auto got = download_speech_model(run.dir.path(), tiny_at(server, model), run.stop, nullptr);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(read_file(*got), model);
}

// The check runs on the whole file, not on the part that came before the cut.
TEST(ModelDownload, ACutDownloadResumedPassesItsCheck) {
    Fetch run;
    const std::string model = "0123456789";
    std::atomic<int> calls{0};
    LoopbackHttp server([&](const std::string& request) {
        if (calls++ == 0) return reply(200, "01234", true, 10);
        // The second request has to continue at byte 5. The digest covers all ten bytes, so the
        // five from the first reply must still be in the file.
        EXPECT_EQ(range_start(request), 5);
        return reply(206, "56789");
    });
    auto got = download_speech_model(run.dir.path(), tiny_at(server, model), run.stop, nullptr);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(read_file(*got), model);
    EXPECT_EQ(server.requests().size(), 2u);
}

// A body may run past the expected size by 1 % and no more: beyond it, the download is cut
// off at once and refused, announced length or not.
TEST(ModelDownload, ABodyLongerThanExpectedIsCutOffAndRefused) {
    // For an expected 1000 bytes the limit is 1010: that size passes and 1011 fails. The 4 MiB row
    // has no announced length, so the excess can only be found while the bytes arrive.
    struct Case {
        std::size_t served;
        bool length;
        bool ok;
    } cases[] = {
        {1000, true, true},  {1010, false, true},     {1011, false, false},
        {1011, true, false}, {4 << 20, false, false},
    };
    for (const auto& c : cases) {
        Fetch run;
        LoopbackHttp server(
            [&](const std::string&) { return reply(200, std::string(c.served, 'm'), c.length); });
        auto got = run.get(server.url(), 1000);
        EXPECT_EQ(bool(got), c.ok) << c.served;
        EXPECT_EQ(fs::exists(run.dest), c.ok) << c.served;
        if (c.ok) continue;
        EXPECT_EQ(got.error().message, kDamaged);
        // The partial file goes too. If it stayed, the next download would carry on after bytes
        // that were already refused.
        EXPECT_FALSE(fs::exists(run.part)) << c.served;
        EXPECT_EQ(server.requests().size(), 1u) << "not tried again";
    }
}

// The server answers "/hop/N" with a redirect to "/hop/N-1", and "/hop/0" with the model.
std::string hops(const std::string& request, const std::string& host = "127.0.0.1", int port = 0) {
    const auto at = request.find("/hop/");
    // Skips the five characters of "/hop/" and reads the number, with std::atoi stopping at the
    // space after the path. A request without "/hop/" counts as 0 and gets the model.
    const int n = at == std::string::npos ? 0 : std::atoi(request.c_str() + at + 5);
    if (n == 0) return reply(200, "model");
    return "HTTP/1.1 302 Found\r\nConnection: close\r\nLocation: http://" + host + ":" +
           std::to_string(port) + "/hop/" + std::to_string(n - 1) + "\r\nContent-Length: 0\r\n\r\n";
}

TEST(ModelDownload, FollowsFiveRedirectsAndNotASixth) {
    int port = 0;
    LoopbackHttp server([&](const std::string& r) { return hops(r, "127.0.0.1", port); });
    // The port is known only once the server exists. The handler holds `port` by reference, so it
    // sees the value set here, which must happen before the first request.
    port = server.port();
    {
        Fetch run;
        auto got = run.get(server.url("/hop/5"));
        ASSERT_TRUE(got) << got.error().message;
        EXPECT_EQ(read_file(run.dest), "model");
        // Five redirects, for /hop/5 down to /hop/1, and then the model itself at /hop/0.
        EXPECT_EQ(server.requests().size(), 6u);
    }
    Fetch run;
    auto got = run.get(server.url("/hop/6"));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message,
              "Couldn't download: the server sent the download to an address this program "
              "doesn't follow.");
    // The server counts on from the first download: 6 + 6 = 12. The second one asks for /hop/6
    // down to /hop/1, and the reply to /hop/1 would be the sixth redirect, so /hop/0 is never
    // requested.
    EXPECT_EQ(server.requests().size(), 12u) << "the sixth redirect is not taken";
    EXPECT_FALSE(fs::exists(run.dest));
    EXPECT_FALSE(fs::exists(run.part)) << "no redirect's body is kept";
}

TEST(ModelDownload, AModelMayComeFromAnotherHost) {
    LoopbackHttp there([](const std::string&) { return reply(200, "model"); });
    int port = there.port();
    LoopbackHttp here([&](const std::string& r) { return hops(r, "localhost", port); });
    Fetch run;
    ASSERT_TRUE(run.get(here.url("/hop/1")));
    EXPECT_EQ(read_file(run.dest), "model");
}

TEST(Redirects, NeverDownToHttpNorToOtherSchemes) {
    // `any` is the answer when every host may be used and `same` when the host must stay. Hosts
    // are compared without regard to case or port, as the row with port 8443 shows. Going from
    // http up to https is allowed, and the way down is refused even on the same host. The scheme's
    // case doesn't matter either: "HTTPS" is held to the same rule.
    struct Case {
        const char* from;
        const char* to;
        bool any;
        bool same;
    } cases[] = {
        {"https://a.example/x", "https://a.example/y", true, true},
        {"https://a.example/x", "https://A.EXAMPLE:8443/y", true, true},
        {"https://a.example/x", "https://cdn.example/y", true, false},
        {"https://a.example/x", "http://a.example/y", false, false},
        {"HTTPS://a.example/x", "http://cdn.example/y", false, false},
        {"http://a.example/x", "https://a.example/y", true, true},
        {"http://a.example/x", "http://a.example/y", true, true},
        {"http://a.example/x", "http://b.example/y", true, false},
        {"https://a.example/x", "file:///etc/passwd", false, false},
        {"http://a.example/x", "ftp://a.example/y", false, false},
        {"https://a.example/x", "not an address", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(redirect_allowed(c.from, c.to, RedirectHosts::Any), c.any)
            << c.from << " " << c.to;
        EXPECT_EQ(redirect_allowed(c.from, c.to, RedirectHosts::Same), c.same)
            << c.from << " " << c.to;
    }
}

// A model already in the folder is used only when it passes; one that fails is removed, with
// nothing downloaded until it is asked for again.
TEST(ModelDownload, AModelInTheFolderIsUsedOnlyWhenItPasses) {
    const std::string model = "the real model";
    // Would serve a good model at any time, so its list of requests shows whether a call went to
    // the network or used the file on disk.
    LoopbackHttp server([&](const std::string&) { return reply(200, model); });
    const SpeechModel row = tiny_at(server, model);
    Fetch run;
    const fs::path file = speech_model_path(run.dir.path(), row);

    write_file(file, model);
    auto got = ready_speech_model(run.dir.path(), row, run.stop, nullptr);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(*got, file);

    // Replaces the good file after it has passed once. The next call must look at the content
    // again and not rely on the earlier result.
    write_file(file, "a damaged one");
    got = ready_speech_model(run.dir.path(), row, run.stop, nullptr);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message,
              "The speech model on this computer was damaged, so it was removed. Start again to "
              "download it.");
    EXPECT_FALSE(fs::exists(file));
    // Covers both calls so far: neither the good file nor the damaged one led to a request.
    EXPECT_TRUE(server.requests().empty());

    // The damaged file is gone by now, so this call finds nothing in the folder and downloads the
    // model, with exactly one request.
    got = ready_speech_model(run.dir.path(), row, run.stop, nullptr);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(read_file(file), model);
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
