// First: the Qt headers below make "slots" a keyword.
#include "tavelin/core/records/template.h"

#include "library/state.h"
#include "text/state.h"
#include "text/template_picker.h"

#include <gtest/gtest.h>

#include "../brevel/shown_window.h"
#include "tavelin_test/support.h"
#include "text/template_catalogue.h"

// Qt's "slots" keyword would swallow the template's member of that name.
#undef slots

using namespace tavelin::app;
namespace core = tavelin::core;
namespace ui = tavelin::ui;
using tavelin::test::TempDir;

namespace {

// Sets just the two fields that the category code is tested on; std::nullopt stands for a template
// that names no category.
core::Template with_category(std::string key, std::optional<std::string> category) {
    core::Template t;
    t.key = std::move(key);
    t.category = std::move(category);
    return t;
}

TEST(TemplatePicker, CategoriesInTheOrderTheyFirstAppear) {
    // "Promo" comes up twice and is listed once, at its first place. "b" has no category and
    // counts as "Classics", which therefore comes second.
    const std::vector<core::Template> list{
        with_category("a", "Promo"), with_category("b", std::nullopt), with_category("c", "Promo")};
    EXPECT_EQ(template_categories(list), (std::vector<std::string>{"Promo", "Classics"}));
    // The id is the name in lower case with its spaces turned into hyphens, behind a fixed prefix.
    // The view tests below find the category buttons by ids of this form.
    EXPECT_EQ(template_category_id("Road Trip"), "template-cat-road-trip");
    EXPECT_EQ(template_category_id("Social Media"), "template-cat-social-media");
    EXPECT_EQ(template_category_id("Classics"), "template-cat-classics");
}

TEST(TemplatePicker, GridHeightFollowsTheWindow) {
    // In the middle range the grid is the window less 330: 600 gives 270 and 500 gives 170. A
    // window of 400 would leave 70 and gets the floor of 150, one of 1000 would leave 670 and gets
    // the ceiling of 430. A height of zero or less also gets 430, not the floor.
    const std::pair<float, float> cases[] = {{600, 270},  {500, 170}, {400, 150},
                                             {1000, 430}, {0, 430},   {-5, 430}};
    for (auto [window, grid] : cases) EXPECT_EQ(template_grid_height(window), grid) << window;
}

TEST(TemplatePicker, TimeLabelsAndCardTexts) {
    EXPECT_EQ(template_time_label(7), "0:07");
    EXPECT_EQ(template_time_label(750), "12:30");
    // The seconds are rounded before they are split into minutes: 59.6 becomes 60 and so "1:00",
    // where splitting first would give "0:60". A negative time is held at zero.
    EXPECT_EQ(template_time_label(59.6), "1:00");
    EXPECT_EQ(template_time_label(-3), "0:00");
    using K = core::Aspect::Kind;
    const std::pair<core::Aspect, const char*> formats[] = {
        {core::Aspect::preset(K::Portrait), "Shorts / Reels / TikTok"},
        {core::Aspect::preset(K::Square), "Square post"},
        {core::Aspect::preset(K::Feed), "Portrait post"},
        {core::Aspect::preset(K::Landscape), "YouTube video"},
        {core::Aspect::custom(21, 9), "Same as my video"}};
    for (const auto& [aspect, label] : formats) EXPECT_EQ(template_format_label(aspect), label);
    core::Template t;
    t.aspect = core::Aspect::preset(K::Square);
    // The line counts the slots and takes nothing from their values. One slot needs the singular
    // "clip", three the plural.
    t.slots = {2.0};
    EXPECT_EQ(template_meta_line(t), "Square post \u00B7 uses 1 clip");
    t.slots = {2.0, 1.0, 3.0};
    EXPECT_EQ(template_meta_line(t), "Square post \u00B7 uses 3 clips");
}

// Main-track clips 0-4 s and 4-10 s.
core::Project two_clips() {
    core::Project p = test::project_with_clips(2);
    test::media(p, "c100").duration = 4.0;
    test::media(p, "c101").start = 4.0;
    test::media(p, "c101").duration = 6.0;
    return p;
}

TEST(TemplatePicker, InsertTimes) {
    test::ViewFixture f;
    Brevel& b = f.b();
    b.project = two_clips();
    // The places to choose from are the clip edges 0, 4 and 10, and the nearest one wins: 1.9 is
    // 1.9 from 0 and 2.1 from 4, so it gives 0. A playhead at 7 is 3 away from both 4 and 10, and
    // the tie goes to the earlier edge.
    const std::pair<double, double> near[] = {{3, 4}, {1.9, 0}, {7, 4}, {9, 10}, {10, 10}};
    for (auto [playhead, at] : near) {
        b.playhead = playhead;
        EXPECT_EQ(template_insert_time(b, kInsertNearPlayhead), at) << playhead;
    }
    EXPECT_EQ(template_insert_time(b, kInsertAtStart), 0.0);
    EXPECT_EQ(template_insert_time(b, kInsertAtEnd), 10.0);
    // After a gap the next clip's start is a place of its own: 6 s, not the end at 4 s.
    test::media(b.project, "c101").start = 6.0;
    // The clips now cover 0-4 s and 6-10 s. From 4.9 the edge at 4 is 0.9 away and the one at 6 is
    // 1.1 away, so 4 wins; 5.0 is a tie and again takes the earlier one.
    test::media(b.project, "c101").duration = 4.0;
    for (auto [playhead, at] : {std::pair{5.8, 6.0}, {4.9, 4.0}, {5.0, 4.0}}) {
        b.playhead = playhead;
        EXPECT_EQ(template_insert_time(b, kInsertNearPlayhead), at) << playhead;
    }
    // With no clips there is no edge to look for, and all three positions come down to 0.
    b.project = core::new_project("Empty");
    for (std::uint8_t position : {kInsertAtStart, kInsertNearPlayhead, kInsertAtEnd})
        EXPECT_EQ(template_insert_time(b, position), 0.0);
}

struct PickerWindow {
    // Has to stay above the window: members are initialised in the order they are declared, and
    // the window's settings read this folder's path. They are destroyed in reverse, so the window
    // is gone before its cache folder is.
    TempDir cache;
    test::Shown s;
    // With editor set, the window starts on the editor screen; without it, on Home. The cache
    // folder is passed in both cases, so the pictures a test makes land in its own folder.
    explicit PickerWindow(bool editor)
        : s(editor
                ? std::map<std::string, std::string>{{"BREVEL_SCREEN", "editor"},
                                                     {"BREVEL_CACHE_DIR", cache.path().string()}}
                : std::map<std::string, std::string>{{"BREVEL_CACHE_DIR", cache.path().string()}},
            ui::Size{1280, 900}) {}
    Brevel& b() { return s.f.b(); }
};

TEST(TemplatePickerView, TheNewProjectFormFromHome) {
    PickerWindow p(false);
    // Setting the flag alone chooses no insert position, which gives the new-project form: the
    // button for the playhead is missing below. State changed by hand like this needs a redraw
    // before has() or at() can see it.
    p.b().text->template_picker_open = true;
    p.s.redraw();
    for (const char* id :
         {"template-scrim", "template-grid", "template-cat-all", "template-cat-classics",
          "template-sample", "template-x", "template-more"})
        EXPECT_TRUE(p.s.has(id)) << id;
    EXPECT_FALSE(p.s.has("template-at-playhead"));
    // The library's button waits for a fetch that reaches the catalog again.
    p.b().library->catalog_fetch_failed = true;
    p.s.redraw();
    EXPECT_FALSE(p.s.has("template-more"));
    p.b().library->catalog_fetch_failed = false;
    p.s.redraw();
    EXPECT_LT(p.s.at("template-cat-all").x, p.s.at("template-cat-classics").x);
    // Three cards a row: the fourth starts the next one, inside the card.
    EXPECT_GT(p.s.at("template-gaming").y, p.s.at("template-youtube-intro").y);
    EXPECT_EQ(p.s.at("template-gaming").x, p.s.at("template-youtube-intro").x);
    EXPECT_LT(p.s.at("template-cat-classics").x, p.s.at("template-cat-social").x)
        << "the code templates without a category come first";
    // The filter is kept in the state under the category's name, not under the button's id. The
    // grid shows it at once: a Classics card stays and one from another category goes.
    p.s.click("template-cat-classics");
    EXPECT_EQ(p.b().text->templates.category, "Classics");
    EXPECT_TRUE(p.s.has("template-youtube-intro"));
    EXPECT_FALSE(p.s.has("template-top-5"));
    p.s.click("template-x");
    EXPECT_FALSE(p.b().text->template_picker_open);
    EXPECT_EQ(p.b().text->templates.category, "Classics")
        << "the category stays for the next opening";
    p.b().text->template_picker_open = true;
    p.s.redraw();
    // Beside the card: the scrim's own press.
    const QPointF beside(10, 450);
    // Sent as raw events at a point, since the press must land left of the card and not on an
    // element of it. Qt's last argument holds the buttons still down after the event, so the
    // release carries NoButton.
    p.s.mouse(QEvent::MouseButtonPress, beside, Qt::LeftButton, Qt::LeftButton);
    p.s.mouse(QEvent::MouseButtonRelease, beside, Qt::LeftButton, Qt::NoButton);
    p.s.redraw();
    EXPECT_FALSE(p.b().text->template_picker_open);
}

TEST(TemplatePickerView, OverTheEditorOnlyWithAPlace) {
    PickerWindow p(true);
    // The picker is flagged open but has no insert position, a state that belongs to Home, so the
    // editor draws nothing for it.
    p.b().text->template_picker_open = true;
    p.s.redraw();
    EXPECT_FALSE(p.s.has("template-scrim")) << "a new-project picker never shows over the editor";
    p.b().project = two_clips();
    p.b().playhead = 7;
    // Unlike the bare flag, this call also sets the insert position, to near the playhead, and
    // that is what lets the picker show over the editor.
    open_template_picker(p.b());
    p.s.redraw();
    ASSERT_TRUE(p.s.has("template-at-playhead"));
    EXPECT_EQ(p.b().text->template_insert_position, kInsertNearPlayhead);
    EXPECT_FALSE(p.s.has("template-sample"));
    p.s.click("template-at-end");
    EXPECT_EQ(p.b().text->template_insert_position, kInsertAtEnd);
    p.s.click("template-x");
    EXPECT_EQ(p.b().text->template_insert_position, kNoInsertPosition)
        << "closing forgets where the template was to go";
}

TEST(TemplatePickerView, CardsAndTheirPreviewButtons) {
    PickerWindow p(true);
    p.b().project = two_clips();
    open_template_picker(p.b());
    p.s.redraw();
    // This button sits on the card, so its press must not reach the card as well: a preview starts
    // building, no insert is queued and the picker stays open.
    p.s.click("tpreview-youtube-intro");
    EXPECT_TRUE(p.b().text->templates.preview_building);
    EXPECT_FALSE(p.b().text->templates.pending_insert) << "the preview button never uses the card";
    EXPECT_TRUE(p.b().text->template_picker_open);
    p.s.click("template-at-end");
    p.s.click("template-youtube-intro");
    // The chosen place travels with the key in this pair, because closing the picker resets
    // template_insert_position. ASSERT is needed here, as the next check dereferences the
    // optional.
    ASSERT_TRUE(p.b().text->templates.pending_insert);
    EXPECT_EQ(*p.b().text->templates.pending_insert,
              std::make_pair(std::string("youtube-intro"), kInsertAtEnd));
    EXPECT_FALSE(p.b().text->template_picker_open);
    EXPECT_EQ(p.b().text->template_insert_position, kNoInsertPosition);
    EXPECT_TRUE(p.b().text->templates.sample_request.on);
}

TEST(TemplatePickerView, ACardFromHomeShowsThePreviewThenStartsANewProjectWithSamplePictures) {
    PickerWindow p(false);
    p.b().text->template_picker_open = true;
    p.s.redraw();
    // From Home a card leads to the preview first, while in the editor it queues the insert
    // directly.
    p.s.click("template-youtube-intro");
    EXPECT_TRUE(p.b().text->templates.preview_building);
    EXPECT_FALSE(p.b().text->templates.pending_project) << "nothing starts before the preview";
    ASSERT_TRUE(p.s.f.pump_until([&] { return p.b().text->templates.preview.has_value(); }, 60000));
    p.s.redraw();
    p.s.click("preview-use");
    EXPECT_FALSE(p.b().text->templates.preview);
    EXPECT_TRUE(p.b().project_open);
    EXPECT_EQ(p.b().project.name, "YouTube Intro");
    // The project is open and named already, but its clips wait for the sample pictures; until
    // they arrive the key is held here.
    EXPECT_EQ(p.b().text->templates.pending_project, "youtube-intro");
    EXPECT_FALSE(p.b().text->template_picker_open);
    // The pictures are written, imported and laid out as the template says.
    ASSERT_TRUE(
        p.s.f.pump_until([&] { return p.b().text->templates.sample_insert.has_value(); }, 60000));
    // No position marks a template that became the project itself instead of going into one.
    EXPECT_EQ(p.b().text->templates.sample_insert->position, kNoInsertPosition);
    // At least, not exactly: clips holds clips of every kind, so a template may have more of them
    // than slots.
    EXPECT_GE(p.b().project.clips.size(), find_template("youtube-intro")->slots.size());
    p.s.redraw();
    EXPECT_TRUE(p.s.has("sample-bar"));
    EXPECT_TRUE(p.s.has("template-own-clips"));
}

TEST(TemplateCategories, FilterKeepsTheCategoryAndClassicsTakesTemplatesWithout) {
    core::Template a, b, c;
    a.key = "a";
    b.key = "b";
    b.category = "Classics";
    c.key = "c";
    c.category = "Bold";
    // Joins the keys into one string, so a single comparison checks both which templates are kept
    // and their order.
    auto keys = [](const std::vector<core::Template>& ts) {
        std::string k;
        for (const auto& t : ts) k += t.key;
        return k;
    };
    // No filter keeps the whole list, which is not the same as asking for "Classics": that takes
    // "a", which has no category, together with "b", which names it.
    EXPECT_EQ(keys(filter_templates_by_category({a, b, c}, std::nullopt)), "abc");
    EXPECT_EQ(keys(filter_templates_by_category({a, b, c}, "Classics")), "ab");
    // Names are compared with their case, so "classics" matches neither the named category nor the
    // templates without one.
    EXPECT_EQ(keys(filter_templates_by_category({a, b, c}, "classics")), "");
    EXPECT_EQ(keys(filter_templates_by_category({a, b, c}, "Bold")), "c");
}

}  // namespace
