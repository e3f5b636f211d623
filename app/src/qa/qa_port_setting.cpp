/*
 * Reads the automation port from the environment once and switches the element tags on when it is
 * valid.
 */
#include "qa/qa_port_setting.h"

#include <cstdlib>

#include "ui/element_tags.h"

namespace tavelin::app {

std::optional<uint16_t> parse_qa_port(std::optional<std::string_view> value) {
    if (!value) return std::nullopt;
    std::string_view s = *value;
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    uint32_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        // n is at most 65535 before each digit, so the result is at most 655,359 and cannot wrap
        // before the range check.
        n = n * 10 + static_cast<uint32_t>(c - '0');
        // Leading zeros keep n small, so any length of them is fine.
        if (n > 65535) return std::nullopt;
    }
    return static_cast<uint16_t>(n);
}

std::optional<uint16_t> qa_port() {
    static const std::optional<uint16_t> port = [] {
        const char* v = std::getenv("BREVEL_QA_PORT");
        auto p = parse_qa_port(v ? std::optional<std::string_view>(v) : std::nullopt);
        if (p) ui::ElementTags::instance().set_enabled(true);
        return p;
    }();
    return port;
}

}  // namespace tavelin::app
