#include <gtest/gtest.h>

#include "harness.h"
#include "ui/portal.h"

namespace tavelin::ui {
namespace {

// The test machines have no desktop portal: the picker must answer with the error, not hang.
TEST(Portal, AMissingPortalGivesTheErrorPath) {
    test::Harness h([](Window&, Ctx<test::TestView>&) { return AnyElement(div()); });
    std::optional<PickedPaths> answer;
    pick_paths(h.app, h.window, PickOptions{.title = "Add media", .accept_label = "Add"},
               [&](PickedPaths r) { answer = std::move(r); });
    EXPECT_FALSE(answer.has_value());  // never synchronous
    ASSERT_TRUE(h.wait_until([&] { return answer.has_value(); }, 10000));
    ASSERT_FALSE(answer->has_value());
    EXPECT_TRUE(answer->error().message.starts_with("The file chooser is not available"));
    EXPECT_FALSE(reveal(h.window, "/nonexistent/file").has_value());
}

}  // namespace
}  // namespace tavelin::ui
