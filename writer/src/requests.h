#pragma once
// The batch of writing requests read from standard input.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/record.h"
#include "tavelin/core/result.h"

namespace tavelin::writer {

struct Request {
    std::string system;  // empty: no system message
    std::string user;
    std::uint64_t max_tokens = 300;
    std::uint32_t seed = 0;
};
const core::json::RecordSpec<Request>& describe(core::json::Tag<Request>);

// Reads exactly one JSON array of request objects, strictly: a key given twice, a value of
// the wrong type, a missing "user" or text after the array fails with the reader's
// description, which names the line and column.
core::Result<std::vector<Request>> parse_requests(std::string_view text);

}  // namespace tavelin::writer
