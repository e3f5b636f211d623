/*
 * Draws small element trees through the test harness and checks the map that ElementTags
 * publishes, which gives each tagged element its whole box and the part of it left visible by a
 * scrolling parent. The recorder is one shared instance, so its on/off switch and frame count
 * carry over from test to test. A test switches recording on, draws a frame, and only then reads
 * the map.
 */
#include <gtest/gtest.h>

#include "harness.h"

namespace tavelin::ui {
namespace {

// Declare it before the harness: locals end in reverse order, so recording then stays on until the
// harness is gone. The destructor also runs when an ASSERT returns early, which keeps the switch
// from leaking into OffRecordsNothingAndAddsNoChild.
struct TagsOn {
    TagsOn() { ElementTags::instance().set_enabled(true); }
    ~TagsOn() { ElementTags::instance().set_enabled(false); }
};

AnyElement tagged_list() {
    // The two boxes above take 20 + 10 px, so the list shows y 30 to 130. Six 40 px rows make 240
    // px of content, enough to leave some cut and some hidden.
    Box list = div().id("list").col().h(px(100)).scroll_y();
    for (int i = 0; i < 6; ++i)
        list.child(tag(div().id(ElementId("row", i)).h(px(40)), ElementId("row", i)));
    return div()
        .col()
        .child(tag(div().id("a").h(px(20)).w(px(30)), "dup"))
        .child(tag(div().id("b").h(px(10)).w(px(10)), "dup"))
        .child(std::move(list));
}

TEST(ElementTags, OffRecordsNothingAndAddsNoChild) {
    Box b = tag(div().id("x"), "x");
    EXPECT_TRUE(b.kids().empty());
    test::Harness h([](Window&, Ctx<test::TestView>&) { return tagged_list(); });
    // Compared with itself, not with zero, because earlier tests may have published frames on the
    // shared instance.
    auto before = ElementTags::instance().frames_published();
    h.frame();
    EXPECT_EQ(ElementTags::instance().frames_published(), before);
    EXPECT_TRUE(ElementTags::instance().published().empty());
}

TEST(ElementTags, OnPublishesVisibleAndWholeBoxesOfTheLastFrame) {
    TagsOn on;
    test::Harness h([](Window&, Ctx<test::TestView>&) { return tagged_list(); });
    h.frame();
    auto map = ElementTags::instance().published();
    // Of two elements with one id, the later one wins.
    EXPECT_EQ(map["dup"].whole, (Rect{0, 20, 10, 10}));
    // Row 2 starts at 30 + 2 x 40 = 110 and the list ends at 130, which leaves 20 px of it.
    EXPECT_EQ(map["row-0"].visible, (Rect{0, 30, 400, 40}));
    // Partly visible, then wholly below the visible part: it keeps its own top.
    EXPECT_EQ(map["row-2"].visible, (Rect{0, 110, 400, 20}));
    EXPECT_EQ(map["row-4"].visible, (Rect{0, 190, 400, 0}));
    EXPECT_EQ(map["row-4"].whole, (Rect{0, 190, 400, 40}));
}

TEST(ElementTags, AScrolledAreaGivesItsOwnBoxWhileItsRowsMove) {
    TagsOn on;
    test::Harness h([](Window&, Ctx<test::TestView>&) {
        Box list = div().id("list").col().h(px(100)).scroll_y();
        for (int i = 0; i < 6; ++i)
            list.child(tag(div().id(ElementId("row", i)).h(px(40)), ElementId("row", i)));
        tag(list, "list");
        return AnyElement(div().col().child(div().h(px(30))).child(std::move(list)));
    });
    h.frame();
    // The pointer is inside the list, and 50 is within the 240 - 100 = 140 px it can scroll, so
    // the rows move by the full amount.
    h.wheel({10, 60}, 0, QPoint(0, -50));
    h.frame();
    auto map = ElementTags::instance().published();
    EXPECT_EQ(map["list"].whole, (Rect{0, 30, 400, 100}));
    EXPECT_EQ(map["list"].visible, (Rect{0, 30, 400, 100}));
    EXPECT_EQ(map["row-0"].whole, (Rect{0, -20, 400, 40}));
    // Row 0 now spans -20 to 20, wholly above the list's top at 30. Its empty visible box sits on
    // that edge, unlike a row below the list.
    EXPECT_EQ(map["row-0"].visible, (Rect{0, 30, 400, 0}));
}

TEST(ElementTags, ElementsNotDrawnLeaveTheNextMap) {
    TagsOn on;
    bool show = true;
    test::Harness h([&](Window&, Ctx<test::TestView>&) {
        Box root = div().col();
        if (show) root.child(tag(div().id("panel").h(px(10)), "panel"));
        return AnyElement(std::move(root));
    });
    h.frame();
    EXPECT_EQ(ElementTags::instance().published().count("panel"), 1u);
    show = false;
    // Nothing tells the window that the captured flag changed, so the test asks for the redraw
    // itself.
    h.window->refresh();
    h.frame();
    EXPECT_EQ(ElementTags::instance().published().count("panel"), 0u);
}

TEST(ElementTags, ASecondWindowLeavesTheMainWindowsMap) {
    TagsOn on;
    test::Harness h([](Window&, Ctx<test::TestView>&) {
        return AnyElement(div().child(tag(div().id("panel").h(px(10)), "panel")));
    });
    h.frame();
    auto view = h.app.make<test::TestView>(test::TestView{[](Window&, Ctx<test::TestView>&) {
        return AnyElement(div().child(tag(div().id("menu").h(px(10)), "menu")));
    }});
    WindowOptions o;
    o.show = false;
    auto second = h.app.open_window(o, [view](Window&, App& a) { return view_of(a, view); });
    ASSERT_TRUE(second);
    // Read just before the second window draws, so even a publish with the same contents would
    // show.
    auto before = ElementTags::instance().frames_published();
    second->get()->draw_to_image();
    EXPECT_EQ(ElementTags::instance().frames_published(), before);
    auto map = ElementTags::instance().published();
    EXPECT_EQ(map.count("panel"), 1u);
    EXPECT_EQ(map.count("menu"), 0u);
}

}  // namespace
}  // namespace tavelin::ui
