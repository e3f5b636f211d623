// The Colour tab: which chips and sliders it shows for the clip, what its chips store when
// pressed in a drawn window, and the green-screen colour found from a real clip's picture.
#include <gtest/gtest.h>

#include <set>

#include "brevel/clip_records.h"
#include "brevel/shown_window.h"
#include "brevel/stage_fixture.h"
#include "engine/clips.h"
#include "inspector/colour_commands.h"
#include "inspector/grading.h"
#include "inspector/inspector.h"
#include "inspector/state.h"
#include "shell/theme.h"

namespace tavelin::app::test {
namespace {

// Searches depth first and returns the first box with the id, the root included, or null when
// there is none. Kids that are not boxes are passed over. The pointer leads into the given tree,
// so it is good only as long as that tree lives; the tests that search a temporary tab only
// compare the result with null.
const ui::Box* find(const ui::Box& box, std::string_view id) {
    if (box.element_id() && box.element_id()->text() == id) return &box;
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get()))
            if (const ui::Box* hit = find(*b, id)) return hit;
    return nullptr;
}

// Appends the ids in tree order, a parent before its kids. The filter test's checks on the first
// and last id depend on that order.
void collect(const ui::Box& box, std::vector<std::string>& out) {
    if (box.element_id()) out.push_back(box.element_id()->text());
    for (const auto& kid : box.kids())
        if (const auto* b = dynamic_cast<const ui::Box*>(kid.get())) collect(*b, out);
}

// A chip's accent border is what these tests read as "selected". A change to how a selected chip
// is drawn has to be followed here, or the tests will see no chip as chosen.
bool chosen(const ui::Box& chip) {
    return chip.style.border_color == rgb(palette::accent);
}

// Ids that start with the prefix, in tree order. With only_chosen each id is looked up again from
// the root, so if two boxes shared an id the first one's border would answer for both.
std::vector<std::string> ids_with(const ui::Box& root, std::string_view prefix,
                                  bool only_chosen = false) {
    std::vector<std::string> ids, out;
    collect(root, ids);
    for (const auto& id : ids)
        if (id.starts_with(prefix) && (!only_chosen || chosen(*find(root, id)))) out.push_back(id);
    return out;
}

// Returns a list rather than one id, so a tab with no key chip lit, or with two, fails the
// comparison instead of passing on the first match.
std::vector<std::string> chosen_keys(const ui::Box& tab) {
    std::vector<std::string> out;
    for (const char* id : {"key-off", "key-auto", "key-green", "key-blue"})
        if (const ui::Box* chip = find(tab, id); chip && chosen(*chip)) out.push_back(id);
    return out;
}

// Builds the Colour tab as a tree of boxes, without a drawn window. The reference b is taken from
// f, so f has to stay declared before it.
struct Built {
    ViewFixture f;
    Brevel& b = f.b();
    Built() {
        b.project = stage_project();
        b.select_clip("v");
    }
    core::Clip& clip() { return b.project.clips.at("v"); }
    // Makes a fresh column from the clip's present state at each call. A tab built before a change
    // to the clip or to the grading state does not show that change, which is why the tests call
    // this again after one.
    ui::Box tab() {
        ui::Box column = ui::div();
        f.with([&](Brevel& v, ui::Ctx<Brevel>& cx) {
            append_colour_tab(v, column, v.project.clips.at("v"), cx);
        });
        return column;
    }
};

TEST(ColourTab, KeyChipsReadTheClipsKeyExactly) {
    struct Case {
        std::optional<core::ChromaKey> key;
        const char* selected;
    };
    // The colour alone picks the chip: 0, 200, 60 is Green even with a strength of 0.7 and a
    // softness of 0.2, while 0, 200, 61 is one step off in blue and so counts as Auto.
    const Case cases[] = {
        {std::nullopt, "key-off"},
        {core::ChromaKey{0, 200, 60, 0.7f, 0.2f}, "key-green"},
        {core::ChromaKey{0, 200, 61, 0.5f, 0.4f}, "key-auto"},
        {core::ChromaKey{20, 70, 220, 0.5f, 0.4f}, "key-blue"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        Built t;
        // Without a key nothing is written at all, so the first case tests a missing record and
        // not a stored null.
        if (c.key) (void)t.clip().set_extra("chromaKey", core::json::to_value(*c.key));
        const ui::Box tab = t.tab();
        EXPECT_EQ(chosen_keys(tab), std::vector<std::string>{c.selected});
        // The two key sliders come and go with the key: present for each case that has one, absent
        // for key-off.
        EXPECT_EQ(find(tab, "slider-key-strength") != nullptr, c.key.has_value());
        EXPECT_EQ(find(tab, "slider-key-soft") != nullptr, c.key.has_value());
    }
    // Values of the wrong shape: a text is no key, an empty array reads as the record's array
    // form with every field at its default, the Green key. Either way the value stays.
    for (const auto& [value, selected] :
         {std::pair{core::Json("green"), "key-off"}, std::pair{core::Json::array(), "key-green"}}) {
        Built t;
        (void)t.clip().set_extra("chromaKey", value);
        EXPECT_EQ(chosen_keys(t.tab()), std::vector<std::string>{selected});
        // Building the tab only reads the record. A value it cannot use must still be there
        // afterwards, not be replaced by the defaults that were shown.
        EXPECT_EQ(*t.clip().extra().find("chromaKey"), value);
    }
    // A grade whose wheels are texts reads as no grade: the wheel sliders show their defaults.
    Built t;
    (void)t.clip().set_extra("grade", core::Json::parse(R"({"shadows": "up", "mids": "x"})"));
    EXPECT_TRUE(find(t.tab(), "slider-grade-shadows"));
    // The same rule holds inside the grade: the text stored for the shadows is still there after
    // the tab has been built.
    EXPECT_EQ(t.clip().extra().find("grade")->at("shadows"), core::Json("up"));
}

TEST(ColourTab, TheFilterRowFoldsToTheQuickFiltersAndTheClipsOwn) {
    Built t;
    // Read, change, write back: only the filter differs from what the clip had, so any other part
    // of the look would be kept.
    core::ClipLook look = clip_look(t.clip());
    look.filter = "noir";
    set_clip_look(t.clip(), look);
    const std::vector<std::string> folded = ids_with(t.tab(), "insp-filter-");
    const std::vector<std::string> want = {
        "insp-filter-none",    "insp-filter-cinematic", "insp-filter-warm",
        "insp-filter-cool",    "insp-filter-vintage",   "insp-filter-bw",
        "insp-filter-vibrant", "insp-filter-fade",      "insp-filter-dramatic",
        "insp-filter-sunset",  "insp-filter-moody",     "insp-filter-bright",
        "insp-filter-noir",    "insp-filter-more"};
    // The quick filters and noir keep the presets' order, so compare as sets of the same size.
    EXPECT_EQ(folded.front(), "insp-filter-none");
    // The None chip opens the row and the chip that unfolds it closes it. The set comparison below
    // ignores order, so the two ends are checked by themselves.
    EXPECT_EQ(folded.back(), "insp-filter-more");
    EXPECT_EQ(std::set<std::string>(folded.begin(), folded.end()),
              std::set<std::string>(want.begin(), want.end()));
    // Sets hide duplicates. With the sizes equal too, no chip can appear twice, for example noir
    // once as a quick filter and once as the clip's own.
    EXPECT_EQ(folded.size(), want.size());
    // Noir is the one lit chip, so None must have lost its accent border.
    EXPECT_EQ(ids_with(t.tab(), "insp-filter-", true),
              std::vector<std::string>{"insp-filter-noir"});
    EXPECT_TRUE(find(t.tab(), "slider-filter-strength"));

    // The fold is kept in the grading state and not in the clip, so setting it here stores nothing
    // in the project. The next tab built has 42 ids with the prefix, where the folded row had 14.
    grading_state(t.b).more_filters = true;
    EXPECT_EQ(ids_with(t.tab(), "insp-filter-").size(), 40u + 2u);

    // A clip whose look was never set: the filter strength slider is missing because there is no
    // filter for it to act on, but the adjustment sliders are there and None is lit.
    Built bare;
    const ui::Box tab = bare.tab();
    EXPECT_FALSE(find(tab, "slider-filter-strength"));
    for (const char* id : {"slider-exposure", "slider-contrast", "slider-highlights",
                           "slider-shadows", "slider-saturation", "slider-temperature",
                           "slider-tint", "slider-fade", "slider-vignette"})
        EXPECT_TRUE(find(tab, id)) << id;
    EXPECT_EQ(ids_with(tab, "insp-filter-", true), std::vector<std::string>{"insp-filter-none"});
}

const std::map<std::string, std::string> kAdvanced{{"BREVEL_SCREEN", "editor"},
                                                   {"BREVEL_MODE", "advanced"}};

// The same tab in a drawn window, so chips are pressed with the mouse at their real places. The
// project is put in after the window exists, so a redraw is needed before any chip can be found.
struct Tab : Shown {
    Tab() : Shown(kAdvanced, {1440, 1200}) {
        b().project = stage_project();
        b().select_clip("v");
        b().inspector->inspector_tab = 1;
        redraw();
    }
    Brevel& b() { return f.b(); }
    core::Clip& clip() { return b().project.clips.at("v"); }
    // Scrolls back to the top first, so the chip is measured from a known offset. If its bottom is
    // beyond the panel's, less 4 px, the panel is scrolled to put the chip's top 40 px below the
    // panel's. With the panel at 100 and the chip at 1300 the offset is -(1300 - 100 - 40) =
    // -1160. Each change of offset needs a redraw before positions are true again.
    void press(const char* id) {
        b().inspector->inspector_scroll.set_offset(0);
        redraw();
        const ui::Rect r = at(id);
        // A failed assertion leaves only this helper, not the test that called it; the checks
        // after the press still run.
        ASSERT_GT(r.w, 0) << id;
        const ui::Rect panel = at("inspector");
        if (r.bottom() > panel.bottom() - 4) {
            b().inspector->inspector_scroll.set_offset(-(r.y - panel.y - 40));
            redraw();
        }
        click(id);
    }
    std::optional<core::ChromaKey> key() { return read_clip_chroma_key(clip()); }
};

TEST(ColourTab, ItsChipsStoreTheirSettingsOneStepEach) {
    Tab s;
    // One id from each part of the tab, from top to bottom. The loop compares each with the one
    // before it, so two parts that swap places fail under the name of the lower one.
    const char* order[] = {"key-off",           "insp-filter-none", "slider-exposure",
                           "insp-colour-reset", "grade-reset",      "slider-grade-shadows",
                           "insp-cinematic",    "slider-grain",     "curves-reset"};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(s.at(order[i - 1]).y, s.at(order[i]).y) << order[i];

    s.press("key-green");
    EXPECT_EQ(s.key(), (core::ChromaKey{0, 200, 60, 0.5f, 0.4f}));
    ASSERT_TRUE(s.has("slider-key-strength"));
    // Written straight to the clip to stand for moved sliders. It bypasses the commands and adds
    // no undo step, which the count at the end of the test depends on.
    s.clip().set_extra("chromaKey", core::json::to_value(core::ChromaKey{0, 200, 60, 0.7f, 0.1f}));
    s.press("key-blue");
    // The preset's whole key, whatever the sliders held.
    EXPECT_EQ(s.key(), (core::ChromaKey{20, 70, 220, 0.5f, 0.4f}));
    s.press("key-off");
    EXPECT_FALSE(s.key());
    // The sliders must leave the drawn window with the key, not only the record.
    EXPECT_FALSE(s.has("slider-key-strength"));

    s.press("insp-filter-vintage");
    EXPECT_EQ(clip_look(s.clip()).filter, "vintage");
    s.press("insp-filter-more");
    EXPECT_TRUE(s.has("insp-filter-noir"));
    s.press("insp-colour-reset");
    // Reset takes the whole look record away instead of storing one full of defaults.
    EXPECT_FALSE(s.clip().extra().contains("look"));

    s.press("insp-cinematic-look-teal-orange");
    EXPECT_EQ(clip_look(s.clip()).adjust.film_look, core::FilmLookPreset::TealOrange);
    // Pressing the lit look again takes it off. Nothing else is left in the look by then, so its
    // record goes as well.
    s.press("insp-cinematic-look-teal-orange");
    EXPECT_FALSE(s.clip().extra().contains("look"));

    s.press("insp-cinematic");
    EXPECT_TRUE(s.clip().extra().contains("cinematic"));
    // The second press undoes the first completely: none of the five records that could be left
    // behind may remain on the clip.
    s.press("insp-cinematic");
    for (const char* k : {"mask", "look", "grade", "cinematic", "blurFill"})
        EXPECT_FALSE(s.clip().extra().contains(k)) << k;
    // Ten presses, nine steps: unfolding the filter row changes the view and not the project, so
    // it must not be undoable.
    EXPECT_EQ(s.b().undo_stack.size(), 9u);
}

// Blue for the first second, green after it.
std::string two_colour_clip() {
    // Two seconds at 10 pictures a second. The ground 0x1e90ff is 30, 144, 255, and from t = 1 a
    // filled box of 0x00c83c, which is 0, 200, 60, covers it. The tests compare the found key with
    // these numbers.
    return lavfi_clip("walls.mp4",
                      "color=c=0x1e90ff:s=96x96:r=10:d=2,drawbox=c=0x00c83c:t=fill:"
                      "enable='gte(t,1)'");
}

// Opens a project whose clip plays a real file, so that detection has pictures to read. The clip
// runs from 5 to 7 s on the timeline, which leaves room for a playhead before it and after it.
struct Detect {
    ViewFixture f;
    Brevel& b = f.b();
    explicit Detect(const std::string& src) {
        core::Project p = stage_project();
        p.assets.at("asset-1").src = src;
        p.clips.at("v").as<core::MediaClip>()->start = 5;
        p.clips.at("v").as<core::MediaClip>()->duration = 2;
        f.with([&](Brevel& v, auto&) { v.open_project(std::move(p)); });
        b.select_clip("v");
    }
    std::optional<core::ChromaKey> key() { return read_clip_chroma_key(b.project.clips.at("v")); }
    // Detection finishes later, so this waits for its undo step as the sign that the key is
    // stored. The count is taken before the start; taken after it, a quick result could be missed
    // and the wait would run out.
    void detect(double playhead) {
        const std::size_t before = b.undo_stack.size();
        b.playhead = playhead;
        f.with([](Brevel& v, auto&) { detect_key_colour(v); });
        ASSERT_TRUE(f.pump_until([&] { return b.undo_stack.size() > before; }, 20000));
    }
};

// Allows 8 steps in each channel, since a colour that has been through a video file seldom comes
// back exactly.
bool near(const core::ChromaKey& k, int r, int g, int bl) {
    return std::abs(k.r - r) <= 8 && std::abs(k.g - g) <= 8 && std::abs(k.b - bl) <= 8;
}

TEST(GreenScreen, AutoFindsTheWallAtThePlayheadHeldInsideTheClip) {
    const std::string src = two_colour_clip();
    ASSERT_FALSE(src.empty());
    Detect d(src);
    // Before the clip: its first picture, the blue wall; a fresh key's strength and soft.
    d.detect(0);
    ASSERT_TRUE(d.key());
    EXPECT_TRUE(near(*d.key(), 30, 144, 255))
        << int(d.key()->r) << "," << int(d.key()->g) << "," << int(d.key()->b);
    EXPECT_FLOAT_EQ(d.key()->strength, 0.35f);
    EXPECT_FLOAT_EQ(d.key()->soft, 0.1f);
    // After it: its last picture, green; the key's own strength stays.
    auto k = *d.key();
    // Moved off the fresh value of 0.35, so that the check below can tell a kept strength from one
    // written anew.
    k.strength = 0.7f;
    (void)d.b.project.clips.at("v").set_extra("chromaKey", core::json::to_value(k));
    d.detect(100);
    EXPECT_TRUE(near(*d.key(), 0, 200, 60));
    EXPECT_FLOAT_EQ(d.key()->strength, 0.7f);
    // The notice belongs to the fallback; a colour that was found is stored without a word.
    EXPECT_FALSE(d.b.status_message);
}

TEST(GreenScreen, AGreyWallOrAnUnreadableFileGivesTheGreenKeyAndSaysSo) {
    // The grey is 120, 130, 125, so its channels differ by 10 at most, too little to count as a
    // coloured wall. The second source cannot be read at all. Both have to end in the same key and
    // the same message.
    for (const std::string& src :
         {lavfi_clip("grey.mp4", "color=c=0x78827d:s=96x96:r=10:d=1"), std::string("/nowhere")}) {
        SCOPED_TRACE(src);
        ASSERT_FALSE(src.empty());
        Detect d(src);
        // Half a second into the clip, and so inside the grey file's single second.
        d.detect(5.5);
        ASSERT_TRUE(d.key());
        EXPECT_EQ(*d.key(), (core::ChromaKey{0, 200, 60, 0.35f, 0.1f}));
        EXPECT_EQ(d.b.status_message,
                  "No coloured background found at the playhead; removing green. Advanced \u2192 "
                  "Colour has more choices.");
    }
}

TEST(GreenScreen, TheToolTakesAKeyOffOrPutsAFreshOneOn) {
    Detect d(two_colour_clip());
    d.detect(5.2);
    const std::size_t steps = d.b.undo_stack.size();
    // With a key on the clip the tool only takes it off. That is done by the time the call
    // returns, so no waiting is needed and the step can be counted at once.
    d.f.with([](Brevel& v, auto&) { start_green_screen(v); });
    EXPECT_FALSE(d.key());
    EXPECT_EQ(d.b.undo_stack.size(), steps + 1);
    d.f.with([](Brevel& v, auto&) { start_green_screen(v); });
    // With no key the tool has to look at the picture first, so the key arrives later. The
    // playhead is still at 5.2, 0.2 s into the clip, where the wall is blue.
    ASSERT_TRUE(d.f.pump_until([&] { return d.key().has_value(); }, 20000));
    EXPECT_TRUE(near(*d.key(), 30, 144, 255));
    // A key put on by the tool has 0.5 and 0.4, the figures the Green and Blue chips store, not
    // the 0.35 and 0.1 of a key made by detection alone.
    EXPECT_FLOAT_EQ(d.key()->strength, 0.5f);
    EXPECT_FLOAT_EQ(d.key()->soft, 0.4f);
}

}  // namespace
}  // namespace tavelin::app::test
