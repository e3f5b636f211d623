#pragma once
// Where a record reads from. One interface over three inputs so that one record description
// serves them all: JSON text (TextReader, a strict pull reader), a Json value (ValueSource),
// and a buffered value (a ValueSource over the buffered copy of a tagged object, which also
// takes {} where an enumeration object wants null).
//
// The calls follow the document: peek() tells what comes next, a read_* call takes it.
// Objects: begin_object(), then next_key() until it gives no key, reading each member's
// value in between. Arrays: begin_array(), then next_element() until false.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tavelin/core/json/value.h"
#include "tavelin/core/result.h"

namespace tavelin::core::json {

using Status = Result<void>;

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Number {
    enum class Type { U64, I64, F64 } type = Type::U64;
    std::uint64_t u = 0;  // Type::U64
    std::int64_t i = 0;   // Type::I64: always negative
    double f = 0.0;       // Type::F64
    double as_double() const;
};

enum class Origin { Text, Value, Buffered };

class Source {
public:
    virtual ~Source() = default;

    virtual Origin origin() const = 0;
    // The kind of the next value, without taking it.
    virtual Result<Kind> peek() = 0;
    virtual Status read_null() = 0;
    virtual Result<bool> read_bool() = 0;
    virtual Result<Number> read_number() = 0;
    virtual Status read_string(std::string& out) = 0;
    // Opening a container takes one level of the nesting budget; closing gives it back.
    virtual Status begin_object() = 0;
    // The next member's key (valid until the next call), or none when the object closed.
    virtual Result<std::optional<std::string_view>> next_key() = 0;
    virtual Status begin_array() = 0;
    virtual Result<bool> next_element() = 0;
    // Takes the next value without keeping it; its nesting is not counted.
    virtual Status skip() = 0;
    virtual Result<Json> read_json() = 0;
    // A value to be read again as a buffered value: from text, an object keeps a repeated key
    // twice so that the record reading it can refuse a repeated field; `repeated` tells
    // whether that happened anywhere in it.
    virtual Result<Json> read_buffered(bool& repeated) {
        repeated = false;
        return read_json();
    }
    // Members or elements of the container just begun, where the input knows it (values,
    // not text).
    virtual std::optional<std::size_t> container_size() const = 0;

    // An error at the last byte read: text adds " at line L column C".
    virtual Error error(std::string message) const = 0;
    // An error at the byte about to be read (a byte that is refused).
    virtual Error error_next(std::string message) const = 0;
    // "invalid type: <what comes next>, expected <expected>"; takes the offending value.
    virtual Error invalid_type(std::string_view expected) = 0;
};

// The found-value texts of the messages: "null", "integer `3`", "string \"x\"", "map", ...
std::string describe_number(const Number& n);
std::string describe_string(std::string_view text);
std::string describe_json(const Json& value);

// Message builders shared by every reader.
std::string missing_field(std::string_view key);
std::string duplicate_field(std::string_view key);
std::string invalid_length(std::size_t count, std::string_view expected);
std::string invalid_value(std::string_view found, std::string_view expected);

}  // namespace tavelin::core::json
