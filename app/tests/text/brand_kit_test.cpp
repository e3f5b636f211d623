/*
 * Checks the brand kit from its file to the clips it puts on a video. The first tests write
 * brand.json and read it back, then look at what a kit yields by itself: colours, text styles, a
 * summary line. The rest drive a ViewFixture: code inside f.with changes the kit or starts
 * add_my_brand, and pump_until waits for the outcome, which arrives later as a status message or a
 * changed field. status_message is cleared before each start, because a leftover one would end the
 * wait at once.
 */
#include "text/brand_kit.h"

#include <gtest/gtest.h>

#include "../brevel/brevel_fixture.h"
#include "../brevel/held_jobs.h"
#include "engine/state.h"
#include "library/addon_folders.h"
#include "library/drawers.h"
#include "library/state.h"
#include "tavelin/core/records/caption_style.h"
#include "tavelin_test/png.h"
#include "tavelin_test/support.h"
#include "text/brand_dialog.h"
#include "text/state.h"

using namespace tavelin::app;
using namespace tavelin::core;
using tavelin::test::read_file;
using tavelin::test::TempDir;
using tavelin::test::write_file;
namespace fs = std::filesystem;

namespace {

// The whole text is compared, so a change in key order, indent or number format fails here. Absent
// media are written as null, and no newline follows the last brace.
TEST(BrandKitFile, TheFallbackKitIsWrittenAsTheNineKeysAndReadsBack) {
    TempDir dir;
    // Neither folder exists yet, so saving has to create both levels first.
    const fs::path file = dir / "new root" / "deeper" / "brand.json";
    ASSERT_TRUE(save_brand_kit(fallback_brand_kit(), file));
    EXPECT_EQ(read_file(file),
              "{\n  \"logo\": null,\n  \"name\": \"\",\n  \"font\": \"inter-black\",\n"
              "  \"colors\": [],\n  \"intro\": null,\n  \"outro\": null,\n"
              "  \"logoCorner\": \"top-right\",\n  \"logoSize\": \"medium\",\n"
              "  \"logoOpacity\": 1.0\n}");
    EXPECT_EQ(load_brand_kit(file), fallback_brand_kit());
    // Only the file itself is left: the temporary copy was renamed over it.
    EXPECT_EQ(tavelin::app::test::names_in(file.parent_path()),
              std::vector<std::string>{"brand.json"});
}

// A file is taken whole or not at all. One value of the wrong type, an unknown corner or size, a
// repeated key, bytes that aren't UTF-8 or a top level that isn't an object gives the fallback
// kit, and the good keys beside it are lost too: "middle" as the corner also drops the name Acme.
// Absent and unknown keys are no error.
TEST(BrandKitFile, WhatReadsAndWhatGivesTheFallbackKit) {
    TempDir dir;
    BrandKit empty_font;
    BrandKit bottom_left;
    bottom_left.logo_corner = LogoCorner::BottomLeft;
    bottom_left.name = "Acme";
    struct Case {
        const char* text;
        BrandKit want;
    };
    const BrandKit fallback = fallback_brand_kit();
    const Case cases[] = {
        {"{}", empty_font},
        {R"({"logoCorner":"bottomLeft","name":"Acme","other":[1,2]})", bottom_left},
        {R"({"name":"a","name":"b"})", fallback},
        {R"({"logoSize":"huge"})", fallback},
        {R"({"logoCorner":"middle","name":"Acme"})", fallback},
        {R"({"colors":"#ffffff"})", fallback},
        {R"({"logoOpacity":"full"})", fallback},
        {"not json", fallback},
        {R"(["", "Acme"])", fallback},
        {"{\"name\":\"caf\xe9\"}", fallback},
        {"", fallback},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        write_file(dir / "brand.json", c.text);
        EXPECT_EQ(load_brand_kit(dir / "brand.json"), c.want);
        // Reading never writes, so a file that didn't read stays as it was.
        EXPECT_EQ(read_file(dir / "brand.json"), c.text);
    }
    EXPECT_EQ(load_brand_kit(dir / "missing.json"), fallback);

    // Camel case is read, the stored spelling written; keys the kit doesn't know go.
    write_file(dir / "brand.json", R"({"logoCorner":"bottomLeft","other":1})");
    ASSERT_TRUE(save_brand_kit(load_brand_kit(dir / "brand.json"), dir / "brand.json"));
    const std::string again = read_file(dir / "brand.json");
    EXPECT_NE(again.find("\"logoCorner\": \"bottom-left\""), std::string::npos);
    EXPECT_EQ(again.find("other"), std::string::npos);
}

TEST(BrandKitFile, SavingFailsWithoutHarmAndRepairsPathsThatAreNotUtf8) {
    TempDir dir;
    // An ordinary file named root stands where a folder is needed, which makes the save fail
    // whatever rights the user has.
    write_file(dir / "root", "a file where the folder should be");
    EXPECT_FALSE(save_brand_kit(fallback_brand_kit(), dir / "root" / "brand.json"));
    EXPECT_EQ(read_file(dir / "root"), "a file where the folder should be");

    BrandKit kit = fallback_brand_kit();
    // In UTF-8 the byte e9 opens a longer sequence, and a dot can't continue it. Saving still
    // succeeds and stores U+FFFD instead, the bytes ef bf bd, so the path read back is no longer
    // the one that was set.
    kit.logo = "/pictures/caf\xe9.png";
    ASSERT_TRUE(save_brand_kit(kit, dir / "brand.json"));
    EXPECT_EQ(load_brand_kit(dir / "brand.json").logo, "/pictures/caf\xef\xbf\xbd.png");
}

// A colour's position has a meaning, so clearing an inner one leaves an empty text and the later
// ones keep their places. Setting position 2 of an empty list pads it to three entries; clearing
// it again leaves only empty texts, and the list is empty once more. No colour and an empty text
// both clear, and clearing position 5 of a one-entry list must not lengthen it.
TEST(BrandKit, SetColorKeepsNoEmptyTextAtTheEnd) {
    using Colours = std::vector<std::string>;
    struct Case {
        Colours before;
        std::size_t position;
        std::optional<std::string> colour;
        Colours after;
    };
    const Case cases[] = {
        {{}, 2, "#1a2b3c", {"", "", "#1a2b3c"}},
        {{"", "", "#1a2b3c"}, 2, std::nullopt, {}},
        {{"#aaaaaa", "#bbbbbb"}, 0, std::nullopt, {"", "#bbbbbb"}},
        {{"#aaaaaa", "#bbbbbb"}, 1, "", {"#aaaaaa"}},
        {{"#aaaaaa"}, 5, std::nullopt, {"#aaaaaa"}},
        {{"#aaaaaa"}, 0, "#cccccc", {"#cccccc"}},
    };
    for (const Case& c : cases) {
        BrandKit kit;
        kit.colors = c.before;
        kit.set_color(c.position, c.colour);
        EXPECT_EQ(kit.colors, c.after) << c.position;
    }
}

// Position 0 colours the words, 1 the box behind them and 2 the title's accent; an empty text
// counts as no colour. So gap gives words and an underline but no box, and boxed has a box but no
// accent colour.
TEST(BrandKit, TitleAndCaptionStyles) {
    BrandKit none;
    BrandKit gap;
    gap.colors = {"#1a2b3c", "", "#4d5e6f"};
    gap.font = "bebas";
    BrandKit boxed;
    boxed.colors = {"#1a2b3c", "#ffd400"};

    const TextStyle plain = brand_title_style(none);
    EXPECT_EQ(plain.font, "inter-black");
    EXPECT_EQ(plain.color, "#ffffff");
    EXPECT_FALSE(plain.background.has_value());
    EXPECT_TRUE(plain.outline);
    EXPECT_EQ(plain.accent, Accent::None);
    EXPECT_FALSE(plain.accent_color.has_value());
    EXPECT_EQ(plain.anim_in, Anim::Pop);
    EXPECT_FLOAT_EQ(plain.size, 0.055f);
    EXPECT_FALSE(plain.uppercase);

    const TextStyle title = brand_title_style(gap);
    EXPECT_EQ(title.font, "bebas");
    EXPECT_EQ(title.color, "#1a2b3c");
    EXPECT_FALSE(title.background.has_value());
    EXPECT_TRUE(title.outline);
    EXPECT_EQ(title.accent, Accent::Underline);
    EXPECT_EQ(title.accent_color, "#4d5e6f");

    // A caption drops the accent although the kit has a colour for it. It is in capitals, smaller
    // than a title (0.044 against 0.055), and takes its entrance from default_text_style.
    const TextStyle caption = brand_caption_style(gap);
    EXPECT_EQ(caption.accent, Accent::None);
    EXPECT_FALSE(caption.accent_color.has_value());
    EXPECT_TRUE(caption.uppercase);
    EXPECT_EQ(caption.anim_in, default_text_style().anim_in);
    EXPECT_FLOAT_EQ(caption.size, 0.044f);

    // A box colour sets the words off, so neither look outlines them.
    for (const TextStyle& s : {brand_title_style(boxed), brand_caption_style(boxed)}) {
        EXPECT_EQ(s.background, "#ffd400");
        EXPECT_FALSE(s.outline);
    }
}

// The parts come in a fixed order, intro, outro, logo, with "and" before the last, and the logo
// names its corner. A kit with none of them gets a general sentence.
TEST(BrandKit, Summaries) {
    BrandKit outro_logo;
    outro_logo.outro = "/v/outro.mp4";
    outro_logo.logo = "/v/logo.png";
    outro_logo.logo_corner = LogoCorner::TopLeft;
    BrandKit all = outro_logo;
    all.intro = "/v/intro.mp4";
    all.logo_corner = LogoCorner::BottomLeft;
    BrandKit intro;
    intro.intro = "/v/intro.mp4";
    EXPECT_EQ(brand_kit_summary(BrandKit{}), "Adds your brand.");
    EXPECT_EQ(brand_kit_summary(intro), "Adds your intro.");
    EXPECT_EQ(brand_kit_summary(outro_logo), "Adds your outro and your logo (top-left).");
    EXPECT_EQ(brand_kit_summary(all), "Adds your intro, your outro and your logo (bottom-left).");
}

// Blanks as a name, empty colour texts and inter-black, the font the fallback kit has anyway,
// don't count as the user's own. A name, another font or one real colour does, even black at
// position 1.
TEST(BrandKit, SetOnlyWithALookOfTheUsersOwn) {
    struct Case {
        const char* name;
        std::vector<std::string> colours;
        const char* font;
        bool set;
    };
    const Case cases[] = {
        {"", {}, "", false},    {"  ", {}, "inter-black", false},
        {"Acme", {}, "", true}, {"", {"", "#000000"}, "", true},
        {"", {""}, "", false},  {"", {}, "bebas", true},
    };
    for (const Case& c : cases) {
        BrandKit kit;
        kit.name = c.name;
        kit.colors = c.colours;
        kit.font = c.font;
        EXPECT_EQ(brand_kit_is_set(kit), c.set) << c.name << " " << c.font;
    }
}

// The kit's file lies beside the projects folder, not in it: with BREVEL_DATA_DIR at data/Projects
// it is data/brand.json. The view has read it by the time the fixture is built, so the file must
// be saved before that.
TEST(BrandKitView, TheViewStartsWithTheSavedKitAndSavesItsColours) {
    TempDir data;
    BrandKit saved = fallback_brand_kit();
    saved.name = "Acme";
    saved.colors = {"#123456"};
    ASSERT_TRUE(save_brand_kit(saved, data / "brand.json"));
    {
        // The block ends this fixture before the second is made with another data folder.
        tavelin::app::test::ViewFixture f({{"BREVEL_DATA_DIR", (data / "Projects").string()}});
        EXPECT_EQ(f.b().text->brand_kit, saved);
        // Position 2 lies past the one saved colour, so position 1 is filled with an empty text.
        // The commit also writes the file, with no separate save.
        f.with([](Brevel& b, auto&) { commit_brand_colour(b, 2, "#abcdef"); });
        EXPECT_EQ(f.b().text->brand_kit.colors,
                  (std::vector<std::string>{"#123456", "", "#abcdef"}));
        EXPECT_EQ(load_brand_kit(data / "brand.json"), f.b().text->brand_kit);
        EXPECT_EQ(tavelin::app::library_downloads_dir(), data / "Library downloads");
    }
    // Without a file the view has the fallback kit and writes nothing until a change.
    TempDir fresh;
    tavelin::app::test::ViewFixture f({{"BREVEL_DATA_DIR", (fresh / "Projects").string()}});
    EXPECT_EQ(f.b().text->brand_kit, fallback_brand_kit());
    EXPECT_FALSE(fs::exists(fresh / "brand.json"));
}

// The brand file would be data/root/brand.json, but root is a file, so it can't be written. The
// colour has to stay in the view's kit all the same, or the user's change would vanish.
TEST(BrandKitView, AKitThatCantBeSavedIsKeptForTheRun) {
    TempDir data;
    write_file(data / "root", "not a folder");
    tavelin::app::test::ViewFixture f({{"BREVEL_DATA_DIR", (data / "root" / "Projects").string()}});
    f.with([](Brevel& b, auto&) { commit_brand_colour(b, 0, "#abcdef"); });
    EXPECT_EQ(f.b().text->brand_kit.colors, std::vector<std::string>{"#abcdef"});
}

}  // namespace

namespace {

// The logo's length follows the project, two seconds for each clip here: 4.0 for two, 6.0 for
// three. An empty project still gets a logo of one second. Opacity has a floor: 0.1 is raised to
// 0.3, while 0.75 and 1.0 pass unchanged.
TEST(AddMyBrand, TheLogoSitsInItsCornerAtItsSizeOverTheWholeVideo) {
    tavelin::app::test::ViewFixture f;
    const std::vector<std::uint8_t> pixels(16 * 16 * 4, 200);
    const fs::path logo = f.dir.path() / "logo.png";
    ASSERT_TRUE(tavelin::test::write_png(logo, pixels.data(), 16, 16));
    struct Case {
        int clips;
        LogoCorner corner;
        LogoSize size;
        float opacity;
        double length, x, y, scale, shown;
    };
    // Left is x 0.14 and right 0.86, top is y 0.08 and bottom 0.92; the scales are 0.10, 0.16 and
    // 0.24 for small, medium and large.
    const Case cases[] = {
        {2, LogoCorner::BottomLeft, LogoSize::Large, 0.1f, 4.0, 0.14, 0.92, 0.24, 0.3},
        {3, LogoCorner::TopRight, LogoSize::Small, 0.75f, 6.0, 0.86, 0.08, 0.10, 0.75},
        {0, LogoCorner::TopLeft, LogoSize::Medium, 1.0f, 1.0, 0.14, 0.08, 0.16, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clips);
        f.with([&](Brevel& b, auto&) {
            b.open_project(tavelin::app::test::project_with_clips(c.clips));
            // One fixture serves the whole loop, so the kit is rebuilt here and carries nothing
            // over from the case before.
            b.text->brand_kit = BrandKit{};
            b.text->brand_kit.logo = logo.string();
            b.text->brand_kit.logo_corner = c.corner;
            b.text->brand_kit.logo_size = c.size;
            b.text->brand_kit.logo_opacity = c.opacity;
            b.status_message.reset();
            add_my_brand(b);
        });
        ASSERT_TRUE(f.pump_until([&] { return f.b().status_message.has_value(); }));
        EXPECT_EQ(f.b().status_message.value_or(""), "Added your logo.");
        // A clip that add_my_brand placed is known by the "brand" entry in its extra data; the
        // project's own clips have none.
        const MediaClip* placed = nullptr;
        for (const auto& [id, clip] : f.b().project.clips)
            if (const auto* m = clip.as<MediaClip>(); m && m->extra.find("brand")) placed = m;
        ASSERT_NE(placed, nullptr);
        EXPECT_DOUBLE_EQ(placed->start, 0.0);
        EXPECT_NEAR(placed->duration, c.length, 1e-9);
        EXPECT_DOUBLE_EQ(placed->transform.x, c.x);
        EXPECT_DOUBLE_EQ(placed->transform.y, c.y);
        EXPECT_DOUBLE_EQ(placed->transform.scale, c.scale);
        EXPECT_NEAR(placed->transform.opacity, c.shown, 1e-6);
    }
}

}  // namespace

namespace {

// Short clips, a sound and a picture for the brand's files, made at test time.
struct BrandMedia {
    // Stays first: members are initialised in the order they are declared, and the paths below are
    // built from it.
    TempDir dir;
    fs::path intro = dir / "intro.mp4", outro = dir / "outro.mp4", sound = dir / "tune.wav",
             logo = dir / "logo.png";
    // True once all four files are there. ASSERT can't be used in a constructor, so the tests
    // check this flag before anything else.
    bool made = false;
    BrandMedia() {
        auto clip = [](const fs::path& out) {
            return tavelin::test::run_quiet(
                       {"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                        "testsrc2=size=64x36:rate=25:duration=1", "-c:v", "mpeg4", out.string()}) ==
                   0;
        };
        const std::vector<std::uint8_t> pixels(16 * 16 * 4, 200);
        // The first step that fails ends the chain and leaves made false, so a machine without
        // ffmpeg stops at the tests' ASSERT and not in a puzzling later check.
        made = clip(intro) && clip(outro) &&
               tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f",
                                         "lavfi", "-i", "sine=frequency=440:duration=1",
                                         sound.string()}) == 0 &&
               tavelin::test::write_png(logo, pixels.data(), 16, 16);
    }
};

// Counts the media clips marked with the given part. A clip without the mark gives a null pointer,
// which is tested before the value is compared.
std::size_t brand_clips(const Project& p, std::string_view part) {
    std::size_t n = 0;
    for (const auto& [id, clip] : p.clips)
        if (const auto* m = clip.as<MediaClip>())
            if (const Json* b = m->extra.find("brand"); b && *b == part) ++n;
    return n;
}

// The second run must add no undo step. The single undo at the end has to take back clips and
// assets alike, since the whole project is compared, as JSON, with its state before the first run.
TEST(AddMyBrand, IntroOutroAndLogoGoOnOnceAndOneUndoTakesThemOff) {
    BrandMedia media;
    ASSERT_TRUE(media.made);
    tavelin::app::test::ViewFixture f;
    std::string before;
    f.with([&](Brevel& b, auto&) {
        b.open_project(tavelin::app::test::project_with_clips(2));
        before = project_to_json(b.project);
        b.text->brand_kit = BrandKit{};
        b.text->brand_kit.intro = media.intro.string();
        b.text->brand_kit.outro = media.outro.string();
        b.text->brand_kit.logo = media.logo.string();
        b.status_message.reset();
        add_my_brand(b);
    });
    ASSERT_TRUE(f.pump_until([&] { return f.b().status_message.has_value(); }));
    Brevel& b = f.b();
    EXPECT_EQ(b.status_message.value_or(""), "Added your intro, outro and logo.");
    for (const char* part : {"intro", "outro", "logo"}) EXPECT_EQ(brand_clips(b.project, part), 1u);
    // The project had one asset for its two clips; each of the three brand files adds one.
    EXPECT_EQ(b.project.assets.size(), 4u);
    const std::size_t steps = b.undo_stack.size();
    // The intro plays first, the outro last, the logo over both.
    for (const auto& [id, clip] : b.project.clips)
        if (const auto* m = clip.as<MediaClip>()) {
            const Json* part = m->extra.find("brand");
            if (part && *part == "intro") {
                EXPECT_DOUBLE_EQ(m->start, 0.0);
            }
            if (part && *part == "outro") {
                EXPECT_NEAR(m->end(), b.project.duration(), 1e-9);
            }
        }

    f.with([&](Brevel& v, auto&) {
        v.status_message.reset();
        add_my_brand(v);
    });
    ASSERT_TRUE(f.pump_until([&] { return f.b().status_message.has_value(); }));
    EXPECT_EQ(b.status_message.value_or(""), "Your brand is already on this video.");
    EXPECT_EQ(b.undo_stack.size(), steps);

    f.with([&](Brevel& v, auto&) { v.undo(); });
    EXPECT_EQ(project_to_json(b.project), before);
}

// The counts are what each kit leaves on a project that starts with one clip and one asset. A file
// used as both intro and outro makes two clips but a single new asset.
TEST(AddMyBrand, WhatEachKitPutsOnTheVideo) {
    BrandMedia media;
    ASSERT_TRUE(media.made);
    const std::string intro = media.intro.string();
    struct Case {
        const char* name;
        std::optional<std::string> intro, outro, logo;
        const char* message;  // empty: not looked at
        std::size_t intros, outros, logos, new_assets, steps;
    };
    const Case cases[] = {
        {"one file as intro and outro", intro, intro, std::nullopt, "Added your intro and outro.",
         1, 1, 0, 1, 1},
        // Nothing goes in for a logo without a picture: no asset of it stays, and with nothing
        // else to add there is no undo step either.
        {"a sound as the logo", std::nullopt, std::nullopt, media.sound.string(), "", 0, 0, 0, 0,
         0},
        // Only a run that adds nothing is put back: the sound's asset stays with the intro.
        {"a sound as the logo beside an intro", intro, std::nullopt, media.sound.string(),
         "Added your intro.", 1, 0, 0, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture for each case means an empty undo stack, so steps is the full count and not a
        // difference.
        tavelin::app::test::ViewFixture f;
        f.with([&](Brevel& b, auto&) {
            b.open_project(tavelin::app::test::project_with_clips(1));
            b.text->brand_kit = BrandKit{};
            b.text->brand_kit.intro = c.intro;
            b.text->brand_kit.outro = c.outro;
            b.text->brand_kit.logo = c.logo;
            b.status_message.reset();
            add_my_brand(b);
        });
        ASSERT_TRUE(f.pump_until([&] { return f.b().status_message.has_value(); }));
        const Brevel& b = f.b();
        if (*c.message) {
            EXPECT_EQ(b.status_message.value_or(""), c.message);
        }
        EXPECT_EQ(brand_clips(b.project, "intro"), c.intros);
        EXPECT_EQ(brand_clips(b.project, "outro"), c.outros);
        EXPECT_EQ(brand_clips(b.project, "logo"), c.logos);
        EXPECT_EQ(b.project.assets.size(), 1 + c.new_assets);
        EXPECT_EQ(b.undo_stack.size(), c.steps);
    }
}

}  // namespace

namespace {

// Slot 0 is the logo and slot 1 the intro. previews_asked remembers which pictures were requested,
// so clearing a slot has to drop that mark along with the cached picture; otherwise the same file,
// chosen again, would count as already asked for.
TEST(BrandPictures, AChosenFileIsAskedForOnceAndClearingItForgetsItsPicture) {
    tavelin::app::test::ViewFixture f;
    const std::vector<std::uint8_t> pixels(32 * 32 * 4, 180);
    const fs::path logo = f.dir.path() / "logo.png";
    ASSERT_TRUE(tavelin::test::write_png(logo, pixels.data(), 32, 32));
    f.with([&](Brevel& b, auto&) {
        set_brand_media(b, 0, logo.string());
        // A file that isn't there gets no request.
        set_brand_media(b, 1, (f.dir.path() / "gone.mp4").string());
    });
    // The wait ends once the key is there, whatever it holds; the check after it demands a picture
    // and not an empty entry.
    ASSERT_TRUE(f.pump_until([&] { return f.b().previews->thumbnail_cache.contains("brand:logo"); },
                             30000));
    EXPECT_TRUE(f.b().previews->thumbnail_cache.at("brand:logo"));
    EXPECT_FALSE(f.b().library->previews_asked.contains("brand:intro"));

    f.with([&](Brevel& b, auto&) { set_brand_media(b, 0, std::nullopt); });
    EXPECT_FALSE(f.b().previews->thumbnail_cache.contains("brand:logo"));
    EXPECT_FALSE(f.b().library->previews_asked.contains("brand:logo"));
    // Chosen again, it is asked for again.
    f.with([&](Brevel& b, auto&) { set_brand_media(b, 0, logo.string()); });
    EXPECT_TRUE(f.pump_until([&] { return f.b().previews->thumbnail_cache.contains("brand:logo"); },
                             30000));
}

// Whether the kit's files are there is asked off the window's thread: when the dialog opens
// (not at each of its frames) and after each pick.
TEST(BrandDialog, ItsFilesAreCheckedOffTheWindowsThreadWhenItOpensAndAfterAPick) {
    tavelin::app::test::ViewFixture f;
    // Keeps background jobs waiting until run is called, so the test can see what was asked for
    // before any of it finishes.
    tavelin::app::test::HeldJobs held(f.b());
    const fs::path logo = f.dir.path() / "logo.png";
    // The path is set directly and not through set_brand_media, so the one check seen below comes
    // from opening the dialog, not from a pick. The picture isn't written yet, which makes it
    // missing.
    f.with([&](Brevel& b, auto&) {
        b.text->brand_kit.logo = logo.string();
        b.text->brand_kit_open = true;
    });
    f.with([](Brevel& b, tavelin::ui::Ctx<Brevel>& cx) {
        (void)render_brand_kit_dialog(b, cx);
        (void)render_brand_kit_dialog(b, cx);
    });
    EXPECT_EQ(held.purposes(), std::vector<std::string>{"brand files check"});
    held.run();
    ASSERT_TRUE(f.pump_until([&] { return f.b().text->brand_dialog.missing[0]; }));
    EXPECT_FALSE(f.b().text->brand_dialog.missing[1]) << "no intro is no missing intro";

    const std::vector<std::uint8_t> pixels(8 * 8 * 4, 90);
    ASSERT_TRUE(tavelin::test::write_png(logo, pixels.data(), 8, 8));
    // The same path is picked again, now with a file behind it, and the pick alone has to ask for
    // a new check.
    f.with([&](Brevel& b, auto&) { set_brand_media(b, 0, logo.string()); });
    // One entry again, not two: the first job left the list when it ran.
    EXPECT_EQ(held.purposes(), std::vector<std::string>{"brand files check"});
    held.run();
    EXPECT_TRUE(f.pump_until([&] { return !f.b().text->brand_dialog.missing[0]; }));
}

}  // namespace
