// The strict JSON reader: any text it accepts writes back, pretty and compact, as text that
// reads to an equal value, and the pretty text is a fixed point of read-then-write.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"

namespace json = tavelin::core::json;
using tavelin::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = json::parse(text);
    if (!value) {
        require(!value.error().message.empty(), "a refusal carries a message");
        return 0;
    }
    for (auto layout : {json::Layout::Pretty, json::Layout::Compact}) {
        const std::string written = json::write(*value, layout);
        auto again = json::parse(written);
        require(again.has_value(), "the reader accepts what the writer wrote",
                again ? std::string_view{} : std::string_view(again.error().message));
        require(tavelin::fuzz::same_json(*again, *value),
                "written text reads back to an equal value", written);
        require(json::write(*again, layout) == written, "writing is stable", written);
    }
    return 0;
}
