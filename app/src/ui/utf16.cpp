/*
 * Converts text and offsets between UTF-8 bytes and UTF-16 units, and steps over grapheme
 * clusters. Offsets are counted from the lead bytes alone, without decoding. The grapheme steps
 * turn the byte offset into a UTF-16 position, let Qt find the boundary and map that back to
 * bytes.
 */
#include "ui/utf16.h"

#include <QString>
#include <QTextBoundaryFinder>

namespace tavelin::ui {

namespace {

// The length is read from the high bits of the lead byte: 0xC3 >> 5 is 6, so two bytes.
size_t char_len(unsigned char c) {
    if (c < 0x80) return 1;
    if ((c >> 5) == 6) return 2;
    if ((c >> 4) == 14) return 3;
    if ((c >> 3) == 30) return 4;
    return 1;  // a stray continuation byte counts alone
}

}  // namespace

std::u16string to_utf16(std::string_view utf8) {
    QString q = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    return std::u16string(reinterpret_cast<const char16_t*>(q.utf16()),
                          static_cast<size_t>(q.size()));
}

std::string to_utf8(std::u16string_view utf16) {
    QString q = QString::fromUtf16(utf16.data(), static_cast<qsizetype>(utf16.size()));
    return q.toStdString();
}

size_t utf16_offset(std::string_view s, size_t byte) {
    size_t i = 0, units = 0;
    while (i < s.size() && i < byte) {
        size_t n = char_len(static_cast<unsigned char>(s[i]));
        // A four-byte character takes a surrogate pair: in an 'a' followed by an emoji of four
        // bytes, byte 5 gives 1 + 2 = 3 units.
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

size_t utf8_offset(std::string_view s, size_t unit16) {
    size_t i = 0, units = 0;
    while (i < s.size() && units < unit16) {
        size_t n = char_len(static_cast<unsigned char>(s[i]));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    // A character cut short at the end of s can carry i past it, hence the cap.
    return std::min(i, s.size());
}

size_t next_grapheme(std::string_view s, size_t byte) {
    if (byte >= s.size()) return s.size();
    QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, q);
    f.setPosition(static_cast<qsizetype>(utf16_offset(s, byte)));
    qsizetype next = f.toNextBoundary();
    // Qt answers -1 when no boundary is left.
    if (next < 0) return s.size();
    return utf8_offset(s, static_cast<size_t>(next));
}

size_t prev_grapheme(std::string_view s, size_t byte) {
    if (byte == 0) return 0;
    QString q = QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, q);
    f.setPosition(static_cast<qsizetype>(utf16_offset(s, std::min(byte, s.size()))));
    qsizetype prev = f.toPreviousBoundary();
    if (prev < 0) return 0;
    return utf8_offset(s, static_cast<size_t>(prev));
}

}  // namespace tavelin::ui
