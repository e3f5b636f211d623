/*
 * Formats doubles and strings for JSON output, and checks or repairs UTF-8. A double gets its
 * shortest round-trip digits, laid out plainly or with an exponent depending on its size.
 * Validation, repair and quoting share one test for a good sequence, so they agree on which bytes
 * are bad. Repair and quoting both put U+FFFD in place of a bad byte.
 */
#include <charconv>
#include <cmath>
#include <cstring>

#include "tavelin/core/json/writer.h"
#include "tavelin/core/utf8.h"

namespace tavelin::core::json {

void append_f64(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Shortest round-trip digits in scientific form, then laid out by the file rule.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* p = buf;
    const char* end = res.ptr;
    if (*p == '-') {
        out += '-';
        ++p;
    }
    // The digits are kept without their point: 1.5e+03 becomes the digits 15 and the exponent 3.
    char digits[32];
    int ndigits = 0;
    while (p < end && *p != 'e') {
        if (*p != '.') digits[ndigits++] = *p;
        ++p;
    }
    int exponent = 0;
    if (p < end) {
        ++p;
        // from_chars accepts a minus but no plus, so a plus is stepped over first.
        std::from_chars(*p == '+' ? p + 1 : p, end, exponent);
    }
    if (exponent >= -5 && exponent <= 15) {
        if (exponent >= 0) {
            // Digits 15 with exponent 3 need four whole places: 1, 5 and two filler zeros, then
            // .0, which gives 1500.0. The fraction is written even when it is zero, because
            // TextReader takes a number without point or exponent as an integer.
            const int whole = exponent + 1;
            for (int i = 0; i < whole; ++i) out += i < ndigits ? digits[i] : '0';
            out += '.';
            if (ndigits > whole)
                out.append(digits + whole, ndigits - whole);
            else
                out += '0';
        } else {
            // Digits 15 with exponent -4 get three zeros after the point: 0.00015.
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out.append(digits, ndigits);
        }
        return;
    }
    // Outside that range one digit stands before the point, so 1e16 is written as 1e+16.
    out += digits[0];
    if (ndigits > 1) {
        out += '.';
        out.append(digits + 1, ndigits - 1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    char ebuf[8];
    auto eres = std::to_chars(ebuf, ebuf + sizeof ebuf, exponent < 0 ? -exponent : exponent);
    out.append(ebuf, eres.ptr);
}

std::string format_f64(double value) {
    std::string out;
    append_f64(out, value);
    return out;
}

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not valid.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const Utf8Step step = utf8_step(s, i);
    return step.kind == Utf8Step::Kind::Complete ? step.length : 0;
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = utf8_length(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string repair_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_length(text, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Moving on by a single byte gives one mark per bad byte and still finds a valid
            // sequence that starts right after it.
            ++i;
        } else {
            out.append(text.data() + i, n);
            i += n;
        }
    }
    return out;
}

void append_quoted(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    std::size_t run = 0;  // start of the bytes not yet copied
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t len = utf8_length(text, i);
            if (len != 0) {
                i += len;
                continue;
            }
            // The good bytes waiting before the bad one go out first, then the mark; the next run
            // starts after it.
            out.append(text.data() + run, i - run);
            out += "\xEF\xBF\xBD";
            ++i;
            run = i;
            continue;
        }
        out.append(text.data() + run, i - run);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
        }
        ++i;
        run = i;
    }
    out.append(text.data() + run, n - run);
    out += '"';
}

}  // namespace tavelin::core::json
