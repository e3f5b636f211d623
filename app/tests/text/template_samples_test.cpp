/*
 * Tests the sample pictures from drawn pixels to finished assets. draw_sample_picture gives RGBA
 * bytes in memory, template_preview_setup puts six numbered PNG files in a folder under the cache
 * root and returns their paths, and make_sample_assets gives assets for the ones that could be
 * written. The tests that touch the disk each use their own TempDir, because files found under the
 * sample names are used again. asset_from_file is also tested by itself, with a written picture as
 * its input.
 */
#include "text/template_samples.h"

#include <gtest/gtest.h>

#include <cmath>

#include "brevel/startup.h"
#include "library/asset_from_file.h"
#include "tavelin_test/support.h"
#include "text/builtin_fonts.h"
#include "text/font_face.h"

using namespace tavelin::app;
namespace core = tavelin::core;
using tavelin::test::read_file;
using tavelin::test::TempDir;
using tavelin::test::write_file;
namespace fs = std::filesystem;

namespace {

std::array<int, 3> pixel(const std::vector<std::uint8_t>& rgba, int x, int y) {
    // Rows follow one another with four bytes a pixel: (10, 1075) starts at (1075 * 1080 + 10) * 4
    // = 4644040. Alpha is left out of the result, and x and y must lie inside the picture, as
    // nothing here checks them.
    const std::size_t at = (std::size_t(y) * kSamplePictureSide + std::size_t(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

TEST(SamplePictures, ColoursLightDiscAndDigit) {
    const auto plain = draw_sample_picture(0, nullptr);
    ASSERT_EQ(plain.size(), std::size_t(1080) * 1080 * 4);
    EXPECT_EQ(pixel(plain, 0, 0), (std::array<int, 3>{255, 122, 89}));
    EXPECT_EQ(plain[3], 255);
    // (540, 432) lies in the light disc at full strength: 0.32 of the way to white.
    const float g = 0.35f * 0.5f + 0.65f * 0.4f;
    const float from[3] = {255, 122, 89}, to[3] = {255, 209, 102};
    std::array<int, 3> lit{};
    for (int c = 0; c < 3; ++c) {
        const float base = from[c] + (to[c] - from[c]) * g;
        // The fraction is cut off, not rounded: blue comes to about 145.97 and is stored as 145.
        // The whole pixel is (255, 190, 145).
        lit[c] = int(base + (255 - base) * 0.32f);
    }
    EXPECT_EQ(pixel(plain, 540, 432), lit);
    // The bottom rows are in the darker hill.
    EXPECT_LT(pixel(plain, 10, 1075)[0], 160);

    const BuiltinFont& bebas = builtin_font_table()[builtin_font_index("bebas")];
    FontFace font(bebas.data, false);
    const auto numbered = draw_sample_picture(0, &font);
    std::size_t whiter = 0;
    // Compares blue, as red is already 255 along the gradient and could not show a step toward
    // white.
    for (std::size_t i = 0; i < plain.size(); i += 4)
        if (numbered[i + 2] > plain[i + 2]) ++whiter;
    EXPECT_GT(whiter, 5000u) << "the digit is drawn toward white";
    EXPECT_EQ(pixel(numbered, 0, 0), pixel(plain, 0, 0));
    EXPECT_NE(draw_sample_picture(1, &font), draw_sample_picture(2, &font));
}

TEST(SamplePictures, WrittenOnceInTheCachesFolder) {
    TempDir dir;
    // The lookup finds nothing for any name, so the folder given as text decides the root.
    const fs::path root = cache_root_from(dir.path().string(),
                                          [](const char*) { return std::optional<std::string>(); });
    EXPECT_EQ(template_preview_dir(root), dir.path() / "Template preview")
        << "no Tavelin folder in between";
    const auto paths = template_preview_setup(root);
    ASSERT_EQ(paths.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(paths[i],
                  dir.path() / "Template preview" / ("sample-" + std::to_string(i + 1) + ".png"));
    const auto asset = asset_from_file(paths[0]);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->kind, core::AssetKind::Image);
    EXPECT_EQ(asset->width, 1080u);
    EXPECT_EQ(asset->height, 1080u);
    // A file under a sample name is used as it is.
    write_file(paths[2], "kept");
    // The text "kept" is no picture, so its survival shows that an existing file is neither drawn
    // again nor checked for its content.
    EXPECT_EQ(template_preview_setup(root), paths);
    EXPECT_EQ(read_file(paths[2]), "kept");
}

TEST(AssetFromFile, TheAssetKnowsTheFilesLengthAndKeepsItsPathAsText) {
    TempDir dir;
    const auto paths = template_preview_setup(dir.path());
    ASSERT_FALSE(paths.empty());
    // A name whose bytes are not UTF-8, as a file system may hold.
    const fs::path odd = dir.path() / "logo-\xff.png";
    fs::copy_file(paths[0], odd);
    const auto asset = asset_from_file(odd);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->size, fs::file_size(odd));
    EXPECT_EQ(asset->src, (dir.path() / "logo-\uFFFD.png").string());
    EXPECT_FALSE(asset->proxy_src);
}

TEST(SamplePictures, APictureThatCantBeWrittenIsLeftOut) {
    TempDir dir;
    const fs::path folder = template_preview_dir(dir.path());
    // A folder with something in it can't be replaced by a picture.
    fs::create_directories(folder / "sample-2.png" / "in the way");
    const auto assets = make_sample_assets(dir.path());
    ASSERT_EQ(assets.size(), 5u);
    const char* from[] = {"sample-1.png", "sample-3.png", "sample-4.png", "sample-5.png",
                          "sample-6.png"};
    for (std::size_t i = 0; i < 5; ++i) {
        // Names are numbered after the missing picture is dropped: sample-3.png becomes "Sample
        // 2", while src still points to the real file.
        EXPECT_EQ(assets[i].name, "Sample " + std::to_string(i + 1));
        EXPECT_EQ(fs::path(assets[i].src).filename(), from[i]);
    }
}

}  // namespace
