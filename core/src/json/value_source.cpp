/*
 * Reads an in-memory Json tree one value at a time. next_ points at the value about to be read,
 * and frames_ holds the open containers with the position reached in each. next_key and
 * next_element advance the innermost frame and set next_; the typed reads check peek() first and
 * then take the value. Both hold plain pointers into the tree, so it must stay alive and unchanged
 * while it is being read.
 */
#include "tavelin/core/json/value_source.h"

#include <cmath>

#include "tavelin/core/json/key_index.h"

namespace tavelin::core::json {

namespace {
// The static lives until the program ends, so take() can return a reference to it when nothing is
// pending.
const Json& null_json() {
    static const Json value;
    return value;
}
}  // namespace

// The value about to be read; a read takes it, so a second read sees null.
const Json& ValueSource::take() {
    const Json* v = next_ ? next_ : &null_json();
    next_ = nullptr;
    return *v;
}

Result<Kind> ValueSource::peek() {
    const Json& v = next_ ? *next_ : null_json();
    switch (v.type()) {
        case Json::value_t::boolean:
            return Kind::Bool;
        case Json::value_t::number_unsigned:
        case Json::value_t::number_integer:
            return Kind::Number;
        case Json::value_t::number_float:
            // JSON has no form for NaN or infinity, so such a float is reported as null and
            // read_number rejects it.
            return std::isfinite(v.get<double>()) ? Kind::Number : Kind::Null;
        case Json::value_t::string:
            return Kind::String;
        case Json::value_t::array:
            return Kind::Array;
        case Json::value_t::object:
            return Kind::Object;
        default:
            return Kind::Null;
    }
}

Status ValueSource::read_null() {
    if (*peek() != Kind::Null) return std::unexpected(invalid_type("unit"));
    take();
    return {};
}

Result<bool> ValueSource::read_bool() {
    if (*peek() != Kind::Bool) return std::unexpected(invalid_type("a boolean"));
    return take().get<bool>();
}

Result<Number> ValueSource::read_number() {
    if (*peek() != Kind::Number) return std::unexpected(invalid_type("a number"));
    const Json& v = take();
    Number n;
    if (v.is_number_unsigned()) {
        n.type = Number::Type::U64;
        n.u = v.get<std::uint64_t>();
    } else if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        // Number holds integers of zero or more as U64, however the tree stores them: a signed 5
        // becomes U64 5, while -5 stays I64.
        if (i >= 0) {
            n.type = Number::Type::U64;
            n.u = static_cast<std::uint64_t>(i);
        } else {
            n.type = Number::Type::I64;
            n.i = i;
        }
    } else {
        n.type = Number::Type::F64;
        n.f = v.get<double>();
    }
    return n;
}

Status ValueSource::read_string(std::string& out) {
    if (*peek() != Kind::String) return std::unexpected(invalid_type("a string"));
    out = take().get_ref<const std::string&>();
    return {};
}

Status ValueSource::begin_object() {
    if (*peek() != Kind::Object) return std::unexpected(invalid_type("a map"));
    // The limit counts arrays and objects together and is tested before the push, so max_depth
    // containers may be open at once and the next one fails.
    if (static_cast<int>(frames_.size()) + 1 > max_depth)
        return std::unexpected(error("recursion limit exceeded"));
    frames_.push_back({&take(), 0});
    return {};
}

// Needs an open object frame. At the end it closes the frame itself, so there is no separate end
// call, and one call too many would act on the parent's frame.
Result<std::optional<std::string_view>> ValueSource::next_key() {
    Frame& f = frames_.back();
    // The cast reaches the underlying sequence, where members are indexed by position instead of
    // by key.
    const auto& obj = static_cast<const Json::object_t::Container&>(
        f.container->get_ref<const Json::object_t&>());
    if (f.index >= obj.size()) {
        frames_.pop_back();
        // Drops a last value that the caller left unread, so it can't be mistaken for a value of
        // the parent.
        next_ = nullptr;
        return std::optional<std::string_view>();
    }
    const auto& member = obj[f.index++];
    next_ = &member.second;
    // The view points at the key inside the tree and is not a copy.
    return std::optional<std::string_view>(member.first);
}

Status ValueSource::begin_array() {
    if (*peek() != Kind::Array) return std::unexpected(invalid_type("a sequence"));
    if (static_cast<int>(frames_.size()) + 1 > max_depth)
        return std::unexpected(error("recursion limit exceeded"));
    frames_.push_back({&take(), 0});
    return {};
}

Result<bool> ValueSource::next_element() {
    Frame& f = frames_.back();
    const auto& arr = f.container->get_ref<const Json::array_t&>();
    if (f.index >= arr.size()) {
        frames_.pop_back();
        next_ = nullptr;
        return false;
    }
    next_ = &arr[f.index++];
    return true;
}

// Forgets the pending value with everything below it; no frame was opened for it, so nothing needs
// unwinding.
Status ValueSource::skip() {
    take();
    return {};
}

Result<Json> ValueSource::read_json() {
    if (repeated_) return fold_repeated_keys(take());
    return take();
}

// Copies the tree at every depth. A repeated key keeps its first position but takes its last
// value: members a=1, b=2, a=3 become a=3, b=2.
Json fold_repeated_keys(const Json& value) {
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& e : value) out.push_back(fold_repeated_keys(e));
        return out;
    }
    if (!value.is_object()) return value;
    Json out = Json::object();
    auto& dst = static_cast<Json::object_t::Container&>(out.get_ref<Json::object_t&>());
    const auto& src =
        static_cast<const Json::object_t::Container&>(value.get_ref<const Json::object_t&>());
    KeyIndex index;
    for (const auto& [k, v] : src) {
        const std::size_t at = index.find(dst, k);
        if (at != KeyIndex::npos) {
            dst[at].second = fold_repeated_keys(v);
        } else {
            dst.emplace_back(k, fold_repeated_keys(v));
            // Each append is reported to the index, so the next find() works on an up-to-date dst.
            index.added(dst);
        }
    }
    return out;
}

// Gives the full size of the innermost open container, not what is left to read.
std::optional<std::size_t> ValueSource::container_size() const {
    if (frames_.empty()) return std::nullopt;
    return frames_.back().container->size();
}

// Takes the offending value to describe it, so a read after a failed type check sees null.
Error ValueSource::invalid_type(std::string_view expected) {
    const Json& v = take();
    return error("invalid type: " + describe_json(v) + ", expected " + std::string(expected));
}

}  // namespace tavelin::core::json
