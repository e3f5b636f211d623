/*
 * Covers the colour step of a clip: reading .cube tables, keeping them in memory and applying
 * look, table and curves to a BGRA picture. Text goes through parse_cube_lut; load_lut adds the
 * file and a memory of the last result, good or bad, that lasts until the file changes.
 * apply_clip_color loads the table by path on each draw and leaves the picture as it was when that
 * fails. The count from lut_file_reads runs for the whole process, so tests compare it with an
 * earlier value. Memory use is checked in child processes with a limit.
 */
#include "tavelin/media/clip_color.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "frame_fixtures.h"
#include "tavelin_test/support.h"

namespace tavelin::media {
namespace {

// Builds a table that maps each colour to itself. Red runs fastest and blue slowest, the order a
// .cube file uses. n must be at least 2, because the steps are divided by n - 1.
std::string identity_cube(int n, std::string_view line_end = "\n") {
    std::string s = "LUT_3D_SIZE " + std::to_string(n) + std::string(line_end);
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r)
                s += std::to_string(double(r) / (n - 1)) + " " +
                     std::to_string(double(g) / (n - 1)) + " " +
                     std::to_string(double(b) / (n - 1)) + std::string(line_end);
    return s;
}

// A table that swaps red and blue, so its use is plain in any picture.
std::string swap_cube() {
    std::string s = "LUT_3D_SIZE 2\n";
    // Red is again the innermost loop, but each line is written as blue, green, red, and that
    // makes the swap.
    for (int b = 0; b < 2; ++b)
        for (int g = 0; g < 2; ++g)
            for (int r = 0; r < 2; ++r)
                s += std::to_string(b) + " " + std::to_string(g) + " " + std::to_string(r) + "\n";
    return s;
}

// Replaces any earlier content. The stream is a temporary, so the file is closed by the end of the
// statement and a load that follows sees all of it.
void write_file(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

TEST(ParseCubeLut, ReadsAnIdentityTable) {
    auto lut = parse_cube_lut(identity_cube(3));
    ASSERT_TRUE(lut) << lut.error();
    EXPECT_EQ(lut->size, 3u);
    EXPECT_EQ(lut->entries.size(), 27u);
    // The second entry has red at step 1 of 2, hence 0.5, with green and blue still 0. This pins
    // down that red runs fastest.
    EXPECT_EQ(lut->entries[1], (std::array<float, 3>{0.5f, 0.0f, 0.0f}));
}

TEST(ParseCubeLut, IgnoresLineEndsCommentsTitlesAndOtherKeywords) {
    const std::string plain = identity_cube(2);
    // The line "+1 1 1" follows the eight entries that a table of size 2 needs. It must add
    // nothing, since both entry lists have to be equal.
    std::string noisy = "# made by hand\r\nTITLE \"x\"\r\nLUT_3D_INPUT_RANGE 0 1\r\n" +
                        identity_cube(2, "\r\n") + "+1 1 1\r\n   \r\n";
    auto a = parse_cube_lut(plain);
    auto b = parse_cube_lut(noisy);
    ASSERT_TRUE(a && b) << (b ? "" : b.error());
    EXPECT_EQ(a->entries, b->entries);
    EXPECT_EQ(a->size, b->size);
}

TEST(ParseCubeLut, Failures) {
    const std::string not_cube = "That doesn't look like a 3D .cube LUT.";
    auto data = [](int lines) {
        std::string s;
        for (int i = 0; i < lines; ++i) s += "0 0 0\n";
        return s;
    };
    struct Case {
        std::string text;
        std::string message;
    };
    // Sizes 1 and 257 can be read but lie outside the range allowed, even though size 1 has its
    // one entry. Size 33 needs 33 * 33 * 33 = 35937 entries and gets one fewer. A size that is no
    // plain whole number, or is too large to hold, has a message of its own.
    const Case cases[] = {
        {"LUT_3D_SIZE 1\n0 0 0\n", not_cube},
        {"LUT_3D_SIZE 257\n" + data(8), not_cube},
        {"LUT_3D_SIZE 33\n" + data(35936), not_cube},
        {"", not_cube},
        {"LUT_3D_SIZE\n", "The LUT's size isn't readable."},
        {"LUT_3D_SIZE +\n", "The LUT's size isn't readable."},
        {"LUT_3D_SIZE -2\n", "The LUT's size isn't readable."},
        {"LUT_3D_SIZE 2x\n", "The LUT's size isn't readable."},
        {"LUT_3D_SIZE 99999999999999999999999\n", "The LUT's size isn't readable."},
        {"LUT_1D_SIZE 16\n", "That's a 1D LUT; only 3D .cube LUTs are supported."},
        {"DOMAIN_MIN 0 0\n", "The LUT's DOMAIN_MIN isn't readable."},
        {"DOMAIN_MAX 1 1 1 1\n", "The LUT's DOMAIN_MAX isn't readable."},
        {"LUT_3D_SIZE 2\n0 0 0 0\n", "A line of the LUT isn't three numbers."},
        {"LUT_3D_SIZE 2\n0 0\n", "A line of the LUT isn't three numbers."},
    };
    for (const auto& c : cases) {
        auto r = parse_cube_lut(c.text);
        ASSERT_FALSE(r) << c.text.substr(0, 40);
        EXPECT_EQ(r.error(), c.message) << c.text.substr(0, 40);
    }
}

TEST(ParseCubeLut, SizeLineTakesOnePlusAndLaterLinesWin) {
    // substr(14) cuts off the helper's own line "LUT_3D_SIZE 2" and its line end. The eight
    // entries left fit size 2 but not the 125 of size 5, so the later size line must be the one
    // used.
    auto lut = parse_cube_lut("LUT_3D_SIZE 5\nLUT_3D_SIZE +2\n" + identity_cube(2).substr(14));
    ASSERT_TRUE(lut) << lut.error();
    EXPECT_EQ(lut->size, 2u);
}

TEST(ParseCubeLut, StrayWordsAmongThreeNumbersAreSkipped) {
    std::string text = "LUT_3D_SIZE 2\nDOMAIN_MIN 0 x 0 0\n";
    // Words that aren't numbers are passed over, and exactly three numbers must remain. Four
    // numbers on a line are still an error, as the failure cases show.
    for (int i = 0; i < 8; ++i) text += "0.5 oops 0.25 1\n";
    auto lut = parse_cube_lut(text);
    ASSERT_TRUE(lut) << lut.error();
    EXPECT_EQ(lut->entries[7], (std::array<float, 3>{0.5f, 0.25f, 1.0f}));
}

TEST(ParseCubeLut, StopsOnceNoSizeCouldHoldTheEntries) {
    // One line past the largest table fails there, without reading the rest.
    std::string text;
    // An entry line is 6 bytes, so the text of about 100 MB is built without being moved as it
    // grows.
    text.reserve(6 * (256 * 256 * 256 + 2));
    // 256 * 256 * 256 + 1 = 16777217 entries, one more than the largest table holds. There is no
    // size line, so the limit has to work without one.
    for (std::uint64_t i = 0; i < 256ull * 256 * 256 + 1; ++i) text += "0 0 0\n";
    text += "garbage line\n";
    auto r = parse_cube_lut(text);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "That doesn't look like a 3D .cube LUT.");
}

TEST(LoadLut, ReadsOncePerFileAndAgainOnceTheFileChanges) {
    tavelin::test::TempDir dir;
    const auto path = dir / "look.cube";
    // The file doesn't exist yet. It is created at this same path below and must then load, so a
    // missing file may not be remembered as a lasting failure.
    auto missing = load_lut(path.string());
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), "That LUT file can't be read.");

    write_file(path, swap_cube());
    const std::uint64_t before = lut_file_reads();
    auto first = load_lut(path.string());
    ASSERT_TRUE(first) << first.error();
    auto same = load_lut(path.string());
    ASSERT_TRUE(same);
    // Both results point to the same table in memory, and the file was read once for the two
    // calls.
    EXPECT_EQ(first->get(), same->get());
    EXPECT_EQ(lut_file_reads() - before, 1u);

    // Rewritten since it was read: the new content answers, not the table kept in memory.
    write_file(path, "LUT_1D_SIZE 4\n");
    auto rewritten = load_lut(path.string());
    ASSERT_FALSE(rewritten);
    EXPECT_EQ(rewritten.error(), "That's a 1D LUT; only 3D .cube LUTs are supported.");
    // The path now has a remembered failure, which must give way to the good table written here.
    write_file(path, swap_cube());
    ASSERT_TRUE(load_lut(path.string()));
    // A table still in memory must not answer for a file that is gone.
    std::filesystem::remove(path);
    auto deleted = load_lut(path.string());
    ASSERT_FALSE(deleted);
    EXPECT_EQ(deleted.error(), "That LUT file can't be read.");

    const auto bad = dir / "bad.cube";
    // The first two bytes are not valid UTF-8. Such a file is reported as one that can't be read,
    // not as a bad table, although a size line follows.
    write_file(bad, "\xff\xfe LUT_3D_SIZE 2\n");
    auto not_text = load_lut(bad.string());
    ASSERT_FALSE(not_text);
    EXPECT_EQ(not_text.error(), "That LUT file can't be read.");
    write_file(bad, swap_cube());
    EXPECT_TRUE(load_lut(bad.string()));

    // A truncated table and a folder picked as a file.
    const auto cut = dir / "cut.cube";
    // Size 2 needs eight entries and the file has two.
    write_file(cut, "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n");
    auto truncated = load_lut(cut.string());
    ASSERT_FALSE(truncated);
    EXPECT_EQ(truncated.error(), "That doesn't look like a 3D .cube LUT.");
    std::filesystem::create_directory(dir / "folder.cube");
    auto folder = load_lut((dir / "folder.cube").string());
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.error(), "That LUT file can't be read.");
}

BgraFrame colour_strip() {
    BgraFrame f = blank_frame(16, 1);
    // Fills alpha as well as colour. 37 is odd, so the 64 bytes wrap past 255 without any value
    // coming twice, and a mixed up byte shows.
    for (std::size_t i = 0; i < f.data.size(); ++i) f.data[i] = std::uint8_t(i * 37 + 11);
    return f;
}

TEST(LoadLut, ABigTableIsPaddedOnceAndSharedByEveryDrawThread) {
    tavelin::test::TempDir dir;
    const auto path = dir / "big.cube";
    write_file(path, identity_cube(129));
    // The limit is the file's size plus 200 MB. Eight copies of 34 MB would take about 275 MB,
    // while one shared copy leaves plenty of room.
    const std::size_t file_bytes = std::filesystem::file_size(path);
    ClipColor color;
    color.lut = path.string();
    // Each call padding its own copy would cost 34 MB a thread at once, past the room left.
    const int code =
        tavelin::test::run_in_limited_child(file_bytes + (std::size_t(200) << 20), [&] {
            // std::thread takes no stack size, so the default for new threads is changed instead.
            // Stacks of 1 MB keep eight threads from using up the child's limit with address space
            // they don't need.
            pthread_attr_t small;
            pthread_attr_init(&small);
            pthread_attr_setstacksize(&small, std::size_t(1) << 20);
            pthread_setattr_default_np(&small);
            if (!load_lut(path.string())) return false;
            // Drawn before any thread starts, this is the picture that each thread's result must
            // match byte for byte.
            BgraFrame one = colour_strip();
            apply_clip_color(color, one, 0, 0, 16, 1, 0.0);
            std::atomic<bool> same{true};
            std::vector<std::thread> threads;
            for (int t = 0; t < 8; ++t)
                threads.emplace_back([&] {
                    for (int i = 0; i < 25; ++i) {
                        BgraFrame f = colour_strip();
                        apply_clip_color(color, f, 0, 0, 16, 1, 0.0);
                        // Threads only ever store false, so a later good picture can't hide a bad
                        // one.
                        if (f.data != one.data) same = false;
                    }
                });
            for (auto& t : threads) t.join();
            return same.load();
        });
    EXPECT_EQ(code, 0);
}

TEST(LoadLut, ADamagedFileIsReadOnceUntilItChanges) {
    tavelin::test::TempDir dir;
    const auto path = dir / "damaged.cube";
    // One entry of the eight is there, so the load fails each time it is asked for.
    write_file(path, "LUT_3D_SIZE 2\n0 0 0\n");
    ClipColor color;
    color.lut = path.string();
    const std::uint64_t before = lut_file_reads();
    for (int frame = 0; frame < 100; ++frame) {
        BgraFrame f = colour_strip();
        apply_clip_color(color, f, 0, 0, 16, 1, 0.0);
        // A failed table leaves the frame as it was. The failure is remembered too, so 100 frames
        // cost one read of the file.
        EXPECT_EQ(f.data, colour_strip().data);
    }
    EXPECT_EQ(lut_file_reads() - before, 1u);

    write_file(path, swap_cube());
    BgraFrame f = colour_strip();
    apply_clip_color(color, f, 0, 0, 16, 1, 0.0);
    // The rewritten file is noticed by the next draw and costs exactly one more read.
    EXPECT_EQ(lut_file_reads() - before, 2u);
    const BgraFrame plain = colour_strip();
    // In the first pixel blue is 11 and red is 2 * 37 + 11 = 85, so blue should end near 85. The 1
    // allowed covers rounding on the way through the table.
    EXPECT_NEAR(f.data[0], plain.data[2], 1);  // blue takes red's value
    EXPECT_NEAR(f.data[2], plain.data[0], 1);
}

TEST(LoadLut, RefusesFilesPastTheLargestTableWithoutReadingThem) {
    tavelin::test::TempDir dir;
    const auto path = dir / "huge.cube";
    { std::ofstream(path, std::ios::binary) << "LUT_3D_SIZE 2\n"; }
    // One byte more than 2 GiB. The error is the one for files that can't be read, not the one for
    // text that is no table.
    std::filesystem::resize_file(path, (2ull << 30) + 1);  // sparse, costs no disk
    auto r = load_lut(path.string());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "That LUT file can't be read.");
}

TEST(LoadLut, TheLargestTableLoadsWithoutHoldingItsText) {
    tavelin::test::TempDir dir;
    const auto path = dir / "256.cube";
    {
        // Six decimals a number, as colour tools write them: about 450 MB of text.
        std::ofstream out(path, std::ios::binary);
        out << "TITLE \"identity\"\nLUT_3D_SIZE 256\r\n";
        // The longest line is three numbers of 8 characters, two spaces and the line end, 28 in
        // all, so 64 is ample.
        char line[64];
        for (int b = 0; b < 256; ++b)
            for (int g = 0; g < 256; ++g)
                for (int r = 0; r < 256; ++r) {
                    const int n = std::snprintf(line, sizeof line, "%.6f %.6f %.6f\r\n", r / 255.0,
                                                g / 255.0, b / 255.0);
                    out.write(line, n);
                }
        ASSERT_TRUE(out);
    }
    ASSERT_GT(std::filesystem::file_size(path), 400ull << 20);
    // The table and its padded copy fit; the text beside them would not.
    const int code = tavelin::test::run_in_limited_child(std::size_t(700) << 20, [&] {
        // 16777216 entries of three floats are 192 MB, and a copy at four floats an entry is 256
        // MB. Together that is 448 MB of the 700 allowed, and a further 448 MB of text would go
        // over.
        auto lut = load_lut(path.string());
        if (!lut || (*lut)->size != 256 || (*lut)->entries.size() != 256u * 256 * 256) return false;
        // White is the last line of the file, so finding it here shows the table was read to its
        // end.
        const auto& last = (*lut)->entries.back();
        if (last != std::array<float, 3>{1.0f, 1.0f, 1.0f}) return false;
        BgraFrame f = colour_strip();
        ClipColor color;
        color.lut = path.string();
        apply_clip_color(color, f, 0, 0, 16, 1, 0.0);
        // The identity keeps every colour.
        return f.data == colour_strip().data;
    });
    EXPECT_EQ(code, 0);
}

TEST(ApplyClipColor, NeutralColourLeavesThePictureAlone) {
    BgraFrame f = test::noise_frame(17, 9);
    const BgraFrame before = f;
    apply_clip_color(ClipColor{}, f, 0, 0, 17, 9, 0.5);
    EXPECT_EQ(f.data, before.data);
}

TEST(ApplyClipColor, FadeLiftsBlackToAQuarter) {
    BgraFrame f = test::make_frame(4, 2, [](auto x, auto, std::uint8_t* p) {
        const std::uint8_t v = x < 2 ? 0 : 255;
        p[0] = p[1] = p[2] = v;
        p[3] = 200;
    });
    ClipColor c;
    c.look.fade = 1.0f;
    apply_clip_color(c, f, 0, 0, 4, 2, 0.0);
    EXPECT_EQ(test::px(f, 0, 0)[0], 64);  // 0.25 * 255 + 0.5
    // White stays at 255: the fade lifts dark values and doesn't push bright ones past the top.
    EXPECT_EQ(test::px(f, 3, 1)[2], 255);
    EXPECT_EQ(test::px(f, 0, 1)[3], 200);  // alpha untouched
}

TEST(ApplyClipColor, RunsTheLutAndSkipsOneThatFailsToLoad) {
    tavelin::test::TempDir dir;
    const auto good = dir / "swap.cube";
    write_file(good, swap_cube());
    BgraFrame f = test::make_frame(2, 1, [](auto, auto, std::uint8_t* p) {
        p[0] = 0;    // blue
        p[1] = 0;    // green
        p[2] = 255;  // red
        p[3] = 255;
    });
    // Copied before the first draw, so the missing table is tried on a picture that no table has
    // touched.
    BgraFrame g = f;
    ClipColor c;
    c.lut = good.string();
    apply_clip_color(c, f, 0, 0, 2, 1, 0.0);
    EXPECT_EQ(test::px(f, 0, 0)[0], 255);
    EXPECT_EQ(test::px(f, 0, 0)[2], 0);
    // Nothing exists at this path. The draw reports no error and simply goes on without the table.
    c.lut = (dir / "gone.cube").string();
    const BgraFrame before = g;
    apply_clip_color(c, g, 0, 0, 2, 1, 0.0);
    EXPECT_EQ(g.data, before.data);
}

TEST(ApplyClipColor, CurvesRunAfterTheLook) {
    // Fade lifts black to 64; a red curve that sends 0.25 to 1 then gives red 255. The other
    // order would curve 0 first and then fade it.
    BgraFrame f = test::make_frame(1, 1, [](auto, auto, std::uint8_t* p) {
        p[0] = p[1] = p[2] = 0;
        p[3] = 255;
    });
    ClipColor c;
    c.look.fade = 1.0f;
    core::Curves curves;
    // The curve leaves 0 at 0 and sends 64 / 255 to 1. Run first, it would keep black at 0, and
    // the fade would then give 64, far below the 250 asked for.
    curves.red = {{0.0f, 0.0f}, {64.0f / 255.0f, 1.0f}, {1.0f, 1.0f}};
    c.curves = curves;
    apply_clip_color(c, f, 0, 0, 1, 1, 0.0);
    EXPECT_GE(test::px(f, 0, 0)[2], 250);
    // Green has no curve set, so it shows the fade alone: 64.
    EXPECT_EQ(test::px(f, 0, 0)[1], 64);
}

}  // namespace
}  // namespace tavelin::media
