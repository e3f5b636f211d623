#pragma once
// Reading a record and writing it back as compact text, or the reader's message: one string
// per case keeps the case tables of the record tests short.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tavelin/core/json/record.h"
#include "tavelin/core/json/writer.h"

namespace records_test {

namespace json = tavelin::core::json;

template <class T>
std::string written(const T& record) {
    return json::write(json::to_value(record), json::Layout::Compact);
}

// The text is parsed into a Json value first, so messages carry no place.
template <class T>
std::string via_value(std::string_view text) {
    auto value = json::parse(text);
    if (!value) return "bad fixture: " + value.error().message;
    auto record = json::from_value<T>(*value);
    return record ? written(*record) : record.error().message;
}

template <class T>
std::string via_text(std::string_view text) {
    auto record = json::from_text<T>(text);
    return record ? written(*record) : record.error().message;
}

struct Case {
    const char* input;
    const char* result;
};

}  // namespace records_test

namespace records_test {

template <class T>
tavelin::core::Result<T> read_value(std::string_view text) {
    auto value = json::parse(text);
    if (!value)
        return std::unexpected(tavelin::core::Error{"bad fixture: " + value.error().message});
    return json::from_value<T>(*value);
}

// A record read from a Json value equals the expected one.
template <class T>
struct ReadCase {
    const char* input;
    T expected;
};

template <class T>
void expect_reads(std::initializer_list<ReadCase<T>> cases) {
    for (const auto& c : cases) {
        auto r = read_value<T>(c.input);
        if (!r) {
            ADD_FAILURE() << c.input << ": " << r.error().message;
            continue;
        }
        EXPECT_TRUE(*r == c.expected)
            << c.input << "\n read: " << written(*r) << "\n want: " << written(c.expected);
    }
}

// Each input fails, from a Json value, with exactly this message.
template <class T>
void expect_value_errors(std::initializer_list<Case> cases) {
    for (const auto& c : cases) EXPECT_EQ(via_value<T>(c.input), c.result) << c.input;
}

template <class T>
void expect_text_results(std::initializer_list<Case> cases) {
    for (const auto& c : cases) EXPECT_EQ(via_text<T>(c.input), c.result) << c.input;
}

template <class T, class F>
T with(F change) {
    T record{};
    change(record);
    return record;
}

}  // namespace records_test
