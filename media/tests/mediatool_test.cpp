/*
 * Runs the media tool as a separate process and checks its exit code, its two output streams and
 * the pictures it writes. The tests draw a small picture in memory, save it as a PNG and pass its
 * path on the command line. What comes back is compared with the same work done through the
 * library, or with pixels and text known beforehand. Bad arguments must give a non-zero exit code
 * and nothing on standard output.
 */
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "frame_fixtures.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/records/chroma_key.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/png.h"
#include "tavelin_test/support.h"

using namespace tavelin::media;
using tavelin::test::run_capture;
using tavelin::test::RunResult;

namespace {

// Reads a picture as a video with one frame at time 0. The checks are EXPECT because ASSERT can't
// be used in a function that returns a value; on failure the caller gets an empty frame, which
// then fails its own comparison.
BgraFrame read_png(const std::filesystem::path& path) {
    auto reader = VideoReader::open(path, 4096, 4096);
    EXPECT_TRUE(reader.has_value()) << path;
    if (!reader) return {};
    auto frame = reader->frame_at(0.0);
    EXPECT_TRUE(frame.has_value()) << path;
    return frame ? *frame : BgraFrame{};
}

}  // namespace

TEST(MediaTool, EffectRendersTheStoredEffectWritesItAndPrintsItsDigest) {
    tavelin::test::TempDir dir;
    // Bytes are in blue, green, red, alpha order. The largest values are 190, 212 and 180, so
    // nothing wraps.
    const BgraFrame source = test::make_frame(96, 54, [](auto x, auto y, std::uint8_t* p) {
        p[0] = static_cast<std::uint8_t>(x * 2);
        p[1] = static_cast<std::uint8_t>(y * 4);
        p[2] = static_cast<std::uint8_t>((x + y) % 7 * 30);
        p[3] = 255;
    });
    ASSERT_TRUE(tavelin::test::write_png(dir / "in.png", source.data.data(), 96, 54));
    const std::string json =
        R"({"kind":"sparkle","strength":0.9,"seed":5,"colour":[255,200,40],"mix":0.75})";
    const RunResult run = run_capture({TAVELIN_MEDIATOOL, "effect", json, (dir / "in.png").string(),
                                       (dir / "out.png").string(), "--tau", "1.25"});
    ASSERT_EQ(run.code, 0) << run.err;

    // The same effect rendered here, on the picture as the tool read it.
    BgraFrame want = read_png(dir / "in.png");
    // Shows that writing and reading the PNG changes no byte, so a later difference can only come
    // from the effect.
    ASSERT_EQ(want.data, source.data);
    auto effect = tavelin::core::json::from_text<ClipEffect>(json);
    ASSERT_TRUE(effect.has_value());
    apply_clip_effect(*effect, want, 1.25);
    // An effect that left the picture alone would let the comparison below pass without testing
    // anything.
    ASSERT_NE(want.data, source.data);
    EXPECT_EQ(read_png(dir / "out.png").data, want.data);
    char digest[32];
    // The digest covers the decoded pixels, not the PNG file, so the way the file is compressed
    // doesn't matter. Sixteen hex digits, the newline and the terminator take 18 of the 32 bytes.
    std::snprintf(digest, sizeof digest, "%016" PRIx64 "\n",
                  tavelin::test::fnv1a(want.data.data(), want.data.size()));
    EXPECT_EQ(run.out, digest);

    // Faults are reported, not rendered.
    struct Bad {
        std::vector<std::string> args;
    };
    // In order: an effect kind with a wrong name, an input that doesn't exist, a time that is not
    // a number, and missing paths. The rows that name an output share x.png, so one check after
    // the loop covers them.
    const Bad bad[] = {
        {{"effect", R"({"kind":"sparkles"})", (dir / "in.png").string(), (dir / "x.png").string()}},
        {{"effect", json, (dir / "missing.png").string(), (dir / "x.png").string()}},
        {{"effect", json, (dir / "in.png").string(), (dir / "x.png").string(), "--tau", "soon"}},
        {{"effect", json}},
    };
    for (const Bad& b : bad) {
        std::vector<std::string> argv{TAVELIN_MEDIATOOL};
        argv.insert(argv.end(), b.args.begin(), b.args.end());
        const RunResult r = run_capture(argv);
        EXPECT_NE(r.code, 0) << b.args[1];
        EXPECT_FALSE(r.err.empty());
        EXPECT_TRUE(r.out.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}

TEST(MediaTool, AnalysisCommandsPrintJson) {
    tavelin::test::TempDir dir;
    const BgraFrame green = test::make_frame(40, 30, [](auto x, auto y, std::uint8_t* p) {
        // The rectangle covers columns 11 to 29 and rows 9 to 21 on pure green, so (20, 15) lies
        // inside it and (0, 0) outside.
        const bool inside = x > 10 && x < 30 && y > 8 && y < 22;
        p[0] = inside ? 200 : 0;
        p[1] = inside ? 40 : 255;
        p[2] = inside ? 90 : 0;
        p[3] = 255;
    });
    const std::string in = (dir / "green.png").string();
    ASSERT_TRUE(tavelin::test::write_png(in, green.data.data(), 40, 30));

    const RunResult guess = run_capture({TAVELIN_MEDIATOOL, "key", in, "--guess"});
    ASSERT_EQ(guess.code, 0) << guess.err;
    const auto guessed = tavelin::core::json::from_text<tavelin::core::ChromaKey>(guess.out);
    ASSERT_TRUE(guessed) << guess.out;
    // The guess has to be the exact background colour, even though the rectangle fills part of the
    // picture.
    EXPECT_EQ(*guessed, (tavelin::core::ChromaKey{0, 255, 0, 0.5f, 0.4f}));

    const std::string out = (dir / "keyed.png").string();
    const RunResult key =
        run_capture({TAVELIN_MEDIATOOL, "key", R"({"r":0,"g":255,"b":0})", in, out});
    ASSERT_EQ(key.code, 0) << key.err;
    const BgraFrame keyed = read_png(out);
    ASSERT_EQ(keyed.width, 40u);
    // The green corner becomes fully transparent, while the rectangle's middle stays fully opaque.
    EXPECT_EQ(test::px(keyed, 0, 0)[3], 0);
    EXPECT_EQ(test::px(keyed, 20, 15)[3], 255);

    const RunResult scopes = run_capture({TAVELIN_MEDIATOOL, "scopes", in});
    ASSERT_EQ(scopes.code, 0) << scopes.err;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(scopes.out.rfind("{\"waveform\":[", 0), 0u);
    EXPECT_NE(scopes.out.find("\"luma\":["), std::string::npos);

    const RunResult person = run_capture({TAVELIN_MEDIATOOL, "person", in});
    ASSERT_EQ(person.code, 0) << person.err;
    EXPECT_EQ(person.out.rfind("{\"model\":", 0), 0u);

    // Two rows put text where a number belongs and two name a file that doesn't exist. The loop
    // checks that standard output stays empty, so a caller can't take a partial result for JSON.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"steady", in, "0", "x", "0.5"},
          std::vector<std::string>{"faces", (dir / "none.mp4").string(), "0", "1", "0"},
          std::vector<std::string>{"key", R"({"r":"x"})", in, out},
          std::vector<std::string>{"scopes", (dir / "none.png").string()}}) {
        std::vector<std::string> argv{TAVELIN_MEDIATOOL};
        argv.insert(argv.end(), bad.begin(), bad.end());
        const RunResult r = run_capture(argv);
        EXPECT_NE(r.code, 0) << bad[0];
        EXPECT_TRUE(r.out.empty()) << bad[0];
    }
}
