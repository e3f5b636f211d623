#pragma once
// Writing JSON: a Sink receives one value at a time (records write themselves into it), and
// two sinks exist: TextWriter lays the text out pretty or compact, ValueWriter builds a Json.
// Writing never fails: a float that is not finite becomes null and invalid UTF-8 in a text
// becomes U+FFFD, so the output is always text the reader accepts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/value.h"

namespace tavelin::core::json {

enum class Layout { Pretty, Compact };

class Sink {
public:
    virtual ~Sink() = default;
    virtual void null() = 0;
    virtual void boolean(bool value) = 0;
    virtual void u64(std::uint64_t value) = 0;
    virtual void i64(std::int64_t value) = 0;
    virtual void f64(double value) = 0;
    virtual void string(std::string_view text) = 0;
    virtual void begin_object() = 0;
    // The key of the next member; the member's value follows as the next call.
    virtual void key(std::string_view key) = 0;
    virtual void end_object() = 0;
    virtual void begin_array() = 0;
    virtual void end_array() = 0;
    virtual void value(const Json& value);
    // A float of a typed field: such a field refuses null on reading, so a sink that checks
    // documents before they are saved can notice it. Plain sinks write it as f64.
    virtual void f64_field(double value) { f64(value); }
};

class TextWriter final : public Sink {
public:
    explicit TextWriter(Layout layout = Layout::Pretty) : layout_(layout) {}

    void null() override;
    void boolean(bool value) override;
    void u64(std::uint64_t value) override;
    void i64(std::int64_t value) override;
    void f64(double value) override;
    void string(std::string_view text) override;
    void begin_object() override;
    void key(std::string_view key) override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;
    void value(const Json& value) override;

    const std::string& text() const { return out_; }
    std::string take() { return std::move(out_); }
    void reserve(std::size_t bytes) { out_.reserve(bytes); }

private:
    void before_value();
    void newline_indent(std::size_t level);
    void write_json(const Json& value);

    Layout layout_;
    std::string out_;
    // Members written so far at each open level; the top of the stack is the innermost.
    std::vector<std::size_t> counts_;
    bool after_key_ = false;
};

// Builds the Json value that the same calls would write as text.
class ValueWriter final : public Sink {
public:
    void null() override;
    void boolean(bool value) override;
    void u64(std::uint64_t value) override;
    void i64(std::int64_t value) override;
    void f64(double value) override;
    void string(std::string_view text) override;
    void begin_object() override;
    void key(std::string_view key) override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;
    void value(const Json& value) override;

    Json take() { return std::move(root_); }

private:
    void put(Json value);
    Json root_;
    std::vector<Json*> stack_;
    std::string key_;
};

// The text of a float by the file rules: shortest exact digits, plain notation for decimal
// exponents -5..15 with ".0" on whole values, otherwise d[.ddd]e±x; non-finite gives "null".
std::string format_f64(double value);
void append_f64(std::string& out, double value);

// A JSON string literal of the text, escaped by the file rules.
void append_quoted(std::string& out, std::string_view text);

std::string write(const Json& value, Layout layout = Layout::Pretty);

bool is_valid_utf8(std::string_view text);
// The text with every byte that is not part of a valid UTF-8 sequence replaced by U+FFFD.
std::string repair_utf8(std::string_view text);

}  // namespace tavelin::core::json
