// The small record readers, one target for all (see records_fuzz.h for the choice byte).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "record_fuzz.h"
#include "records_fuzz.h"

namespace core = tavelin::core;
namespace fuzz = tavelin::fuzz;
using fuzz::require;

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
    // Without a first byte there is no reader to pick, and size - 1 would wrap round to a huge
    // length.
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    // With 28 records listed, choice_count is 29, so bytes 15 and 44 both give choice 15, which is
    // index 14, BrandKit.
    const std::size_t choice = data[0] % fuzz::choice_count;
    if (choice == fuzz::aspect_text_choice) {
        check_aspect_text(text);
        return 0;
    }
    // Choice 0 has returned by now, so choice - 1 cannot wrap and stays below Records::size, where
    // with() calls the lambda for exactly one type.
    fuzz::Records::with(choice - 1,
                        [&]<class T>(std::type_identity<T>) { fuzz::check_record_text<T>(text); });
    return 0;
}
