/*
 * Passes a mixed list of addresses to paths_of_file_urls: the https one, the upper-case scheme and
 * the broken percent escape are dropped, and %20 becomes a space.
 */
#include <gtest/gtest.h>

#include "shell/desktop_open.h"

namespace tavelin::app {
namespace {

TEST(DesktopOpen, OnlyFileAddressesBecomePathsInTheOrderGiven) {
    const auto paths = paths_of_file_urls({"file:///tmp/b%20c.mp4", "https://example.com/a.mp4",
                                           "FILE:///x.mp4", "file:///tmp/a.mp4", "file:///bad%C3"});
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{"/tmp/b c.mp4", "/tmp/a.mp4"}));
}

}  // namespace
}  // namespace tavelin::app
