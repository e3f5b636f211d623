/*
 * Checks which texts parse_qa_port accepts as a port and which leave the port off, an unset value
 * included.
 */
#include <gtest/gtest.h>

#include "qa/qa_port_setting.h"

namespace tavelin::app {
namespace {

TEST(QaPortSetting, OnlyADecimalPortWithOneOptionalPlusTurnsThePortOn) {
    struct Case {
        std::optional<std::string_view> value;
        std::optional<uint16_t> port;
    };
    // The bound is on the value, not the length: 65535 behind twenty zeros passes while 65536 does
    // not. "0" is a port of its own, distinct from no port.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"-1", std::nullopt},
        {"-0", std::nullopt},
        {"65536", std::nullopt},
        {" 8080", std::nullopt},
        {"8080 ", std::nullopt},
        {"80a", std::nullopt},
        {"++80", std::nullopt},
        {"0x50", std::nullopt},
        {"99999999999", std::nullopt},
        {"8080", 8080},
        {"+8080", 8080},
        {"0", 0},
        {"00080", 80},
        {"65535", 65535},
        {"0000000000000000000065535", 65535},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_qa_port(c.value), c.port) << (c.value ? std::string(*c.value) : "unset");
    }
}

}  // namespace
}  // namespace tavelin::app
