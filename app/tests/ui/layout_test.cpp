#include <gtest/gtest.h>

#include "harness.h"

namespace tavelin::ui {
namespace {

struct LayoutCase {
    const char* name;
    std::function<AnyElement()> tree;
    std::vector<std::pair<const char*, Rect>> expect;
};

class Layout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, GivesTheExpectedBounds) {
    const auto& c = GetParam();
    test::Harness h([&](Window&, Ctx<test::TestView>&) { return c.tree(); }, {400, 300});
    h.frame();
    for (const auto& [id, r] : c.expect) EXPECT_EQ(h.bounds(id), r) << c.name << " " << id;
}

Box box(const char* id) {
    Box b;
    b.id(id);
    return b;
}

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
         return AnyElement(div()
                               .row()
                               .items(Align::Start)
                               .child(box("a").size(px(10)).hidden())
                               .child(box("b").size(px(10))));
     },
     {{"b", {0, 0, 10, 10}}}},
};

INSTANTIATE_TEST_SUITE_P(Styles, Layout, ::testing::ValuesIn(kCases));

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
    handle.set_offset(-1000);
    EXPECT_FLOAT_EQ(handle.offset(), -200);
}

}  // namespace
}  // namespace tavelin::ui
