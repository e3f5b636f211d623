/*
 * Checks that styled boxes land on exact rectangles, using two tables of cases and one separate
 * test. The first table draws a tree once in a 400 by 300 window and compares boxes, looked up by
 * id, with bounds worked out by hand. The second draws a tree, flips a flag that changes it and
 * redraws in the same window, then takes its expected bounds from a new window that saw just the
 * changed tree. The last test moves a scroll area through its handle. Bounds are read after a
 * frame has been drawn.
 */
#include <gtest/gtest.h>

#include "harness.h"

namespace tavelin::ui {
namespace {

// The tree is held as a function because the harness asks for it while rendering. The rectangles
// are x, y, width and height in window coordinates, so a parent's margin or padding shows up in
// them.
struct LayoutCase {
    const char* name;
    std::function<AnyElement()> tree;
    std::vector<std::pair<const char*, Rect>> expect;
};

// CTest names each case by its words rather than its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, GivesTheExpectedBounds) {
    const auto& c = GetParam();
    // The window size is part of the expected numbers: a percentage at the top level resolves
    // against 400 px of width, so 90 % gives 360.
    test::Harness h([&](Window&, Ctx<test::TestView>&) { return c.tree(); }, {400, 300});
    h.frame();
    // EXPECT does not end the test, so one run reports each box of the case that is out of place,
    // labelled with the case and the id.
    for (const auto& [id, r] : c.expect) EXPECT_EQ(h.bounds(id), r) << c.name << " " << id;
}

Box box(const char* id) {
    Box b;
    b.id(id);
    return b;
}

// The rem values rest on 1 rem being 16 px: in the first case the padding puts "a" at 16, 16, and
// 2 by 0.5 rem gives 32 by 8.
const LayoutCase kCases[] = {
    {"rem and padding",
     [] { return AnyElement(div().p(rem(1)).child(box("a").w(rem(2)).h(rem(0.5f)))); },
     {{"a", {16, 16, 32, 8}}}},
    {"percent of the parent",
     [] {
         return AnyElement(
             div().child(box("p").w(px(200)).h(px(100)).child(box("a").w(pct(50)).h(pct(25)))));
     },
     {{"a", {0, 0, 100, 25}}}},
    {"gap in px and rem",
     [] {
         // The outer gap puts "b" at 20 + 10 = 30 and the nested row at 50 + 10 = 60. Inside it
         // the gap is 16 px, so "d" starts at 60 + 5 + 16 = 81.
         return AnyElement(div()
                               .row()
                               .gap(px(10))
                               .items(Align::Start)
                               .child(box("a").size(px(20)))
                               .child(box("b").size(px(20)))
                               .child(div()
                                          .row()
                                          .gap(rem(1))
                                          .child(box("c").size(px(5)))
                                          .child(box("d").size(px(5)))));
     },
     {{"a", {0, 0, 20, 20}}, {"b", {30, 0, 20, 20}}, {"c", {60, 0, 5, 5}}, {"d", {81, 0, 5, 5}}}},
    {"grow from a zero basis shares the space evenly",
     [] {
         // The 100 px child of "a" must not count: from a zero basis each box gets 300 / 3 = 100.
         // Sharing only the space left after content would make "a" wider than the others.
         return AnyElement(div()
                               .row()
                               .w(px(300))
                               .h(px(10))
                               .child(box("a").flex1().child(div().w(px(100))))
                               .child(box("b").flex1())
                               .child(box("c").flex1()));
     },
     {{"a", {0, 0, 100, 10}}, {"b", {100, 0, 100, 10}}, {"c", {200, 0, 100, 10}}}},
    {"shrink by default, never with shrink 0",
     [] {
         // The two boxes ask for 200 px in a row of 100. Since "b" refuses to shrink, "a" gives up
         // the whole 100 px of excess and ends with no width.
         return AnyElement(div()
                               .row()
                               .w(px(100))
                               .h(px(10))
                               .child(box("a").w(px(100)))
                               .child(box("b").w(px(100)).shrink(0)));
     },
     {{"a", {0, 0, 0, 10}}, {"b", {0, 0, 100, 10}}}},
    {"absolute insets, negative and 100 %",
     [] {
         // The margin puts "p" at 50, 50. For "a", right 0 gives x = 50 + 200 - 10 = 240 and top
         // -4 gives y = 46. Four zero insets stretch "b" over all of "p", and left 100 % starts
         // "c" at the right edge, 50 + 200 = 250.
         return AnyElement(div().child(
             box("p")
                 .relative()
                 .w(px(200))
                 .h(px(100))
                 .m(px(50))
                 .child(box("a").absolute().top(px(-4)).right(px(0)).w(px(10)).h(px(10)))
                 .child(box("b").absolute().inset({px(0), px(0), px(0), px(0)}))
                 .child(box("c").absolute().left(pct(100)).top(px(0)).w(px(5)).h(px(5)))));
     },
     {{"a", {240, 46, 10, 10}}, {"b", {50, 50, 200, 100}}, {"c", {250, 50, 5, 5}}}},
    {"min and max sizes",
     [] {
         // Start alignment keeps the column from stretching the boxes, so the limits alone decide
         // the widths: 10 is raised to 64, 1000 is cut to 360, and 100 % of 400 is cut to 90 %,
         // again 360.
         return AnyElement(div()
                               .col()
                               .items(Align::Start)
                               .child(box("a").w(px(10)).min_w(px(64)).h(px(5)))
                               .child(box("b").w(px(1000)).max_w(px(360)).h(px(5)))
                               .child(box("c").w(pct(100)).max_w(pct(90)).h(px(5))));
     },
     {{"a", {0, 0, 64, 5}}, {"b", {0, 5, 360, 5}}, {"c", {0, 10, 360, 5}}}},
    {"wrap into a second row",
     [] {
         // Two boxes take 40 + 4 + 40 = 84 px; a third would need 128, more than 100. The gap also
         // separates the rows, so "c" lands at y = 40 + 4.
         return AnyElement(div()
                               .row()
                               .wrap()
                               .w(px(100))
                               .gap(px(4))
                               .child(box("a").size(px(40)))
                               .child(box("b").size(px(40)))
                               .child(box("c").size(px(40))));
     },
     {{"a", {0, 0, 40, 40}}, {"b", {44, 0, 40, 40}}, {"c", {0, 44, 40, 40}}}},
    {"centre and space-between",
     [] {
         // The free 80 px all go between the boxes, which puts "b" at 100 - 10 = 90; centring
         // gives y = (20 - 10) / 2 = 5.
         return AnyElement(div().col().child(div()
                                                 .row()
                                                 .w(px(100))
                                                 .h(px(20))
                                                 .justify(Justify::SpaceBetween)
                                                 .items(Align::Center)
                                                 .child(box("a").size(px(10)))
                                                 .child(box("b").size(px(10)))));
     },
     {{"a", {0, 5, 10, 10}}, {"b", {90, 5, 10, 10}}}},
    {"hidden takes no room",
     [] {
         // Only "b" is checked: had the hidden box kept its place, "b" would start at 10.
         return AnyElement(div()
                               .row()
                               .items(Align::Start)
                               .child(box("a").size(px(10)).hidden())
                               .child(box("b").size(px(10))));
     },
     {{"b", {0, 0, 10, 10}}}},
};

INSTANTIATE_TEST_SUITE_P(Styles, Layout, ::testing::ValuesIn(kCases));

// A second frame that keeps the first frame's Yoga nodes where it can must lay out exactly as
// a window that only ever drew the second tree.
struct RelayoutCase {
    const char* name;
    // False gives the tree drawn first, true the changed one.
    std::function<AnyElement(bool second)> tree;
    // These ids have to be present in both trees, because their bounds are compared before and
    // after the change. An inserted or removed "x" is therefore judged by how it shifts its
    // neighbours.
    std::vector<const char*> ids;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct.
void PrintTo(const RelayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class Relayout : public ::testing::TestWithParam<RelayoutCase> {};

TEST_P(Relayout, MatchesAFreshLayout) {
    const auto& c = GetParam();
    bool second = false;
    // The lambda captures the flag by reference, so setting it later changes what the same window
    // draws on its next render.
    test::Harness kept([&](Window&, Ctx<test::TestView>&) { return c.tree(second); });
    kept.frame();
    std::vector<Rect> first;
    for (const char* id : c.ids) first.push_back(kept.bounds(id));
    second = true;
    kept.window->refresh();
    kept.frame();
    // The changed tree is drawn a second time, so the bounds compared below have also come through
    // a redraw in which nothing changed.
    kept.window->refresh();
    kept.frame();
    test::Harness fresh([&](Window&, Ctx<test::TestView>&) { return c.tree(true); });
    fresh.frame();
    bool moved = false;
    for (size_t i = 0; i < c.ids.size(); ++i) {
        EXPECT_EQ(kept.bounds(c.ids[i]), fresh.bounds(c.ids[i])) << c.name << " " << c.ids[i];
        // Remembers whether at least one box differs from its place in the first frame. Without
        // this check a case whose change has no effect on layout would pass while proving nothing.
        moved = moved || first[i] != fresh.bounds(c.ids[i]);
    }
    EXPECT_TRUE(moved) << c.name << ": the change moves nothing";
}

Box sized(const char* id, float w, float h) {
    return box(id).w(px(w)).h(px(h));
}

const RelayoutCase kRelayouts[] = {
    {"a nested width",
     [](bool s) {
         return AnyElement(
             div()
                 .row()
                 .items(Align::Start)
                 .child(div().row().child(sized("a", s ? 50 : 20, 10)).child(sized("b", 10, 10))));
     },
     {"a", "b"}},
    {"the words of a text",
     [](bool s) {
         // The box has no size of its own, so its width comes from measuring the text. If the old
         // measurement were kept, "after" would stay too far left.
         return AnyElement(div()
                               .row()
                               .items(Align::Start)
                               .child(box("t").child(text(s ? "a much longer label" : "short")))
                               .child(sized("after", 10, 10)));
     },
     {"t", "after"}},
    {"an inherited font size",
     [](bool s) {
         // The text element is the same in both trees; just the size it inherits from the column
         // differs, so it has to be measured again although nothing on it changed.
         return AnyElement(div()
                               .col()
                               .items(Align::Start)
                               .text_size(s ? 24 : 12)
                               .child(box("t").child(text("Label"))));
     },
     {"t"}},
    {"wrapping turned off",
     [](bool s) {
         // With wrapping, "c" goes to a second row. Without it the three boxes need 128 px in a
         // row of 100, so they stay on one line and shrink. This and the next two cases check that
         // leaving a style out resets it on a kept node.
         Box row = div().row().w(px(100)).gap(px(4)).items(Align::Start);
         if (!s) row.wrap();
         return AnyElement(
             row.child(sized("a", 40, 40)).child(sized("b", 40, 40)).child(sized("c", 40, 40)));
     },
     {"a", "b", "c"}},
    {"a self alignment dropped",
     [](bool s) {
         // End alignment puts "a" at y = 40 - 10 = 30; once dropped, the parent's Start applies
         // and y is 0.
         Box a = sized("a", 10, 10);
         if (!s) a.self_align(Align::End);
         return AnyElement(box("p").row().h(px(40)).items(Align::Start).child(std::move(a)));
     },
     {"a"}},
    {"an inset removed",
     [](bool s) {
         Box a = sized("a", 10, 10).absolute().left(px(5));
         if (!s) a.top(px(20));
         return AnyElement(div().relative().size(px(100)).child(std::move(a)));
     },
     {"a"}},
    {"a parent's padding, its children kept",
     [](bool s) {
         // Only "p" changes, yet "q" and "a" must both move by 10 px, so kept children still need
         // new positions.
         return AnyElement(
             div()
                 .col()
                 .items(Align::Start)
                 .child(box("p").p(px(s ? 10 : 0)).child(box("q").child(sized("a", 10, 10)))));
     },
     {"p", "q", "a"}},
    {"a child inserted in the middle",
     [](bool s) {
         // The insertion shifts "b" from 10 to 40 and "c" from 20 to 50. Matching old and new
         // children by position alone pairs "b" with "x", so sizes have to follow the new tree.
         Box row = div().row().items(Align::Start).child(sized("a", 10, 10));
         if (s) row.child(sized("x", 30, 10));
         return AnyElement(row.child(sized("b", 10, 10)).child(sized("c", 10, 10)));
     },
     {"a", "b", "c"}},
    {"a child removed from the middle",
     [](bool s) {
         Box row = div().row().items(Align::Start).child(sized("a", 10, 10));
         if (!s) row.child(sized("x", 30, 10));
         return AnyElement(row.child(sized("b", 10, 10)).child(sized("c", 10, 10)));
     },
     {"a", "b", "c"}},
    {"another kind of element in one place",
     [](bool s) {
         // A measured text and a box of fixed size trade places; "b" comes right after them, so
         // its x shows which width was used.
         Box row = div().row().items(Align::Start);
         if (s)
             row.child(text("hello there"));
         else
             row.child(sized("a", 10, 10));
         return AnyElement(row.child(sized("b", 10, 10)));
     },
     {"b"}},
    {"a scroll area that stops scrolling",
     [](bool s) {
         // Five rows of 30 px need 150 in a height of 100. While scrolling they keep their height
         // and "r3" is at 90; afterwards they shrink to 20 each and it is at 60. The other rows
         // share one id because none of them is looked up.
         Box list = box("list").col().h(px(100));
         if (!s) list.scroll_y();
         for (int i = 0; i < 5; ++i) list.child(box(i == 3 ? "r3" : "r").h(px(30)));
         return AnyElement(div().col().child(std::move(list)));
     },
     {"r3"}},
    {"a column that starts scrolling",
     [](bool s) {
         Box list = box("list").col().h(px(100));
         if (s) list.scroll_y();
         for (int i = 0; i < 5; ++i) list.child(box(i == 3 ? "r3" : "r").h(px(30)));
         return AnyElement(div().col().child(std::move(list)));
     },
     {"r3"}},
    {"a hidden box shown",
     [](bool s) {
         return AnyElement(div()
                               .row()
                               .items(Align::Start)
                               .child(sized("a", 20, 10).hidden(!s))
                               .child(sized("b", 10, 10)));
     },
     {"b"}},
    {"a deferred box grows",
     [](bool s) {
         // The width of "d" changes in any case; "b" is listed so that its place beside a deferred
         // box is compared as well.
         return AnyElement(div()
                               .row()
                               .items(Align::Start)
                               .child(deferred(sized("d", s ? 30 : 10, 10)))
                               .child(sized("b", 10, 10)));
     },
     {"d", "b"}},
};

INSTANTIATE_TEST_SUITE_P(Changes, Relayout, ::testing::ValuesIn(kRelayouts));

// Ten rows of 30 px make 300 px of content in a view of 100, which leaves 200 px to scroll.
// Offsets are negative downwards, so -60 moves row 3 from 90 to 30.
TEST(Layout, ScrollAreaRowsKeepTheirHeightAndMoveByTheOffset) {
    ScrollHandle handle;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        Box list = div().id("list").col().h(px(100)).scroll_y(handle);
        for (int i = 0; i < 10; ++i) list.child(div().id(ElementId("row", i)).h(px(30)));
        return AnyElement(div().col().child(std::move(list)));
    });
    h.frame();
    EXPECT_EQ(h.bounds("row-3"), (Rect{0, 90, 400, 30}));
    EXPECT_FLOAT_EQ(handle.max_offset(), 200);
    EXPECT_FLOAT_EQ(handle.visible_height(), 100);
    handle.set_offset(-60);
    h.frame();
    EXPECT_EQ(h.bounds("row-3"), (Rect{0, 30, 400, 30}));
    // The offset is limited as soon as it is set: -1000 reads back as -200 with no frame drawn in
    // between.
    handle.set_offset(-1000);
    EXPECT_FLOAT_EQ(handle.offset(), -200);
}

}  // namespace
}  // namespace tavelin::ui
