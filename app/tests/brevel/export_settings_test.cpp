/*
 * Checks the choices made before an export starts, namely frame size, bit rate, frame rate and
 * output path, against tables of expected values. Then it builds whole export settings and calls
 * their draw function on raw canvases of four bytes a pixel, counting changed or coloured pixels
 * to see what was painted and when. draw is empty when the project has nothing to paint, so the
 * tests check it before calling it.
 */
#include <gtest/gtest.h>

#include "brevel/export_thread.h"
#include "graphic/title_layers.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

TEST(ExportSettings, OutputFrameSizeKeepsTheShapeWithEvenSides) {
    struct Case {
        const char* aspect;
        std::uint32_t side, w, h;
    };
    // The side given is the shorter one, and the other goes to the nearest even number: 480 x 16/9
    // is 853.3 and becomes 854, while 1080 x 10/7 is 1542.9 and becomes 1542. In the last row
    // 8640x2160 is too long, so both sides shrink by 8192/8640, giving 8192x2048.
    const Case cases[] = {
        {"9:16", 1080, 1080, 1920},
        {"9:16", 720, 720, 1280},
        {"9:16", 480, 480, 854},
        {"16:9", 2160, 3840, 2160},
        {"16:9", 1080, 1920, 1080},
        {"1:1", 720, 720, 720},
        {"1000x700", 1080, 1542, 1080},
        {"1081x1921", 1080, 1080, 1920},
        {"4:5", 720, 720, 900},
        // No side past 8192, however long the frame: the whole frame shrinks to fit.
        {"8192x16", 1080, 8192, 16},
        {"4320x1080", 2160, 8192, 2048},
    };
    for (const Case& c : cases) {
        auto aspect = core::Aspect::parse(c.aspect);
        ASSERT_TRUE(aspect) << c.aspect;
        EXPECT_EQ(output_frame_size(*aspect, c.side), std::make_pair(c.w, c.h))
            << c.aspect << " at " << c.side;
    }
}

TEST(ExportSettings, BitRateByFormatAndLevel) {
    // The middle level is the base: level 0 takes 0.6 of it and level 2 takes 1.8. Hevc at the
    // middle level takes 0.6 of the Mp4 rate.
    EXPECT_EQ(video_bit_rate(1920, 1080, 30, 1, ExportFormat::Mp4, 1), 12'000'000u);
    EXPECT_EQ(video_bit_rate(1920, 1080, 30, 1, ExportFormat::Mp4, 0), 7'200'000u);
    EXPECT_EQ(video_bit_rate(1920, 1080, 30, 1, ExportFormat::Mp4, 2), 21'600'000u);
    EXPECT_EQ(video_bit_rate(1920, 1080, 30, 1, ExportFormat::Hevc, 1), 7'200'000u);
    // 29.97 rounds up to 30 frames a second.
    EXPECT_EQ(video_bit_rate(1920, 1080, 30000, 1001, ExportFormat::Mp4, 1), 12'000'000u);
    EXPECT_EQ(video_bit_rate(1920, 1080, 30, 1, ExportFormat::ProRes, 1),
              std::uint64_t(1920.0 * 1080 * 30 * 2.36));
    // The same number as the line above, 62,208,000 pixels a second times 2.36, though the sides
    // are swapped, the rate is 29.97 and the level is 0. So the level has no effect on ProRes.
    EXPECT_EQ(video_bit_rate(1080, 1920, 30000, 1001, ExportFormat::ProRes, 0), 146'810'880u);
    // Four times the pixels of 1080 lines gives 48,000,000, and level 2 makes that 86,400,000.
    EXPECT_EQ(video_bit_rate(2160, 3840, 30, 1, ExportFormat::Mp4, 2), 86'400'000u);
    // The floor, before the level's factor.
    EXPECT_EQ(video_bit_rate(480, 854, 24, 1, ExportFormat::Mp4, 1), 2'000'000u);
}

TEST(ExportSettings, FrameRateChoices) {
    auto project = core::new_project("p");
    project.settings.fps = 25;
    // 0 stands for the project's own rate. The five-digit choices are thousandths of a frame and
    // map to exact fractions over 1001, as 24000/1001 is 23.976; a small number such as 50 is a
    // whole rate.
    const std::pair<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>> cases[] = {
        {0, {25, 1}},           {23976, {24000, 1001}}, {29970, {30000, 1001}},
        {59940, {60000, 1001}}, {50, {50, 1}},
    };
    for (auto [choice, want] : cases) EXPECT_EQ(export_frame_rate(project, choice), want) << choice;
}

TEST(ExportSettings, OutputPathTakesTheFormatsExtensionAndNeverAnExistingName) {
    struct Case {
        const char* chosen;
        ExportFormat format;
        const char* want;
    };
    // An extension that suits the format stays as typed, whatever its case, and another known
    // media extension is replaced. ".final" is not one of those, so it counts as part of the name
    // and the new extension is added after it.
    const Case cases[] = {
        {"/videos/trip.MP4", ExportFormat::Mp4, "/videos/trip.MP4"},
        {"/videos/trip.MP4", ExportFormat::Audio, "/videos/trip.m4a"},
        {"/videos/trip", ExportFormat::ProRes, "/videos/trip.mov"},
        {"/videos/trip.m4v", ExportFormat::Hevc, "/videos/trip.m4v"},
        {"/videos/trip.webm", ExportFormat::Mp4, "/videos/trip.mp4"},
        {"/videos/clip.final", ExportFormat::Mp4, "/videos/clip.final.mp4"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(export_output_path(c.chosen, c.format), c.want) << c.chosen;

    tavelin::test::TempDir dir;
    tavelin::test::write_file(dir / "My video.mp4", "kept");
    EXPECT_EQ(export_output_path(dir / "My video.mp4", ExportFormat::Mp4),
              dir / "My video (2).mp4");
    tavelin::test::write_file(dir / "My video (2).mp4", "kept");
    // No .mov file exists, but the name is checked after the extension has changed to .mp4, and by
    // then both "My video.mp4" and "My video (2).mp4" are taken.
    EXPECT_EQ(export_output_path(dir / "My video.mov", ExportFormat::Mp4),
              dir / "My video (3).mp4");
    // A dangling link is something there too.
    std::filesystem::create_symlink(dir / "gone", dir / "link.mp4");
    // std::filesystem::exists follows a link and would report nothing here, because the target is
    // missing; the link's own name still has to count as taken.
    EXPECT_EQ(export_output_path(dir / "link.mp4", ExportFormat::Mp4), dir / "link (2).mp4");
}

TEST(ExportSettings, TitlesArePaintedFromACopyOfTheProjectAndOnlyWhenThereAreAny) {
    auto project = core::new_project("p");
    ASSERT_FALSE(project.tracks.empty());
    core::TextClip title;
    title.id = "t1";
    title.track_id = project.tracks.front().id;
    title.start = 1.0;
    title.duration = 2.0;
    title.text = "HELLO";
    title.style = core::Json{{"color", "#ff0000"}, {"size", 0.15}};
    project.clips.emplace("t1", core::Clip(title));

    auto s = build_export_settings(project, "/tmp/out.mp4", 360, 0, ExportFormat::Mp4, 1, {});
    EXPECT_EQ(s.width, 360u);
    EXPECT_EQ(s.height, 640u);
    ASSERT_TRUE(s.draw);
    ASSERT_EQ(title_layers_at(project, std::nullopt, 1.5).size(), 1u);
    // The title runs from 1.0 for 2.0 seconds, and its end is not included: at exactly 3.0 it no
    // longer shows.
    EXPECT_TRUE(title_layers_at(project, std::nullopt, 3.0).empty());
    project.clips.clear();  // the painter keeps its own copy

    auto red_pixels = [&](double t) {
        std::vector<std::uint8_t> canvas(std::size_t(s.width) * s.height * 4, 0);
        // Sets each pixel's fourth byte, the alpha, so painting starts from opaque black.
        for (std::size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 255;
        s.draw(canvas, s.width, s.height, t);
        int n = 0;
        // Red is the third byte of a pixel and blue the first. The limits let through strong red
        // only, so blended edges of the letters are not counted.
        for (std::size_t i = 0; i < canvas.size(); i += 4)
            if (canvas[i + 2] > 200 && canvas[i + 1] < 60 && canvas[i] < 60) ++n;
        return n;
    };
    EXPECT_GT(red_pixels(1.5), 100);
    // Before the title's start at 1.0 the painter runs but leaves no red.
    EXPECT_EQ(red_pixels(0.5), 0);
    // With no title at all nothing is painted over the frames.
    EXPECT_FALSE(
        build_export_settings(project, "/tmp/out.mp4", 360, 0, ExportFormat::Mp4, 1, {}).draw);
}

TEST(ExportSettings, ACaptionAloneIsPaintedToo) {
    auto project = core::new_project("p");
    core::CaptionClip caption;
    caption.id = "c1";
    caption.track_id = project.tracks.front().id;
    caption.start = 0.0;
    caption.duration = 2.0;
    caption.words.resize(2);
    caption.words[0].text = "HELLO";
    caption.words[1].text = "THERE";
    // The second word starts half a second in, so both have started by the time drawn below, 1.0.
    caption.words[1].start = 0.5;
    caption.style = core::Json{{"color", "#00ff00"}};
    project.clips.emplace("c1", core::Clip(caption));
    auto s = build_export_settings(project, "/tmp/out.mp4", 360, 0, ExportFormat::Mp4, 1, {});
    ASSERT_TRUE(s.draw);
    std::vector<std::uint8_t> canvas(std::size_t(s.width) * s.height * 4, 0);
    for (std::size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 255;
    s.draw(canvas, s.width, s.height, 1.0);
    int green = 0;
    // Green is the second byte of a pixel, with red and blue held low as in the test above.
    for (std::size_t i = 0; i < canvas.size(); i += 4)
        if (canvas[i + 1] > 200 && canvas[i + 2] < 60 && canvas[i] < 60) ++green;
    EXPECT_GT(green, 100);
}

// Builds a project whose one caption shows from 1.0 to 3.0. Words start half a second apart and
// share the end 2.0. An empty list still adds the caption clip, only without words.
core::Project with_caption(std::vector<std::string> words) {
    auto project = core::new_project("p");
    core::CaptionClip caption;
    caption.id = "c1";
    caption.track_id = project.tracks.front().id;
    caption.start = 1.0;
    caption.duration = 2.0;
    for (std::size_t i = 0; i < words.size(); ++i)
        caption.words.push_back(core::CaptionWord{words[i], 0.5 * double(i), 2.0, {}});
    project.clips.emplace("c1", core::Clip(caption));
    return project;
}

TEST(ExportSettings, CaptionsArePaintedInTheirBandWhileTheyShow) {
    const core::Project project = with_caption({"HELLO"});
    auto s = build_export_settings(project, "/tmp/out.mp4", 360, 0, ExportFormat::Mp4, 1, {});
    ASSERT_TRUE(s.draw);
    // Rows holding a changed pixel.
    auto changed_rows = [&](double t) {
        // All bytes start at zero, alpha included, so any non-zero byte later means the painter
        // touched that pixel.
        std::vector<std::uint8_t> canvas(std::size_t(s.width) * s.height * 4, 0);
        s.draw(canvas, s.width, s.height, t);
        std::vector<std::uint32_t> rows;
        for (std::uint32_t y = 0; y < s.height; ++y)
            for (std::uint32_t x = 0; x < s.width * 4; ++x)
                if (canvas[std::size_t(y) * s.width * 4 + x] != 0) {
                    rows.push_back(y);
                    // One changed byte is enough; going on would list the same row again.
                    break;
                }
        return rows;
    };
    const auto shown = changed_rows(1.5);
    ASSERT_FALSE(shown.empty());
    // The caption's band: around its place on the frame, never the whole picture.
    const double y = project.clips.at("c1").as<core::CaptionClip>()->transform.y;
    // On this frame of 640 rows the caption may change fewer than 160, and each of them must lie
    // within 96 rows of the caption's own y.
    EXPECT_LT(shown.size(), s.height / 4);
    for (std::uint32_t row : shown) EXPECT_NEAR(double(row) / s.height, y, 0.15) << row;
    // Half a second before the caption starts, and half a second after it ends.
    EXPECT_TRUE(changed_rows(0.5).empty());
    EXPECT_TRUE(changed_rows(3.5).empty());
}

// A sheet, a line or a diagram has no words of its own; alone on the timeline it still shows
// in the video, as it does on the stage.
TEST(ExportSettings, WordlessOverlaysArePaintedAlone) {
    const std::pair<const char*, core::Json> cases[] = {
        {"paper", core::Json{{"paper", true}}},
        {"line",
         core::Json{
             {"line", {{"dx", 0.3}, {"dy", 0.1}, {"bend", 0.0}, {"dashed", false}, {"head", true}}},
             {"color", "#00ff00"}}},
        {"diagram", core::Json{{"diagram", {{"kind", "flow"}}}}},
    };
    for (const auto& [name, style] : cases) {
        auto project = core::new_project("p");
        core::TextClip clip;
        clip.id = "t1";
        clip.track_id = project.tracks.front().id;
        clip.duration = 4.0;
        clip.style = style;
        project.clips.emplace("t1", core::Clip(clip));
        // Shows that the overlay yields a layer at this time, so a failure further down points to
        // the painting and not to the layer list.
        ASSERT_FALSE(title_layers_at(project, std::nullopt, 2.0).empty()) << name;
        auto s = build_export_settings(project, "/tmp/out.mp4", 360, 0, ExportFormat::Mp4, 1, {});
        ASSERT_TRUE(s.draw) << name;
        std::vector<std::uint8_t> canvas(std::size_t(s.width) * s.height * 4, 0);
        for (std::size_t i = 3; i < canvas.size(); i += 4) canvas[i] = 255;
        s.draw(canvas, s.width, s.height, 2.0);
        // Counts a change in any colour byte, since the three overlays do not share one colour.
        // Alpha is left out because it was filled in beforehand.
        std::size_t changed = 0;
        for (std::size_t i = 0; i < canvas.size(); i += 4)
            changed += canvas[i] != 0 || canvas[i + 1] != 0 || canvas[i + 2] != 0;
        EXPECT_GT(changed, 50u) << name;
    }
}

TEST(ExportSettings, APainterOnlyWhenThereIsSomethingToPaint) {
    auto none = [](const core::Project& p) {
        return !build_export_settings(p, "/tmp/out.mp4", 360, 0, ExportFormat::Mp4, 1, {}).draw;
    };
    EXPECT_FALSE(none(with_caption({"one"})));
    // A caption clip is there but holds no words: what counts is whether something would be
    // painted, not whether a clip exists.
    EXPECT_TRUE(none(with_caption({})));
    EXPECT_TRUE(none(core::new_project("p")));
}

}  // namespace
}  // namespace tavelin::app
