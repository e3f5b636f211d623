/*
 * Checks that the switch read from BREVEL_EXPORT_TIMING goes by the variable's presence and not
 * its value, then puts the variable back as it was.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tavelin/media/export_timing.h"

using tavelin::media::ExportTiming;

TEST(ExportTiming, TheSwitchIsOnWheneverTheVariableIsPresent) {
    const char* had = std::getenv("BREVEL_EXPORT_TIMING");
    // The value is copied because setenv and unsetenv may invalidate the pointer from getenv; an
    // empty optional records that it was unset.
    const std::optional<std::string> keep = had ? std::optional<std::string>(had) : std::nullopt;
    const std::pair<const char*, bool> cases[] = {
        {nullptr, false}, {"", true}, {"0", true}, {"no", true}, {"1", true}};
    for (const auto& [value, on] : cases) {
        if (value)
            ::setenv("BREVEL_EXPORT_TIMING", value, 1);
        else
            ::unsetenv("BREVEL_EXPORT_TIMING");
        EXPECT_EQ(ExportTiming::switch_from_environment(), on) << (value ? value : "(unset)");
    }
    if (keep)
        ::setenv("BREVEL_EXPORT_TIMING", keep->c_str(), 1);
    else
        ::unsetenv("BREVEL_EXPORT_TIMING");
}
