/*
 * Locates and repairs malformed UTF-8, with the core step function judging one sequence at a time.
 * Whole texts are only checked, while streamed text is repaired and an unfinished ending is kept
 * for the next call.
 */
#include "utf8.h"

#include "tavelin/core/utf8.h"

namespace tavelin::writer {

using core::utf8_step;
using core::Utf8Step;

TextPosition text_position(std::string_view text, std::size_t offset) {
    TextPosition at;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++at.line;
            at.column = 1;
        } else if ((c & 0xC0) != 0x80) {
            ++at.column;
        }
    }
    return at;
}

std::optional<std::size_t> first_invalid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const Utf8Step step = utf8_step(text, i);
        if (step.kind != Utf8Step::Kind::Complete) return i;
        i += step.length;
    }
    return std::nullopt;
}

std::string PendingUtf8::push(std::string_view bytes) {
    pending_.append(bytes);
    std::string ready;
    std::size_t i = 0;
    while (i < pending_.size()) {
        const Utf8Step step = utf8_step(pending_, i);
        // The rest may still arrive: after E2 82 nothing is returned, and a following AC completes
        // the euro sign.
        if (step.kind == Utf8Step::Kind::Incomplete) break;
        if (step.kind == Utf8Step::Kind::Complete) {
            ready.append(pending_, i, step.length);
        } else {
            ready.append("\xEF\xBF\xBD");
        }
        i += step.length;
    }
    // Removes what was handled, so that only an unfinished sequence remains.
    pending_.erase(0, i);
    return ready;
}

}  // namespace tavelin::writer
