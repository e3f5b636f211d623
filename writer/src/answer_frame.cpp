#include "answer_frame.h"

namespace tavelin::writer {

std::string MarkerGuard::pass(std::string_view piece) {
    std::string out;
    out.reserve(piece.size());
    for (char c : piece) {
        // The longest end of the written text and c that begins the marker. Only its first
        // three bytes are '<', so a mismatch falls back to "<<<" (a fourth '<' after them),
        // to "<", or to nothing.
        std::size_t next = 0;
        if (c == kEndMarker[matched_])
            next = matched_ + 1;
        else if (c == '<')
            next = matched_ == 3 ? 3 : 1;
        if (next == kEndMarker.size()) continue;  // the byte that would close the marker
        matched_ = next;
        out += c;
    }
    return out;
}

}  // namespace tavelin::writer
