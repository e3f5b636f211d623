// The small record readers, one target for all: the first byte picks the reader, the rest is
// its text. Seeds carry the same first byte.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "record_fuzz.h"
#include "records_fuzz.h"
#include "tavelin/core/project/aspect.h"
#include "tavelin/core/project/settings.h"

namespace core = tavelin::core;
using tavelin::fuzz::require;

namespace {

void check_aspect_text(std::string_view text) {
    auto aspect = core::Aspect::parse(text);
    if (!aspect) return;
    const std::string stored = aspect->to_stored_text();
    auto again = core::Aspect::parse(stored);
    require(again && *again == *aspect, "a stored aspect text reads back equal", stored);
    const auto [w, h] = aspect->frame_size();
    require(w >= 2 && h >= 2, "a frame is at least 2 by 2", stored);
    require(!aspect->label().empty(), "an aspect has a label", stored);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (
        static_cast<tavelin::fuzz::RecordReader>(data[0] % tavelin::fuzz::record_reader_count)) {
        case tavelin::fuzz::RecordReader::Settings:
            tavelin::fuzz::check_record_text<core::Settings>(text);
            break;
        case tavelin::fuzz::RecordReader::AspectText:
            check_aspect_text(text);
            break;
    }
    return 0;
}
