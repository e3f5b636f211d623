// penwright's request reader (core's strict JSON reader): requests it accepts, written out
// again by core's writer, read back as the same requests.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "requests.h"
#include "tavelin/core/json/writer.h"
#include "utf8.h"

namespace json = tavelin::core::json;
using tavelin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The program refuses input that is not UTF-8 before it parses requests.
    if (tavelin::writer::first_invalid_utf8(text)) return 0;
    auto requests = tavelin::writer::parse_requests(text);
    if (!requests) {
        require(!requests.error().message.empty(), "a refusal carries a message");
        return 0;
    }
    // Rebuilt from the parsed fields alone: any other key the input held is not written, so the
    // comparison below covers these four fields and nothing else.
    tavelin::core::Json array = tavelin::core::Json::array();
    for (const auto& r : *requests) {
        tavelin::core::Json object = tavelin::core::Json::object();
        // An empty system text is left out, so the round trip holds only if the reader gives an
        // absent "system" back as an empty one.
        if (!r.system.empty()) object["system"] = r.system;
        object["user"] = r.user;
        object["max_tokens"] = r.max_tokens;
        object["seed"] = r.seed;
        array.push_back(std::move(object));
    }
    const std::string written = json::write(array);
    auto again = tavelin::writer::parse_requests(written);
    // The error is read only when the second parse failed; on success the detail is just the
    // written text.
    require(again.has_value(), "the reader accepts the requests written out",
            again ? written : again.error().message + "\n" + written);
    // This must come before the loop, which runs to again's size and indexes both lists with it.
    require(again->size() == requests->size(), "as many requests", written);
    for (std::size_t i = 0; i < again->size(); ++i) {
        const auto& a = (*again)[i];
        const auto& b = (*requests)[i];
        require(a.system == b.system && a.user == b.user && a.max_tokens == b.max_tokens &&
                    a.seed == b.seed,
                "the requests read back equal", written);
    }
    return 0;
}
