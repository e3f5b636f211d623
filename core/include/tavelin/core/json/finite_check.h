#pragma once
// A float field that is not finite is written as null, and null is refused when the field is
// read back: one bad value would make a saved document unreadable. Savers check first.
#include <string>
#include <vector>

#include "tavelin/core/json/codec.h"
#include "tavelin/core/json/path_sink.h"

namespace tavelin::core::json {

// A sink that writes nothing and remembers where the first non-finite float field was.
class FiniteCheck final : public PathSink {
public:
    void f64_field(double value) override;

    // Empty when every float field was finite, else the path of the first one (a.b.3.c).
    const std::string& first_bad() const { return first_bad_; }
    bool ok() const { return !found_; }

private:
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
