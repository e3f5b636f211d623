/*
 * Checks how the view's selection fields move together: the primary clip, the set of further
 * clips, a range and a gap. The tests fill those fields by hand, call a selection function and
 * read the same fields back, so a value left over from an earlier selection shows. The focus test
 * opens a hidden window instead, since focus is asked of a window.
 */
#include <gtest/gtest.h>

#include "brevel/selection.h"
#include "brevel_fixture.h"

namespace tavelin::app {
namespace {

using test::media;
using test::ViewFixture;

TEST(Selection, SelectingAClipDropsRangeGapAndOthers) {
    ViewFixture f;
    Brevel& b = f.b();
    b.selection_range = std::make_pair(std::string("a"), std::string("b"));
    b.selected_gap = SelectedGap{"t", 0, 1};
    b.selected_clips = {"x", "y"};
    b.select_clip("c100");
    EXPECT_EQ(b.selected_clip, "c100");
    EXPECT_TRUE(b.selected_clips.empty());
    EXPECT_FALSE(b.selection_range);
    EXPECT_FALSE(b.selected_gap);
}

TEST(Selection, ARangeKeepsTheAnchorSelected) {
    ViewFixture f;
    Brevel& b = f.b();
    b.select_clip("a");
    b.selected_clips = {"q"};
    b.select_clip_range("a", "c");
    EXPECT_EQ(b.selected_clips, (std::set<std::string>{"q"}));
    // The anchor differs from the selected "a" this time, so "b" becomes the primary and "q" is
    // dropped; above, with "a" already selected, "q" stayed.
    b.select_clip_range("b", "d");
    EXPECT_EQ(b.selected_clip, "b");
    EXPECT_TRUE(b.selected_clips.empty());
    EXPECT_EQ(b.selection_range, std::make_pair(std::string("b"), std::string("d")));
}

TEST(Selection, PrimaryFirstThenTheOthersInIdOrderAndOnlyExistingOnes) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    b.selected_clip = "c101";
    b.selected_clips = {"c100", "c101", "c102", "gone"};
    EXPECT_EQ(b.selected_clip_ids(), (std::vector<std::string>{"c101", "c100", "c102"}));

    // The two steps on a list of a caller's own: the others but the primary, then only the
    // clips still there, in the list's order.
    std::vector<std::string> ids{"zz", "c102"};
    // Appending checks neither for duplicates nor for existence: c102 comes in a second time and
    // gone comes in too. Only the primary c101 is passed over.
    append_selected_ids(ids, b);
    EXPECT_EQ(ids, (std::vector<std::string>{"zz", "c102", "c100", "c102", "gone"}));
    retain_existing_clip_ids(ids, b);
    EXPECT_EQ(ids, (std::vector<std::string>{"c102", "c100", "c102"}));
    b.selected_clip.reset();
    ids.clear();
    append_selected_ids(ids, b);
    EXPECT_EQ(ids, (std::vector<std::string>{"c100", "c101", "c102", "gone"}));
}

TEST(Selection, SelectForwardTakesClipsFromThePlayheadOn) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);  // starts 0, 2, 4
    // Exactly the start of c101, which must count as forward; c100 starts earlier and stays out.
    b.playhead = 2.0;
    b.selection_range = std::make_pair(std::string("a"), std::string("b"));
    b.select_forward();
    EXPECT_EQ(b.selected_clip, "c101");
    EXPECT_EQ(b.selected_clips, (std::set<std::string>{"c102"}));
    // Left as they were.
    EXPECT_TRUE(b.selection_range);
    b.playhead = 4.5;
    b.select_forward();
    EXPECT_FALSE(b.selected_clip);
    EXPECT_TRUE(b.selected_clips.empty());
}

TEST(Selection, SelectForwardBreaksTiesByIdAndSkipsNaNStarts) {
    ViewFixture f;
    Brevel& b = f.b();
    b.project = test::project_with_clips(3);
    auto moved = [&](const std::string& from, const std::string& to, double start) {
        // A map key is const in place, so the node is taken out to rename it, and the clip's own
        // id is set to match.
        auto node = b.project.clips.extract(from);
        node.key() = to;
        node.mapped().set_id(to);
        node.mapped().base().start = start;
        b.project.clips.insert(std::move(node));
    };
    moved("c100", "x", 2.0);
    moved("c101", "a", 2.0);
    moved("c102", "n", std::nan(""));
    b.playhead = 0;
    b.select_forward();
    EXPECT_EQ(b.selected_clip, "a");
    EXPECT_EQ(b.selected_clips, (std::set<std::string>{"x"}));
}

TEST(Selection, TextFieldFocusIsAnyFocusButTheEditorsOwn) {
    test::ViewFixture f;
    ui::WindowOptions o;
    o.show = false;
    auto view = f.view;
    auto h = f.app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); });
    ASSERT_TRUE(h);
    ui::Window& w = *h->get();
    EXPECT_FALSE(f.b().text_field_has_focus(w));
    w.focus(f.b().focus_handle);
    EXPECT_FALSE(f.b().text_field_has_focus(w));
    // A bare handle, tied to no text widget, counts as well: what matters is only that the focus
    // is not the editor's own.
    ui::FocusHandle field;
    w.focus(field);
    EXPECT_TRUE(f.b().text_field_has_focus(w));
}

}  // namespace
}  // namespace tavelin::app
