#pragma once
// The pretty text of a record that is saved as a whole file. The writer turns text that is not
// UTF-8 into U+FFFD, which would read back as another value: such a record is not written at
// all, so the caller keeps the old file.
#include <string>
#include <string_view>

#include "tavelin/core/json/path_sink.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/result.h"

namespace tavelin::core {

// A sink that writes nothing and remembers the first text or key that is not valid UTF-8.
class Utf8Check final : public json::PathSink {
public:
    void string(std::string_view text) override;
    void key(std::string_view key) override;
    void value(const Json& value) override;

    bool ok() const { return !found_; }
    // Where the first bad text was: the key path (a.b.3.c), empty for the whole value.
    const std::string& first_bad() const { return first_bad_; }

private:
    void found();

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
