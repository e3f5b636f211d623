/*
 * Renders one generated test picture through the colour looks and checks both the tiles and the
 * sheet built from them.
 */
#include <gtest/gtest.h>

#include "colour_sheet.h"
#include "media_fixtures.h"
#include "tavelin_test/support.h"

using namespace tavelin::media;

TEST(ColourSheet, EveryTileChangesThePicture) {
    const auto made = tavelin::test::run_capture(tavelin::media::test::ffmpeg_args(
        {"-f", "lavfi", "-i", "testsrc2=size=320x180", "-frames:v", "1", "-f", "rawvideo",
         "-pix_fmt", "bgra", "-"}));
    ASSERT_EQ(made.code, 0) << made.err;
    BgraFrame plain = blank_frame(320, 180, 1.5);
    // 320 x 180 x 4 = 230400 bytes; a shorter or longer output would misalign the copy below.
    ASSERT_EQ(made.out.size(), plain.data.size());
    std::copy(made.out.begin(), made.out.end(), plain.data.begin());

    const auto tiles = test::colour_sheet_tiles(plain);
    // The four film looks and the grade make 5, which leaves 40 built-in presets; adding a preset
    // changes this count.
    ASSERT_EQ(tiles.size(), 45u);
    for (const auto& tile : tiles) {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < plain.data.size(); ++i)
            changed += tile.picture.data[i] != plain.data[i];
        // Well beyond rounding noise: at least a tenth of the bytes move.
        EXPECT_GT(changed, plain.data.size() / 10) << tile.name;
    }
    // 45 tiles at 5 to a row need 9 rows: 5 x 64 = 320 wide and 9 x 36 = 324 high.
    const BgraFrame sheet = test::contact_sheet(tiles, 5, 64, 36);
    EXPECT_EQ(sheet.width, 320u);
    EXPECT_EQ(sheet.height, 324u);
}
