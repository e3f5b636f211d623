#include "utf8.h"

namespace tavelin::writer {
namespace {

enum class Scan { complete, incomplete, invalid };

// Looks at the character starting at text[i]: `length` is its byte count when complete, or
// the number of bytes of the maximal invalid subpart (at least 1) when invalid.
Scan scan_char(std::string_view text, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    length = 1;
    if (lead < 0x80) return Scan::complete;
    std::size_t need;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return Scan::invalid;
    }
    for (std::size_t k = 1; k < need; ++k) {
        if (i + k >= text.size()) return Scan::incomplete;
        const unsigned char b = byte(k);
        const bool ok = k == 1 ? (b >= low && b <= high) : (b >= 0x80 && b <= 0xBF);
        if (!ok) {
            length = k;
            return Scan::invalid;
        }
    }
    length = need;
    return Scan::complete;
}

}  // namespace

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
        std::size_t length;
        if (scan_char(text, i, length) != Scan::complete) return i;
        i += length;
    }
    return std::nullopt;
}

std::string PendingUtf8::push(std::string_view bytes) {
    pending_.append(bytes);
    std::string ready;
    std::size_t i = 0;
    while (i < pending_.size()) {
        std::size_t length;
        const Scan scan = scan_char(pending_, i, length);
        if (scan == Scan::incomplete) break;
        if (scan == Scan::complete) {
            ready.append(pending_, i, length);
        } else {
            ready.append("\xEF\xBF\xBD");
        }
        i += length;
    }
    pending_.erase(0, i);
    return ready;
}

}  // namespace tavelin::writer
