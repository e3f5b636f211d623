#pragma once
// The pretty text of a record that is saved as a whole file. The writer turns text that is not
// UTF-8 into U+FFFD, which would read back as another value: such a record is not written at
// all, so the caller keeps the old file.
#include <string>
#include <string_view>

#include "tavelin/core/json/record.h"
#include "tavelin/core/result.h"

namespace tavelin::core {

// A sink that writes nothing and remembers the first text or key that is not valid UTF-8.
class Utf8Check final : public json::Sink {
public:
    void null() override { done_value(); }
    void boolean(bool) override { done_value(); }
    void u64(std::uint64_t) override { done_value(); }
    void i64(std::int64_t) override { done_value(); }
    void f64(double) override { done_value(); }
    void string(std::string_view text) override;
    void begin_object() override;
    void key(std::string_view key) override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;
    void value(const Json& value) override;

    bool ok() const { return !found_; }
    // Where the first bad text was: the key path (a.b.3.c), empty for the whole value.
    const std::string& first_bad() const { return first_bad_; }

private:
    void found();
    void done_value();

    struct Level {
        bool array;
        std::size_t index;
        std::string key;
    };
    std::vector<Level> levels_;
    bool found_ = false;
    std::string first_bad_;
};

// The message names the place of the bad text.
std::string not_utf8_message(std::string_view where);

template <class T>
Result<std::string> file_text(const T& record) {
    Utf8Check check;
    json::Codec<T>::write(check, record);
    if (!check.ok()) return fail(not_utf8_message(check.first_bad()));
    return json::to_text(record, json::Layout::Pretty);
}

}  // namespace tavelin::core
