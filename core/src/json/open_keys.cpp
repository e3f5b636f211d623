/*
 * Keeps a set of JSON members in an ordered list with a KeyIndex beside it for lookup, and cleans
 * JSON values in place. Each change to the list is followed by the matching call on the index, as
 * a stale position would lead find to the wrong member.
 */
#include "tavelin/core/json/open_keys.h"

#include <cmath>
#include <memory>

#include "tavelin/core/json/writer.h"

namespace tavelin::core::json {

const Json& OpenKeys::no_keys() {
    // One empty object, made on first use and shared by all callers, so a reference to it stays
    // good.
    static const Json none = Json::object();
    return none;
}

Json::object_t::Container& OpenKeys::members() {
    // Writing needs a real object, so a null map becomes an empty one first.
    if (map_.is_null()) map_ = Json::object();
    return static_cast<Json::object_t::Container&>(map_.get_ref<Json::object_t&>());
}

const Json::object_t::Container& OpenKeys::members() const {
    return static_cast<const Json::object_t::Container&>(
        entries().get_ref<const Json::object_t&>());
}

const Json* OpenKeys::find(std::string_view key) const {
    const std::size_t at = index_.find(members(), key);
    return at == KeyIndex::npos ? nullptr : &members()[at].second;
}

bool OpenKeys::erase(std::string_view key) {
    if (empty()) return false;
    const std::size_t at = index_.find(members(), key);
    if (at == KeyIndex::npos) return false;
    // The last key takes the removed key's place; the others keep theirs.
    auto& list = members();
    // Removing b from a, b, c, d leaves a, d, c.
    const std::size_t last = list.size() - 1;
    if (at != last) {
        // Members hold const keys: the place is rebuilt rather than assigned.
        auto moved = std::move(list[last].second);
        std::string moved_key = list[last].first;
        std::destroy_at(&list[at]);
        std::construct_at(&list[at], std::move(moved_key), std::move(moved));
    }
    list.pop_back();
    // The moved key has a new position and the last one is gone, so the index is made afresh, at a
    // cost that grows with the list.
    index_.rebuild(list);
    return true;
}

void OpenKeys::put(std::string key, Json value) {
    auto& list = members();
    const std::size_t at = index_.find(list, key);
    if (at != KeyIndex::npos) {
        // The key keeps its position, so the index needs no change.
        list[at].second = std::move(value);
        return;
    }
    list.emplace_back(std::move(key), std::move(value));
    index_.added(list);
}

// Turns non-finite floats and binary values into null, and gives false on the first string or key
// that is not valid UTF-8. Changes made before that point stay in the value.
bool sanitize_json(Json& value) {
    switch (value.type()) {
        case Json::value_t::number_float:
            if (!std::isfinite(value.get<double>())) value = nullptr;
            return true;
        case Json::value_t::string:
            return is_valid_utf8(value.get_ref<const std::string&>());
        case Json::value_t::array:
            for (auto& e : value.get_ref<Json::array_t&>())
                if (!sanitize_json(e)) return false;
            return true;
        case Json::value_t::object:
            for (auto& [k, e] : value.get_ref<Json::object_t&>())
                if (!is_valid_utf8(k) || !sanitize_json(e)) return false;
            return true;
        case Json::value_t::binary:
            value = nullptr;
            return true;
        default:
            return true;
    }
}

}  // namespace tavelin::core::json
