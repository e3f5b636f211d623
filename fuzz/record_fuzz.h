#pragma once
// The property of every record reader: a text it accepts writes back as text that it accepts
// again, giving an equal record and the same text; the compact text and the Json value form
// give that record too. A record whose float fields are not all finite (a 32-bit field read
// from 1e39) must instead be refused by the check every saver runs.
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "tavelin/core/json/finite_check.h"
#include "tavelin/core/json/record.h"

namespace tavelin::fuzz {

template <class T>
void check_record_text(std::string_view text) {
    namespace json = core::json;
    auto record = json::from_text<T>(text);
    if (!record) {
        require(!record.error().message.empty(), "a refusal carries a message");
        return;
    }
    if (auto finite = json::check_finite(*record); !finite) {
        require(!finite.error().message.empty(), "a refused save carries a message");
        return;
    }
    const std::string written = json::to_text(*record);
    auto again = json::from_text<T>(written);
    require(again.has_value(), "the reader accepts what the writer wrote",
            again ? written : again.error().message + "\n" + written);
    if constexpr (requires { *again == *record; }) {
        require(*again == *record, "written text reads back to an equal record", written);
    }
    require(json::to_text(*again) == written, "writing is stable", written);

    auto compact = json::from_text<T>(json::to_text(*record, json::Layout::Compact));
    require(compact && json::to_text(*compact) == written, "the compact text reads the same",
            written);
    auto from_value = json::from_value<T>(json::to_value(*record));
    require(from_value && json::to_text(*from_value) == written,
            "the Json value form reads the same", written);
}

}  // namespace tavelin::fuzz
