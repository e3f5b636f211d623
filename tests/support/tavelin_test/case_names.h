#pragma once
// Names for the cases of parameterized tests, so CTest lists "Layout.GivesTheExpectedBounds/
// WrapOntoANewLine" rather than the bytes of the case.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace tavelin::test {

// The words run together, each starting in capitals, anything but letters and digits left out:
// "centre and space-between" gives "CentreAndSpaceBetween".
inline std::string case_name(std::string_view words) {
    std::string out;
    bool start = true;
    for (unsigned char c : words) {
        if (!std::isalnum(c)) {
            start = true;
            continue;
        }
        out += start ? char(std::toupper(c)) : char(c);
        start = false;
    }
    return out.empty() ? "Unnamed" : out;
}

// The name generator for cases that carry their own `name`.
struct NamedCase {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return case_name(info.param.name);
    }
};

}  // namespace tavelin::test
