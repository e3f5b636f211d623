#include "requests.h"

#include <charconv>
#include <set>
#include "fill.h"

#include "utf8.h"

namespace tavelin::writer {
namespace {

struct ParseError {
    std::string problem;
    std::size_t offset;
};

// A small strict reader: enough JSON for the request array, with every other value checked
// and skipped so that unknown keys may hold anything valid.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::vector<Request> read_all() {
        skip_space();
        if (peek() != '[') fail("the input must be one JSON array of requests");
        ++pos_;
        std::vector<Request> requests;
        skip_space();
        if (peek() == ']') {
            ++pos_;
        } else {
            for (;;) {
                requests.push_back(read_request());
                skip_space();
                if (peek() == ',') {
                    ++pos_;
                    continue;
                }
                if (peek() == ']') {
                    ++pos_;
                    break;
                }
                fail("expected \",\" or \"]\" after a request");
            }
        }
        skip_space();
        if (pos_ != text_.size()) fail("unexpected text after the array");
        return requests;
    }

private:
    static constexpr int max_depth = 256;

    [[noreturn]] void fail(std::string problem) { fail_at(std::move(problem), pos_); }
    [[noreturn]] static void fail_at(std::string problem, std::size_t offset) {
        throw ParseError{std::move(problem), offset};
    }

    int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }

    void skip_space() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
            ++pos_;
        }
    }

    Request read_request() {
        skip_space();
        const std::size_t start = pos_;
        if (peek() != '{') fail("a request must be a JSON object");
        ++pos_;
        Request request;
        bool has_user = false;
        read_members([&](const std::string& key, std::size_t value_at) {
            if (key == "system") {
                request.system = read_text_value(key);
            } else if (key == "user") {
                request.user = read_text_value(key);
                has_user = true;
            } else if (key == "max_tokens") {
                request.max_tokens = read_unsigned(key, UINT64_MAX, value_at);
            } else if (key == "seed") {
                request.seed = static_cast<std::uint32_t>(read_unsigned(key, UINT32_MAX, value_at));
            } else {
                skip_value(1);
            }
        });
        if (!has_user) fail_at("a request has no \"user\"", start);
        return request;
    }

    // Reads the members of an object whose "{" was consumed, calling on_member with the key
    // and the offset of its value, which on_member must consume.
    template <class OnMember>
    void read_members(OnMember&& on_member) {
        std::set<std::string> seen;
        skip_space();
        if (peek() == '}') {
            ++pos_;
            return;
        }
        for (;;) {
            skip_space();
            const std::size_t key_at = pos_;
            if (peek() != '"') fail("expected a key in quotes");
            std::string key = read_string();
            if (!seen.insert(key).second)
                fail_at(fill("the key \"{}\" is given twice", key), key_at);
            skip_space();
            if (peek() != ':') fail("expected \":\" after a key");
            ++pos_;
            skip_space();
            on_member(key, pos_);
            skip_space();
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            if (peek() == '}') {
                ++pos_;
                return;
            }
            fail("expected \",\" or \"}\" in an object");
        }
    }

    std::string read_text_value(const std::string& key) {
        if (peek() != '"') fail(fill("\"{}\" must be a text, not {}", key, kind_here()));
        return read_string();
    }

    std::uint64_t read_unsigned(const std::string& key, std::uint64_t max, std::size_t at) {
        const int c = peek();
        if (c != '-' && (c < '0' || c > '9'))
            fail(fill("\"{}\" must be a whole number, not {}", key, kind_here()));
        const std::string_view number = read_number();
        if (number.find_first_of("-.eE") != std::string_view::npos)
            fail_at(fill("\"{}\" must be a whole number from 0 up, not {}", key, number), at);
        std::uint64_t value = 0;
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (ec != std::errc() || end != number.data() + number.size() || value > max)
            fail_at(fill("\"{}\" must be at most {}, not {}", key, max, number), at);
        return value;
    }

    std::string kind_here() const {
        switch (peek()) {
            case '"':
                return "a text";
            case '{':
                return "an object";
            case '[':
                return "an array";
            case 't':
            case 'f':
                return "true or false";
            case 'n':
                return "null";
            case -1:
                return "the end of the input";
            default:
                return (peek() == '-' || (peek() >= '0' && peek() <= '9')) ? "a number" : "this";
        }
    }

    void skip_value(int depth) {
        if (depth > max_depth) fail("the values are nested too deeply");
        switch (peek()) {
            case '"':
                read_string();
                return;
            case '{':
                ++pos_;
                read_members([&](const std::string&, std::size_t) { skip_value(depth + 1); });
                return;
            case '[':
                ++pos_;
                skip_space();
                if (peek() == ']') {
                    ++pos_;
                    return;
                }
                for (;;) {
                    skip_space();
                    skip_value(depth + 1);
                    skip_space();
                    if (peek() == ',') {
                        ++pos_;
                        continue;
                    }
                    if (peek() == ']') {
                        ++pos_;
                        return;
                    }
                    fail("expected \",\" or \"]\" in an array");
                }
            case 't':
                return read_word("true");
            case 'f':
                return read_word("false");
            case 'n':
                return read_word("null");
            default:
                if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
                    read_number();
                    return;
                }
                fail("expected a JSON value");
        }
    }

    void read_word(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) fail("expected a JSON value");
        pos_ += word.size();
    }

    std::string_view read_number() {
        const std::size_t start = pos_;
        auto digits = [&] {
            const std::size_t from = pos_;
            while (peek() >= '0' && peek() <= '9') ++pos_;
            return pos_ - from;
        };
        if (peek() == '-') ++pos_;
        if (peek() == '0') {
            ++pos_;
        } else if (digits() == 0) {
            fail("expected a digit");
        }
        if (peek() == '.') {
            ++pos_;
            if (digits() == 0) fail("expected a digit after \".\"");
        }
        if (peek() == 'e' || peek() == 'E') {
            ++pos_;
            if (peek() == '+' || peek() == '-') ++pos_;
            if (digits() == 0) fail("expected a digit in the exponent");
        }
        return text_.substr(start, pos_ - start);
    }

    unsigned read_hex4() {
        unsigned value = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = peek();
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                fail("expected four hex digits after \"\\u\"");
            value = value * 16 + digit;
            ++pos_;
        }
        return value;
    }

    std::string read_string() {
        ++pos_;  // the opening quote
        std::string out;
        for (;;) {
            const int c = peek();
            if (c == -1) fail("a text is not closed");
            if (c == '"') {
                ++pos_;
                return out;
            }
            if (c < 0x20) fail("a control character must be escaped inside a text");
            if (c != '\\') {
                out.push_back(static_cast<char>(c));
                ++pos_;
                continue;
            }
            const std::size_t escape_at = pos_;
            ++pos_;
            const int e = peek();
            ++pos_;
            switch (e) {
                case '"':
                    out.push_back('"');
                    break;
                case '\\':
                    out.push_back('\\');
                    break;
                case '/':
                    out.push_back('/');
                    break;
                case 'b':
                    out.push_back('\b');
                    break;
                case 'f':
                    out.push_back('\f');
                    break;
                case 'n':
                    out.push_back('\n');
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                case 'u': {
                    char32_t cp = read_hex4();
                    if (cp >= 0xDC00 && cp <= 0xDFFF) fail_at("a lone low surrogate", escape_at);
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (text_.substr(pos_, 2) != "\\u")
                            fail_at("a lone high surrogate", escape_at);
                        pos_ += 2;
                        const char32_t low = read_hex4();
                        if (low < 0xDC00 || low > 0xDFFF)
                            fail_at("a lone high surrogate", escape_at);
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    append_utf8(out, cp);
                    break;
                }
                default:
                    fail_at("an unknown escape in a text", escape_at);
            }
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

core::Result<std::vector<Request>> parse_requests(std::string_view text) {
    try {
        return Reader(text).read_all();
    } catch (const ParseError& e) {
        const TextPosition at = text_position(text, e.offset);
        return core::fail(
            fill("bad requests: {} at line {}, column {}", e.problem, at.line, at.column));
    }
}

}  // namespace tavelin::writer
