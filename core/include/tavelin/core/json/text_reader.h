#pragma once
// The strict pull reader over JSON text: one pass over the bytes, no tree unless asked for
// one (read_json). Only space, tab, line feed and carriage return are white space; no byte
// order mark, comments or trailing commas; strings must be valid UTF-8. Containers opened
// through it may nest 127 deep; values skipped with skip() are not counted.
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/source.h"

namespace tavelin::core::json {

class TextReader final : public Source {
public:
    explicit TextReader(std::string_view text) : text_(text) {}

    Origin origin() const override { return Origin::Text; }
    Result<Kind> peek() override;
    Status read_null() override;
    Result<bool> read_bool() override;
    Result<Number> read_number() override;
    Status read_string(std::string& out) override;
    Status begin_object() override;
    Result<std::optional<std::string_view>> next_key() override;
    Status begin_array() override;
    Result<bool> next_element() override;
    Status skip() override;
    Result<Json> read_json() override;
    Result<Json> read_buffered(bool& repeated) override;
    std::optional<std::size_t> container_size() const override { return std::nullopt; }
    Error error(std::string message) const override;
    Error error_next(std::string message) const override;
    Error invalid_type(std::string_view expected) override;

    Status read_json_into(Json& out);
    // After the top-level value: only white space may follow.
    Status finish();

    static constexpr int max_depth = 127;

private:
    Status prepare();
    void skip_ws();
    Error error_at(std::size_t offset, std::string message) const;
    Status expect_literal(std::string_view word);
    Status scan_string(std::string* out);
    Status scan_number(Number* out);
    Status read_hex4(unsigned& out);

    std::string_view text_;
    std::size_t pos_ = 0;
    // One past the last byte taken; errors of meaning point at the byte before it.
    std::size_t taken_ = 0;
    bool pending_colon_ = false;
    int depth_ = 0;
    bool keep_repeated_ = false;
    bool saw_repeated_ = false;
    // Per open container: 'o' or 'a', upper case once it holds a member.
    std::vector<char> frames_;
    std::string key_;
};

// A whole JSON text as a Json value: strict, positions in the messages.
Result<Json> parse(std::string_view text);

}  // namespace tavelin::core::json
