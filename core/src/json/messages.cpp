/*
 * Words the messages for values and fields that a reader refuses, and widens a parsed number to
 * double. Numbers are named by the form they were read in, so 1 is an integer and 1.0 a floating
 * point, and floats go through format_f64 to look as they would when written.
 */
#include <cmath>

#include "tavelin/core/json/source.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::core::json {

double Number::as_double() const {
    switch (type) {
        case Type::U64:
            // Integers beyond 2^53 may be rounded here, as a double cannot hold each of them.
            return static_cast<double>(u);
        case Type::I64:
            return static_cast<double>(i);
        case Type::F64:
            return f;
    }
    return f;
}

std::string describe_number(const Number& n) {
    switch (n.type) {
        case Number::Type::U64:
            return "integer `" + std::to_string(n.u) + "`";
        case Number::Type::I64:
            return "integer `" + std::to_string(n.i) + "`";
        case Number::Type::F64:
            return "floating point `" + format_f64(n.f) + "`";
    }
    return {};
}

std::string describe_string(std::string_view text) {
    // The text goes in as it stands, without escaping quotes or control characters.
    return "string \"" + std::string(text) + "\"";
}

std::string describe_json(const Json& v) {
    switch (v.type()) {
        case Json::value_t::boolean:
            return v.get<bool>() ? "boolean `true`" : "boolean `false`";
        case Json::value_t::number_unsigned:
            return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
        case Json::value_t::number_integer:
            return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
        case Json::value_t::number_float:
            // append_f64 writes a value that is not finite as null, so the message calls it null
            // too.
            if (!std::isfinite(v.get<double>())) return "null";
            return "floating point `" + format_f64(v.get<double>()) + "`";
        case Json::value_t::string:
            return describe_string(v.get_ref<const std::string&>());
        case Json::value_t::array:
            return "sequence";
        case Json::value_t::object:
            return "map";
        // Takes in null itself and the kinds without a case above, such as binary.
        default:
            return "null";
    }
}

std::string missing_field(std::string_view key) {
    return "missing field `" + std::string(key) + "`";
}

std::string duplicate_field(std::string_view key) {
    return "duplicate field `" + std::string(key) + "`";
}

std::string invalid_length(std::size_t count, std::string_view expected) {
    return "invalid length " + std::to_string(count) + ", expected " + std::string(expected);
}

std::string invalid_value(std::string_view found, std::string_view expected) {
    return "invalid value: " + std::string(found) + ", expected " + std::string(expected);
}

}  // namespace tavelin::core::json
