#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>

#include "frame_fixtures.h"
#include "tavelin/core/json/record.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/png.h"
#include "tavelin_test/support.h"

using namespace tavelin::media;
using tavelin::test::run_capture;
using tavelin::test::RunResult;

namespace {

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
    ASSERT_EQ(want.data, source.data);
    auto effect = tavelin::core::json::from_text<ClipEffect>(json);
    ASSERT_TRUE(effect.has_value());
    apply_clip_effect(*effect, want, 1.25);
    ASSERT_NE(want.data, source.data);
    EXPECT_EQ(read_png(dir / "out.png").data, want.data);
    char digest[32];
    std::snprintf(digest, sizeof digest, "%016" PRIx64 "\n",
                  tavelin::test::fnv1a(want.data.data(), want.data.size()));
    EXPECT_EQ(run.out, digest);

    // Faults are reported, not rendered.
    struct Bad {
        std::vector<std::string> args;
    };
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
