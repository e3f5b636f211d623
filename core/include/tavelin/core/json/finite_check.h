#pragma once
// A float field that is not finite is written as null, and null is refused when the field is
// read back: one bad value would make a saved document unreadable. Savers check first.
#include <string>
#include <vector>

#include "tavelin/core/json/codec.h"

namespace tavelin::core::json {

// A sink that writes nothing and remembers where the first non-finite float field was.
class FiniteCheck final : public Sink {
public:
    void null() override { done_value(); }
    void boolean(bool) override { done_value(); }
    void u64(std::uint64_t) override { done_value(); }
    void i64(std::int64_t) override { done_value(); }
    void f64(double) override { done_value(); }
    void string(std::string_view) override { done_value(); }
    void begin_object() override;
    void key(std::string_view key) override;
    void end_object() override;
    void begin_array() override;
    void end_array() override;
    // Json values may hold null anywhere, so their floats need no check.
    void value(const Json&) override { done_value(); }
    void f64_field(double value) override;

    // Empty when every float field was finite, else the path of the first one (a.b.3.c).
    const std::string& first_bad() const { return first_bad_; }
    bool ok() const { return !found_; }

private:
    void done_value();
    std::string path() const;

    struct Level {
        bool array;
        std::size_t index;
        std::string key;
    };
    std::vector<Level> levels_;
    bool found_ = false;
    std::string first_bad_;
};

template <class T>
Status check_finite(const T& value) {
    FiniteCheck check;
    Codec<T>::write(check, value);
    if (check.ok()) return {};
    return fail("The number at " + check.first_bad() +
                " is not a finite number, so the document could not be read back.");
}

}  // namespace tavelin::core::json
