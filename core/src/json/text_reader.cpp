/*
 * Reads JSON text step by step, either through typed calls for a caller that knows the shape or as
 * a whole Json value. Calls share one position, pos_, while taken_ marks the end of what was last
 * accepted, so errors can point at the next byte or at the last one taken. next_key stops before
 * the colon and leaves it pending; the value read that follows consumes it. frames_ remembers for
 * each open container whether a comma is due, and depth_ limits nesting. Failures come back as an
 * Error with line and column.
 */
#include "tavelin/core/json/text_reader.h"

#include <charconv>
#include <cstring>
#include <string>

#include "tavelin/core/json/key_index.h"
#include "tavelin/core/utf8.h"

namespace tavelin::core::json {

namespace {

inline bool is_ws(char c) {
    return c == ' ' || c == '\n' || c == '\t' || c == '\r';
}
inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Splits a code point into UTF-8 bytes: 0x20AC becomes E2 82 AC. Surrogates must be combined
// before the call, as they are not checked here.
void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Puts a member into an object read from text: a repeated key keeps its first place and
// takes the later value, or with keep_repeated is appended again for the reader to fold.
class ObjectBuilder {
public:
    // The builder keeps a reference to the object's member list, so the object must outlive it and
    // must not be changed behind the index's back.
    ObjectBuilder(Json::object_t& obj, bool keep_repeated)
        : members_(static_cast<Json::object_t::Container&>(obj)), keep_(keep_repeated) {}

    // Gives true when the key was there already.
    bool put(std::string&& key, Json&& value) {
        // Looked up before the append, so at is the first place of an earlier equal key.
        const std::size_t at = index_.find(members_, key);
        if (at != KeyIndex::npos && !keep_) {
            members_[at].second = std::move(value);
            return true;
        }
        members_.emplace_back(std::move(key), std::move(value));
        // The repeat is left out of the index, so later lookups still give the first place.
        if (at != KeyIndex::npos) return true;
        index_.added(members_);
        return false;
    }

private:
    Json::object_t::Container& members_;
    bool keep_;
    KeyIndex index_;
};

}  // namespace

void TextReader::skip_ws() {
    while (pos_ < text_.size() && is_ws(text_[pos_])) ++pos_;
}

Error TextReader::error_at(std::size_t offset, std::string message) const {
    std::size_t line = 1;
    std::size_t column = 0;
    if (!text_.empty()) {
        if (offset >= text_.size()) offset = text_.size() - 1;
        std::size_t line_start = 0;
        for (std::size_t i = 0; i < offset; ++i) {
            if (text_[i] == '\n') {
                ++line;
                line_start = i + 1;
            }
        }
        column = offset - line_start + 1;
    }
    message += " at line " + std::to_string(line) + " column " + std::to_string(column);
    return Error{std::move(message)};
}

// Points at the last byte taken, for a value that was read in full but is refused.
Error TextReader::error(std::string message) const {
    return error_at(taken_ == 0 ? 0 : taken_ - 1, std::move(message));
}

// Points at the byte about to be read, for syntax errors.
Error TextReader::error_next(std::string message) const {
    return error_at(pos_, std::move(message));
}

// Consumes the colon that next_key left pending, then white space, so that pos_ stands on the
// first byte of a value. The flag is cleared first, so a second call does not look for another
// colon.
Status TextReader::prepare() {
    if (pending_colon_) {
        pending_colon_ = false;
        skip_ws();
        if (pos_ >= text_.size()) return std::unexpected(error_next("EOF while parsing an object"));
        if (text_[pos_] != ':') return std::unexpected(error_next("expected `:`"));
        taken_ = ++pos_;
    }
    skip_ws();
    return {};
}

// Tells the kind of the next value from its first byte and leaves that value unread, so calling it
// again gives the same answer. The rest of the value is checked when it is read.
Result<Kind> TextReader::peek() {
    if (auto s = prepare(); !s) return std::unexpected(s.error());
    if (pos_ >= text_.size()) return std::unexpected(error_next("EOF while parsing a value"));
    switch (text_[pos_]) {
        case 'n':
            return Kind::Null;
        case 't':
        case 'f':
            return Kind::Bool;
        case '"':
            return Kind::String;
        case '[':
            return Kind::Array;
        case '{':
            return Kind::Object;
        case '-':
        case '0' ... '9':
            return Kind::Number;
        default:
            return std::unexpected(error_next("expected value"));
    }
}

// Goes byte by byte so that an error names the exact place: nulx fails at the x.
Status TextReader::expect_literal(std::string_view word) {
    for (char c : word) {
        if (pos_ >= text_.size()) return std::unexpected(error_next("EOF while parsing a value"));
        if (text_[pos_] != c) return std::unexpected(error_next("expected ident"));
        taken_ = ++pos_;
    }
    return {};
}

Status TextReader::read_null() {
    if (auto k = peek(); !k) return std::unexpected(k.error());
    if (text_[pos_] != 'n') return std::unexpected(invalid_type("unit"));
    return expect_literal("null");
}

Result<bool> TextReader::read_bool() {
    auto k = peek();
    if (!k) return std::unexpected(k.error());
    // The position is still at the start of the value, which invalid_type needs, as it reads the
    // value to describe it.
    if (*k != Kind::Bool) return std::unexpected(invalid_type("a boolean"));
    const bool value = text_[pos_] == 't';
    if (auto s = expect_literal(value ? "true" : "false"); !s) return std::unexpected(s.error());
    return value;
}

// Checks the number's syntax first and converts it afterwards. With a null out it stops after the
// syntax, so a skipped number is never refused for its size. pos_ must stand on the minus or first
// digit.
Status TextReader::scan_number(Number* out) {
    const std::size_t start = pos_;
    const std::size_t n = text_.size();
    const char* s = text_.data();
    bool negative = false;
    if (pos_ < n && s[pos_] == '-') {
        negative = true;
        ++pos_;
    }
    if (pos_ >= n) return std::unexpected(error_next("EOF while parsing a value"));
    // A leading zero ends the whole part: 012 reads as 0 and leaves 12, which the next structural
    // check refuses.
    if (s[pos_] == '0') {
        ++pos_;
    } else if (is_digit(s[pos_])) {
        while (pos_ < n && is_digit(s[pos_])) ++pos_;
    } else {
        return std::unexpected(error_next("invalid number"));
    }
    const std::size_t int_end = pos_;
    bool is_float = false;
    if (pos_ < n && s[pos_] == '.') {
        is_float = true;
        ++pos_;
        if (pos_ >= n) return std::unexpected(error_next("EOF while parsing a value"));
        if (!is_digit(s[pos_])) return std::unexpected(error_next("invalid number"));
        while (pos_ < n && is_digit(s[pos_])) ++pos_;
    }
    if (pos_ < n && (s[pos_] == 'e' || s[pos_] == 'E')) {
        is_float = true;
        ++pos_;
        if (pos_ < n && (s[pos_] == '+' || s[pos_] == '-')) ++pos_;
        if (pos_ >= n) return std::unexpected(error_next("EOF while parsing a value"));
        if (!is_digit(s[pos_])) return std::unexpected(error_next("invalid number"));
        while (pos_ < n && is_digit(s[pos_])) ++pos_;
    }
    // The number ends here whatever follows it; the caller's next step checks that byte.
    taken_ = pos_;
    if (out == nullptr) return {};
    // Whole numbers stay exact where they fit: uint64 without a minus, int64 with one. One that
    // fits neither falls through to double, so 18446744073709551616 becomes a float.
    if (!is_float) {
        if (!negative) {
            std::uint64_t u;
            auto r = std::from_chars(s + start, s + int_end, u);
            if (r.ec == std::errc()) {
                out->type = Number::Type::U64;
                out->u = u;
                return {};
            }
        } else {
            std::int64_t i;
            auto r = std::from_chars(s + start, s + int_end, i);
            if (r.ec == std::errc()) {
                // "-0" is written back as 0, so it must read as the 0 that text reads as.
                out->type = i < 0 ? Number::Type::I64 : Number::Type::U64;
                out->i = i < 0 ? i : 0;
                out->u = 0;
                return {};
            }
        }
    }
    double d = 0.0;
    auto r = std::from_chars(s + start, s + pos_, d);
    if (r.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; only a magnitude too large is refused.
        int exponent = 0;
        std::size_t e = start;
        while (e < pos_ && s[e] != 'e' && s[e] != 'E') ++e;
        if (e < pos_) {
            const char* p = s + e + 1;
            // from_chars takes no leading plus.
            if (*p == '+') ++p;
            // An exponent beyond int still tells its sign.
            auto er = std::from_chars(p, s + pos_, exponent);
            if (er.ec == std::errc::result_out_of_range) exponent = *p == '-' ? -100000 : 100000;
        }
        std::size_t first = start + (negative ? 1 : 0);
        std::size_t lead = 0;  // whole digits before the point, leading zeros aside
        bool seen = false;
        for (std::size_t i = first; i < pos_ && is_digit(s[i]); ++i) {
            if (s[i] != '0') seen = true;
            if (seen) ++lead;
        }
        // Adds the count of whole digits to the exponent to tell too large from too small. 1e400
        // gives 1 + 400 and is refused; 1e-400 gives 1 - 400 and reads as zero, keeping its sign.
        if (static_cast<long>(lead) + exponent > 0) {
            taken_ = pos_;
            return std::unexpected(error("number out of range"));
        }
        d = negative ? -0.0 : 0.0;
    }
    out->type = Number::Type::F64;
    out->f = d;
    return {};
}

Result<Number> TextReader::read_number() {
    auto k = peek();
    if (!k) return std::unexpected(k.error());
    if (*k != Kind::Number) return std::unexpected(invalid_type("a number"));
    Number n;
    if (auto s = scan_number(&n); !s) return std::unexpected(s.error());
    return n;
}

// Reads four hex digits from pos_ and leaves pos_ after them: 00e9 gives 0xE9. On failure pos_
// stays at the bad digit, which is where the error points.
Status TextReader::read_hex4(unsigned& out) {
    out = 0;
    for (int k = 0; k < 4; ++k) {
        if (pos_ >= text_.size()) return std::unexpected(error_next("EOF while parsing a string"));
        const char c = text_[pos_];
        unsigned v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            return std::unexpected(error_next("invalid escape"));
        out = out * 16 + v;
        taken_ = ++pos_;
    }
    return {};
}

// Reads a string literal at pos_ (which holds the quote); out may be null to only check it.
Status TextReader::scan_string(std::string* out) {
    // Unsigned bytes are needed for the range tests: where char is signed, bytes from 0x80 up
    // would be negative and pass for control characters.
    const auto* s = reinterpret_cast<const unsigned char*>(text_.data());
    std::size_t p = pos_ + 1;
    // run marks the first byte not yet copied to out. Plain bytes are copied in one piece when an
    // escape or the closing quote is reached, and only then.
    std::size_t run = p;
    const std::size_t n = text_.size();
    for (;;) {
        while (p < n && s[p] >= 0x20 && s[p] != '"' && s[p] != '\\' && s[p] < 0x80) ++p;
        if (p >= n) {
            pos_ = taken_ = n;
            return std::unexpected(error_next("EOF while parsing a string"));
        }
        const unsigned c = s[p];
        if (c == '"') {
            if (out) out->append(text_.data() + run, p - run);
            pos_ = p + 1;
            taken_ = pos_;
            return {};
        }
        if (c >= 0x80) {
            const Utf8Step step = utf8_step(text_, p);
            if (step.kind != Utf8Step::Kind::Complete) {
                pos_ = p;
                return std::unexpected(error_next("invalid unicode code point"));
            }
            // A complete sequence stays in the current run and is copied with it.
            p += step.length;
            continue;
        }
        if (c < 0x20) {
            pos_ = p;
            return std::unexpected(
                error_next("control character (\\u0000-\\u001F) found while parsing a string"));
        }
        // A backslash escape.
        if (out) out->append(text_.data() + run, p - run);
        ++p;
        if (p >= n) {
            pos_ = taken_ = n;
            return std::unexpected(error_next("EOF while parsing a string"));
        }
        const char e = static_cast<char>(s[p]);
        // Stays 0 for the u escape alone, which sends it on to the hex code below.
        char plain = 0;
        switch (e) {
            case '"':
                plain = '"';
                break;
            case '\\':
                plain = '\\';
                break;
            case '/':
                plain = '/';
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u':
                break;
            default:
                pos_ = p;
                return std::unexpected(error_next("invalid escape"));
        }
        if (plain != 0) {
            if (out) *out += plain;
            ++p;
            run = p;
            continue;
        }
        // read_hex4 works on pos_, so the local position is handed over here and taken back once
        // the escape is done.
        pos_ = p + 1;
        unsigned cp;
        if (auto st = read_hex4(cp); !st) return st;
        // A low surrogate can only be the second half of a pair, so it is refused as the first.
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return std::unexpected(error("lone leading surrogate in hex escape"));
        }
        // A high surrogate needs a second u escape directly after it.
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (pos_ + 1 >= n || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') {
                return std::unexpected(error_next("unexpected end of hex escape"));
            }
            pos_ += 2;
            unsigned low;
            if (auto st = read_hex4(low); !st) return st;
            if (low < 0xDC00 || low > 0xDFFF) {
                return std::unexpected(error("lone leading surrogate in hex escape"));
            }
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200, which is
            // 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        if (out) append_utf8(*out, cp);
        p = pos_;
        run = p;
    }
}

// scan_string appends, so out is emptied first. After an error out may hold the part read so far.
Status TextReader::read_string(std::string& out) {
    auto k = peek();
    if (!k) return std::unexpected(k.error());
    if (*k != Kind::String) return std::unexpected(invalid_type("a string"));
    out.clear();
    return scan_string(&out);
}

Status TextReader::begin_object() {
    auto k = peek();
    if (!k) return std::unexpected(k.error());
    if (*k != Kind::Object) return std::unexpected(invalid_type("a map"));
    // Checked before the brace is taken, so a refused object leaves depth_ and frames_ as they
    // were. Arrays count towards the same limit.
    if (depth_ + 1 > max_depth) return std::unexpected(error_next("recursion limit exceeded"));
    ++depth_;
    taken_ = ++pos_;
    // A small o means no member yet; next_key turns it into a capital O, after which a comma must
    // come before the next key.
    frames_.push_back('o');
    return {};
}

// Moves to the next key, or closes the object and gives an empty optional. It must follow
// begin_object, since it works on the innermost frame. The view points into key_, which the next
// call overwrites, also one for a nested object, so copy the key to keep it longer.
Result<std::optional<std::string_view>> TextReader::next_key() {
    if (pending_colon_) {
        // The caller left the previous member's value unread.
        if (auto s = skip(); !s) return std::unexpected(s.error());
    }
    skip_ws();
    // Taken after the skip above, which keeps its own stack and leaves frames_ alone. The
    // reference is dead once the frame is popped.
    char& frame = frames_.back();
    if (pos_ >= text_.size()) return std::unexpected(error_next("EOF while parsing an object"));
    char c = text_[pos_];
    if (c == '}') {
        taken_ = ++pos_;
        frames_.pop_back();
        --depth_;
        return std::optional<std::string_view>();
    }
    if (frame == 'O') {
        if (c != ',') return std::unexpected(error_next("expected `,` or `}`"));
        taken_ = ++pos_;
        skip_ws();
        if (pos_ >= text_.size()) return std::unexpected(error_next("EOF while parsing a value"));
        c = text_[pos_];
        // After a comma a key must follow, so a closing brace is an error here although it was
        // fine above.
        if (c == '}') return std::unexpected(error_next("trailing comma"));
    }
    if (c != '"') return std::unexpected(error_next("key must be a string"));
    frame = 'O';
    key_.clear();
    if (auto s = scan_string(&key_); !s) return std::unexpected(s.error());
    // The colon is left for the value read, so a caller may ignore the value and simply ask for
    // the next key.
    pending_colon_ = true;
    return std::optional<std::string_view>(key_);
}

Status TextReader::begin_array() {
    auto k = peek();
    if (!k) return std::unexpected(k.error());
    if (*k != Kind::Array) return std::unexpected(invalid_type("a sequence"));
    if (depth_ + 1 > max_depth) return std::unexpected(error_next("recursion limit exceeded"));
    ++depth_;
    taken_ = ++pos_;
    frames_.push_back('a');
    return {};
}

// Gives true with pos_ before an element, or closes the array and gives false. Unlike next_key it
// does not pass over an unread value: the caller must read or skip each element, or the next call
// finds its bytes where a comma should be.
Result<bool> TextReader::next_element() {
    skip_ws();
    char& frame = frames_.back();
    if (pos_ >= text_.size()) return std::unexpected(error_next("EOF while parsing a list"));
    const char c = text_[pos_];
    if (c == ']') {
        taken_ = ++pos_;
        frames_.pop_back();
        --depth_;
        return false;
    }
    if (frame == 'A') {
        if (c != ',') return std::unexpected(error_next("expected `,` or `]`"));
        taken_ = ++pos_;
        skip_ws();
        // If the text ends after the comma this still gives true, and the read that follows
        // reports the end.
        if (pos_ < text_.size() && text_[pos_] == ']')
            return std::unexpected(error_next("trailing comma"));
    }
    frame = 'A';
    return true;
}

// Skips one value without counting its nesting: an explicit stack, so any depth is fine.
Status TextReader::skip() {
    // Also consumes a pending colon, which is how next_key passes over an ignored member.
    if (auto s = prepare(); !s) return s;
    // Holds one letter per container still open, a for an array and o for an object. depth_ and
    // frames_ are not touched, so the surrounding container carries on unchanged.
    std::vector<char> stack;
    const std::size_t n = text_.size();
    for (;;) {
        // A value starts here.
        skip_ws();
        if (pos_ >= n) return std::unexpected(error_next("EOF while parsing a value"));
        const char c = text_[pos_];
        bool opened = false;
        switch (c) {
            case 'n':
                if (auto s = expect_literal("null"); !s) return s;
                break;
            case 't':
                if (auto s = expect_literal("true"); !s) return s;
                break;
            case 'f':
                if (auto s = expect_literal("false"); !s) return s;
                break;
            case '"':
                // Escapes and UTF-8 are checked in skipped strings too; just the copying is left
                // out.
                if (auto s = scan_string(nullptr); !s) return s;
                break;
            case '-':
            case '0' ... '9':
                if (auto s = scan_number(nullptr); !s) return s;
                break;
            case '[':
                taken_ = ++pos_;
                skip_ws();
                // An empty container is a finished value and never goes on the stack.
                if (pos_ < n && text_[pos_] == ']') {
                    taken_ = ++pos_;
                } else {
                    stack.push_back('a');
                    opened = true;
                }
                break;
            case '{':
                taken_ = ++pos_;
                skip_ws();
                if (pos_ < n && text_[pos_] == '}') {
                    taken_ = ++pos_;
                } else {
                    if (pos_ >= n)
                        return std::unexpected(error_next("EOF while parsing an object"));
                    if (text_[pos_] != '"')
                        return std::unexpected(error_next("key must be a string"));
                    // The first key and its colon are taken here, so the outer loop can start
                    // straight on the value.
                    if (auto s = scan_string(nullptr); !s) return s;
                    skip_ws();
                    if (pos_ >= n)
                        return std::unexpected(error_next("EOF while parsing an object"));
                    if (text_[pos_] != ':') return std::unexpected(error_next("expected `:`"));
                    taken_ = ++pos_;
                    stack.push_back('o');
                    opened = true;
                }
                break;
            default:
                return std::unexpected(error_next("expected value"));
        }
        // The container has a first value to read, so nothing can be closed yet.
        if (opened) continue;
        // After a value: close containers or move to the next member.
        for (;;) {
            // With [[1],2], the bracket after 1 pops the inner array and stays in this loop, the
            // comma leaves it to read 2, and the last bracket empties the stack, which ends the
            // skip.
            if (stack.empty()) return {};
            skip_ws();
            if (stack.back() == 'a') {
                if (pos_ >= n) return std::unexpected(error_next("EOF while parsing a list"));
                if (text_[pos_] == ']') {
                    taken_ = ++pos_;
                    stack.pop_back();
                    continue;
                }
                if (text_[pos_] != ',') return std::unexpected(error_next("expected `,` or `]`"));
                taken_ = ++pos_;
                skip_ws();
                if (pos_ < n && text_[pos_] == ']')
                    return std::unexpected(error_next("trailing comma"));
                // Leaves the inner loop with pos_ before the next element.
                break;
            }
            if (pos_ >= n) return std::unexpected(error_next("EOF while parsing an object"));
            if (text_[pos_] == '}') {
                taken_ = ++pos_;
                stack.pop_back();
                continue;
            }
            if (text_[pos_] != ',') return std::unexpected(error_next("expected `,` or `}`"));
            taken_ = ++pos_;
            skip_ws();
            if (pos_ >= n) return std::unexpected(error_next("EOF while parsing a value"));
            if (text_[pos_] == '}') return std::unexpected(error_next("trailing comma"));
            if (text_[pos_] != '"') return std::unexpected(error_next("key must be a string"));
            if (auto s = scan_string(nullptr); !s) return s;
            skip_ws();
            if (pos_ >= n) return std::unexpected(error_next("EOF while parsing an object"));
            if (text_[pos_] != ':') return std::unexpected(error_next("expected `:`"));
            taken_ = ++pos_;
            break;
        }
    }
}

// Reads one value of whatever kind into out, calling itself for nested values. begin_array and
// begin_object refuse nesting beyond max_depth, which bounds this recursion. After an error out
// may hold a partly built value.
Status TextReader::read_json_into(Json& out) {
    auto k = peek();
    if (!k) return std::unexpected(k.error());
    switch (*k) {
        case Kind::Null:
            out = nullptr;
            return expect_literal("null");
        case Kind::Bool: {
            auto b = read_bool();
            if (!b) return std::unexpected(b.error());
            out = *b;
            return {};
        }
        case Kind::Number: {
            Number num;
            if (auto s = scan_number(&num); !s) return s;
            switch (num.type) {
                case Number::Type::U64:
                    out = num.u;
                    break;
                case Number::Type::I64:
                    out = num.i;
                    break;
                case Number::Type::F64:
                    out = num.f;
                    break;
            }
            return {};
        }
        case Kind::String: {
            std::string text;
            if (auto s = scan_string(&text); !s) return s;
            out = std::move(text);
            return {};
        }
        case Kind::Array: {
            if (auto s = begin_array(); !s) return s;
            out = Json::array();
            auto& arr = out.get_ref<Json::array_t&>();
            for (;;) {
                auto more = next_element();
                if (!more) return std::unexpected(more.error());
                if (!*more) return {};
                // The element is added empty and filled in place, so a nested array needs no move
                // afterwards.
                arr.emplace_back();
                if (auto s = read_json_into(arr.back()); !s) return s;
            }
        }
        case Kind::Object: {
            if (auto s = begin_object(); !s) return s;
            out = Json::object();
            ObjectBuilder builder(out.get_ref<Json::object_t&>(), keep_repeated_);
            for (;;) {
                auto key = next_key();
                if (!key) return std::unexpected(key.error());
                if (!*key) return {};
                // The key is copied now, because reading a nested object reuses key_ for its own
                // keys.
                std::string name(**key);
                Json value;
                if (auto s = read_json_into(value); !s) return s;
                // Set for a repeat at whatever depth, and kept until read_buffered clears it.
                if (builder.put(std::move(name), std::move(value))) saw_repeated_ = true;
            }
        }
    }
    return {};
}

Result<Json> TextReader::read_json() {
    Json out;
    if (auto s = read_json_into(out); !s) return std::unexpected(s.error());
    return out;
}

// Reads a value with repeated keys kept as separate members and tells through repeated whether
// there were such keys.
Result<Json> TextReader::read_buffered(bool& repeated) {
    keep_repeated_ = true;
    saw_repeated_ = false;
    Json out;
    auto s = read_json_into(out);
    // Put back before the error is looked at, so a failed read does not leave later reads keeping
    // repeats.
    keep_repeated_ = false;
    repeated = saw_repeated_;
    if (!s) return std::unexpected(s.error());
    return out;
}

Error TextReader::invalid_type(std::string_view expected) {
    auto k = peek();
    if (!k) return k.error();
    std::string found;
    switch (*k) {
        case Kind::Null:
            if (auto s = expect_literal("null"); !s) return s.error();
            found = "null";
            break;
        case Kind::Bool: {
            const bool value = text_[pos_] == 't';
            if (auto s = expect_literal(value ? "true" : "false"); !s) return s.error();
            found = value ? "boolean `true`" : "boolean `false`";
            break;
        }
        case Kind::Number: {
            Number num;
            if (auto s = scan_number(&num); !s) return s.error();
            found = describe_number(num);
            break;
        }
        case Kind::String: {
            std::string text;
            if (auto s = scan_string(&text); !s) return s.error();
            found = describe_string(text);
            break;
        }
        case Kind::Array:
            // Containers are not read, so the error points at the opening bracket.
            return error_next("invalid type: sequence, expected " + std::string(expected));
        case Kind::Object:
            return error_next("invalid type: map, expected " + std::string(expected));
    }
    return error("invalid type: " + found + ", expected " + std::string(expected));
}

// Call after the last value: it accepts trailing white space and nothing else, and also refuses to
// end while a key still waits for its value.
Status TextReader::finish() {
    if (pending_colon_) return std::unexpected(error_next("expected value"));
    skip_ws();
    if (pos_ < text_.size()) return std::unexpected(error_next("trailing characters"));
    return {};
}

Result<Json> parse(std::string_view text) {
    TextReader reader(text);
    Json out;
    if (auto s = reader.read_json_into(out); !s) return std::unexpected(s.error());
    // Without this step a text such as 1 2 would pass as the number 1.
    if (auto s = reader.finish(); !s) return std::unexpected(s.error());
    return out;
}

}  // namespace tavelin::core::json
