/*
 * Checks the choices and wording of the export dialog through plain function calls, with no window
 * and no encoding. Presets and options follow from the frame's shape, while the texts are built
 * from a project, options, a length, a size, an error or a path. Two conventions run through the
 * cases: a rate of 0 in the options means the project's own rate, and a warning or note with
 * nothing to say comes back as nullopt instead of an empty string.
 */
#include "export_dialog/export_texts.h"

#include <gtest/gtest.h>

#include "export_dialog/export_options.h"
#include "export_dialog/panel_size.h"

namespace tavelin::app {
namespace {

// The parse result is dereferenced unchecked, so the aspect must be one that parses. A rate of 0
// may be passed or set later; it reads as 30 in the texts.
core::Project project_of(const char* aspect, double fps = 30) {
    auto p = core::new_project("p");
    p.settings.aspect = *core::Aspect::parse(aspect);
    p.settings.fps = fps;
    return p;
}

// The chosen number is an index into the list for that same shape, so list and index must change
// together: 1 is Shorts for tall frames, 0 the first tile elsewhere. A custom 700x1000 counts as
// tall, but a custom 1200x1200 gets a list of its own, not the one for 1:1.
TEST(ExportPresets, TheListAndTheOpeningChoiceFollowTheFramesShape) {
    struct Case {
        const char* aspect;
        std::vector<std::string_view> names;
        std::uint32_t chosen;
    };
    const Case cases[] = {
        {"9:16", {"YouTube", "Shorts", "TikTok", "Reels"}, 1},
        {"16:9", {"YouTube", "Shorts", "TikTok", "Reels"}, 0},
        {"1:1", {"Instagram", "Facebook"}, 0},
        {"4:5", {"Instagram", "Facebook"}, 0},
        {"700x1000", {"YouTube", "Shorts", "TikTok", "Reels"}, 1},
        {"1200x1200", {"YouTube", "Instagram", "Facebook"}, 0},
    };
    for (const Case& c : cases) {
        const auto aspect = *core::Aspect::parse(c.aspect);
        std::vector<std::string_view> names;
        for (const DestinationPreset* p : presets_for_aspect(aspect)) names.push_back(p->name);
        EXPECT_EQ(names, c.names) << c.aspect;
        EXPECT_EQ(default_preset_index(aspect), c.chosen) << c.aspect;
    }
}

TEST(ExportPresets, OpeningAndPickingTilesSetSizeRateAndLevel) {
    const auto portrait = *core::Aspect::parse("9:16");
    // Portrait opens on index 1, Shorts, which brings level 2 and leaves the rate at 0.
    EXPECT_EQ(opening_options(portrait), (ExportOptions{1080, 0, 2, ExportFormat::Mp4}));
    const ExportOptions hevc{720, 25, 0, ExportFormat::Hevc};
    // TikTok keeps the format the user set.
    EXPECT_EQ(apply_preset(portrait, 2, hevc), (ExportOptions{1080, 30, 1, ExportFormat::Hevc}));
    // Past the end of the list: "Other / custom".
    EXPECT_EQ(apply_preset(portrait, 4, hevc), (ExportOptions{1080, 0, 1, ExportFormat::Hevc}));
    // The portrait list has four entries, so index 4 is the first without a preset; callers must
    // expect null there.
    EXPECT_EQ(preset_at(portrait, 4), nullptr);
    EXPECT_EQ(ExportOptions{}, (ExportOptions{1080, 0, 1, ExportFormat::Mp4}));
}

TEST(ExportTexts, ErrorsBecomeOneOfFiveSentences) {
    // Matching ignores case, and the order of the checks matters: "no space for the codec" speaks
    // of both space and a codec and must get the free space sentence. The last case matches no
    // known cause and gets the general one.
    const std::pair<const char*, const char*> cases[] = {
        {"No space left on device", "There isn't enough free space"},
        {"DISK FULL", "There isn't enough free space"},
        {"no space for the codec", "There isn't enough free space"},
        {"Permission denied", "The app isn't allowed to save there"},
        {"Device or resource busy", "That file is open in another program"},
        {"Encoder not found", "This computer can't make that kind of video"},
        {"Invalid data found", "Something went wrong while writing the video"},
    };
    // An rfind limited to position 0 is a prefix test, so the advice after each opening can change
    // freely.
    for (auto [error, start] : cases)
        EXPECT_EQ(export_error_message(error).rfind(start, 0), 0u) << error;
}

TEST(ExportTexts, TooLongForTheTallPlatforms) {
    const auto portrait = *core::Aspect::parse("9:16");
    // The limit of 180 s has half a second of slack. 180.6 s is over it and rounds to 181 s, shown
    // as 03:01.
    EXPECT_EQ(too_long_warning(portrait, 180.4), std::nullopt);
    EXPECT_EQ(too_long_warning(portrait, 180.6),
              "It's 03:01 long, which is too long for Reels and Shorts. Trim it, or use Best "
              "moments to cut it into several Shorts.");
    // At 4 minutes TikTok must not be named yet: with TikTok in the list the words "too long for
    // Reels" would not occur. At 11 minutes it comes first.
    EXPECT_NE(too_long_warning(portrait, 240.0)->find("too long for Reels and Shorts."),
              std::string::npos);
    EXPECT_NE(too_long_warning(portrait, 660.0)->find("too long for TikTok and Reels and Shorts."),
              std::string::npos);
    EXPECT_EQ(too_long_warning(*core::Aspect::parse("16:9"), 4000.0), std::nullopt);
    EXPECT_EQ(too_long_warning(*core::Aspect::parse("1:1"), 4000.0), std::nullopt);

    const auto landscape = *core::Aspect::parse("16:9");
    // This warning goes by the chosen preset and not by the frame's shape, so Shorts warns on a
    // landscape project too. Exactly 180.5 s still passes, and a null preset has no limit.
    const DestinationPreset* shorts = preset_at(landscape, 1);
    EXPECT_EQ(destination_length_warning(shorts, 180.5), std::nullopt);
    EXPECT_EQ(destination_length_warning(shorts, 180.6),
              "Shorts takes videos up to 3 minutes. This one is 03:01 long, so it may be refused "
              "or cut short there. Trim it first, or post it somewhere else.");
    EXPECT_EQ(destination_length_warning(nullptr, 5000.0), std::nullopt);
}

TEST(ExportTexts, LongExportsSayHowLongTheyTakeToMake) {
    const auto p = project_of("9:16");
    // Ten minutes exactly is not long yet; the note starts above 600 s.
    EXPECT_EQ(long_export_note(p, ExportOptions{}, std::nullopt, 600.0), std::nullopt);
    // 30 x 1080 x 1920 x 601 / 62,000,000 is about 603 s of work.
    EXPECT_EQ(long_export_note(p, ExportOptions{}, 1.5e9, 601.0),
              "This is a long one (10:01): about 1.5 GB, and about 11-21 minutes to make. Keep "
              "the computer plugged in and awake.");
    // Without a measure: (12 Mb/s + 192 kb/s) / 8 x 601 s, no gigabyte form.
    EXPECT_NE(long_export_note(p, ExportOptions{}, std::nullopt, 601.0)->find("about 916 MB"),
              std::string::npos);
    // Sound alone counts 24,000 bytes a second: 700 s gives 16.8 million bytes, shown as 17 MB,
    // and there is no range of minutes.
    ExportOptions sound{1080, 0, 1, ExportFormat::Audio};
    EXPECT_EQ(long_export_note(p, sound, std::nullopt, 700.0),
              "This is a long one (11:40), about 17 MB. Sound alone only takes a minute or two.");
}

TEST(ExportTexts, SummariesCaptionsAndLabels) {
    // The rate field holds either whole frames, such as 24, or thousandths of a frame for broken
    // rates: 29970 reads as 29.97.
    EXPECT_EQ(settings_summary(project_of("9:16"), ExportOptions{720, 29970, 1}),
              "720p \u00b7 29.97 fps");
    EXPECT_EQ(settings_summary(project_of("16:9", 25), ExportOptions{}), "1080p \u00b7 25 fps");
    const auto landscape = *core::Aspect::parse("16:9");
    // Shorts is a tall platform, so on a landscape frame its caption adds "wide" as well as its
    // time limit. YouTube gets the size alone, as does the null preset.
    EXPECT_EQ(preset_caption(landscape, 1080, preset_at(landscape, 1)),
              "1920\u00d71080 wide, 3 min");
    EXPECT_EQ(preset_caption(landscape, 1080, preset_at(landscape, 0)), "1920\u00d71080");
    EXPECT_EQ(preset_caption(*core::Aspect::parse("9:16"), 1080, nullptr), "1080\u00d71920");
    EXPECT_EQ(resolution_label(2160), "4K");
    EXPECT_EQ(resolution_label(720), "720p");
    EXPECT_EQ(fps_label(59940), "59.94");
    EXPECT_EQ(fps_label(24), "24");
    EXPECT_EQ(rate_line(project_of("9:16"), ExportOptions{}),
              "12.0 Mbps \u00b7 30 fps \u00b7 H.264");
    EXPECT_EQ(rate_line(project_of("9:16", 25), ExportOptions{1080, 0, 1, ExportFormat::ProRes}),
              "122.3 Mbps \u00b7 25 fps \u00b7 ProRes 422");
}

// The chip, the summary and the rate line name the project's rate alike.
TEST(ExportTexts, TheProjectRateReadsTheSameEverywhere) {
    // A project with a stored rate of 0 must read as 30 in all three texts.
    for (const auto& [stored, text] :
         {std::pair{0u, "30"}, std::pair{24u, "24"}, std::pair{25u, "25"}, std::pair{60u, "60"}}) {
        core::Project p = project_of("9:16");
        p.settings.fps = stored;
        EXPECT_EQ(project_rate_text(p), text);
        const std::string fps = std::string(text) + " fps";
        EXPECT_NE(settings_summary(p, ExportOptions{}).find(fps), std::string::npos) << stored;
        // Searching with the separator in front makes sure the rate is a whole field and not the
        // tail of a longer number.
        EXPECT_NE(rate_line(p, ExportOptions{}).find("\u00b7 " + fps), std::string::npos) << stored;
    }
}

TEST(ExportTexts, LengthsAndSizes) {
    // Seconds are rounded before they are split, so 59.5 becomes 01:00 and not 00:60. Minutes run
    // on past 60, and a negative length counts as zero.
    const std::pair<double, const char*> lengths[] = {
        {61.4, "01:01"}, {3725, "62:05"}, {-3, "00:00"}, {59.5, "01:00"}, {10, "00:10"}};
    for (auto [s, want] : lengths) EXPECT_EQ(export_length_text(s), want) << s;
    // Units are decimal. One decimal is shown below 10 million bytes, so 9,960,000 rounds to
    // "10.0", while 10,000,000 drops the decimal.
    const std::pair<double, const char*> sizes[] = {
        {999'999, "under 1 MB"},     {1'000'000, "about 1.0 MB"},   {9'960'000, "about 10.0 MB"},
        {10'000'000, "about 10 MB"}, {999'400'000, "about 999 MB"}, {1'000'000'000, "about 1.0 GB"},
    };
    for (auto [b, want] : sizes) EXPECT_EQ(approx_size_label(b), want) << b;
}

TEST(ExportTexts, MissingFilesNameThreeAndCountTheRest) {
    // Only the names reach the text, not the ids. Up to three are listed and the others become a
    // count; an empty list gives no text.
    std::vector<MissingFile> four = {{"1", "a"}, {"2", "b"}, {"3", "c"}, {"4", "d"}};
    EXPECT_EQ(missing_files_text(four),
              "These files can't be found, so the video would have black or silent parts: a, b, "
              "c and 1 more. Find them first.");
    EXPECT_EQ(missing_files_text(std::span(four).first(1)),
              "These files can't be found, so the video would have black or silent parts: a. "
              "Find them first.");
    EXPECT_EQ(missing_files_text({}), std::nullopt);
}

TEST(ExportTexts, SuggestedNamesKeepLettersDigitsAndDashes) {
    // Characters that are not kept turn into spaces, and runs of spaces shrink to one with the
    // ends trimmed: "a/b\c" becomes "a b c". Accented letters stay, but the long dash goes. If
    // nothing is left, the name is "My video".
    const std::tuple<const char*, ExportFormat, const char*> cases[] = {
        {"Trip: day 1!", ExportFormat::Mp4, "Trip day 1.mp4"},
        {"  \u00c9t\u00e9 \u2014 2024_b-c ", ExportFormat::Audio, "\u00c9t\u00e9 2024_b-c.m4a"},
        {"?!", ExportFormat::ProRes, "My video.mov"},
        {"a/b\\c", ExportFormat::Hevc, "a b c.mp4"},
    };
    for (auto [name, format, want] : cases) EXPECT_EQ(suggested_export_name(name, format), want);
}

TEST(ExportTexts, TheChosenEndingPicksTheFormat) {
    const char* const changed =
        "Tavelin saves .mp4, .mov and .m4a files, so the ending was changed.";
    // The ending is compared without case. Since .mp4 serves two formats, a current Hevc survives
    // it with hevc at 2 but falls back to Mp4 at 0. A path without an ending keeps the current
    // format silently, while an unknown ending also gives the notice.
    struct Case {
        const char* path;
        ExportFormat current;
        int hevc;
        ExportFormat want;
        bool notice;
    };
    const Case cases[] = {
        {"/v/clip.webm", ExportFormat::Mp4, 1, ExportFormat::Mp4, true},
        {"/v/clip.mov", ExportFormat::Mp4, 1, ExportFormat::ProRes, false},
        {"/v/clip.MP4", ExportFormat::Audio, 1, ExportFormat::Mp4, false},
        {"/v/clip.mp4", ExportFormat::Hevc, 2, ExportFormat::Hevc, false},
        {"/v/clip.mp4", ExportFormat::Hevc, 0, ExportFormat::Mp4, false},
        {"/v/clip.m4a", ExportFormat::Mp4, 1, ExportFormat::Audio, false},
        {"/v/clip", ExportFormat::ProRes, 1, ExportFormat::ProRes, false},
    };
    for (const Case& c : cases) {
        auto [notice, f] = format_for_path(c.path, c.current, c.hevc);
        EXPECT_EQ(f, c.want) << c.path;
        EXPECT_EQ(notice, c.notice ? std::optional<std::string>(changed) : std::nullopt) << c.path;
    }
}

// Up to and including 5 percent no number is given. After that seconds are rounded, and from 60 on
// they become minutes rounded up: 6 s at 0.06 leaves 94 s, shown as 2 min, and 59.5 s already
// reads as 1 min.
TEST(ExportTexts, TimeLeftWhileExporting) {
    struct Case {
        double progress, elapsed;
        const char* want;
    };
    // R = E / p - E.
    const Case cases[] = {
        {0.05, 100, "Starting\u2026"},   {0.06, 6, "about 2 min left"},
        {0.5, 59.5, "about 1 min left"}, {0.5, 59.4, "59s left"},
        {0.5, 61, "about 2 min left"},   {1.0, 30, "0s left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(export_time_left(c.progress, c.elapsed), c.want)
            << c.progress << " " << c.elapsed;
}

// The wider panel needs both the extra choices and a window above 760. The height leaves 24 free,
// so 1000 gives 976, but does not go below 300. Height 0 is a case of its own and gives 900.
TEST(ExportTexts, PanelSize) {
    EXPECT_EQ(export_panel_width(true, 760), 560);
    EXPECT_EQ(export_panel_width(true, 761), 680);
    EXPECT_EQ(export_panel_width(false, 1600), 560);
    EXPECT_EQ(export_panel_max_height(200), 300);
    EXPECT_EQ(export_panel_max_height(1000), 976);
    EXPECT_EQ(export_panel_max_height(0), 900);
}

// The home folder must match up to a slash: "/home/user2" begins with "/home/u" yet is left alone.
// The 80 characters of the deep path are cut to the last folder and the file name.
TEST(ExportTexts, DisplayPathShortensHomeAndLongPaths) {
    EXPECT_EQ(display_path("/home/u/Videos/clip.mp4", "/home/u"), "~/Videos/clip.mp4");
    EXPECT_EQ(display_path("/home/user2/clip.mp4", "/home/u"), "/home/user2/clip.mp4");
    const std::string deep = "/srv/" + std::string(60, 'x') + "/films/clip.mp4";
    EXPECT_EQ(display_path(deep, "/home/u"), "\u2026/films/clip.mp4");
}

TEST(ExportTexts, HexColoursAreNormalised) {
    // Outer spaces and leading hash signs, even two, are dropped first; then exactly six hex
    // digits must remain, so five or eight are refused.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {" ##FFAA00 ", "#ffaa00"}, {"FFAA0", std::nullopt}, {"#ffaa00ff", std::nullopt},
        {"12345g", std::nullopt},  {"#a1B2c3", "#a1b2c3"},
    };
    for (const auto& [in, want] : cases) EXPECT_EQ(normalize_hex_colour(in), want) << in;
}

}  // namespace
}  // namespace tavelin::app
