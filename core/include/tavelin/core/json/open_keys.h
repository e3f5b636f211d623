#pragma once
// The open key map of a record: the keys it does not model, in the order read, written back
// after its modelled keys. Setting a key goes through set_open_key (record.h), which refuses
// the record's modelled keys, since the reader refuses a key given twice.
#include <string>
#include <string_view>

#include "tavelin/core/json/key_index.h"
#include "tavelin/core/json/value.h"

namespace tavelin::core::json {

template <class R>
class RecordSpec;

class OpenKeys {
public:
    OpenKeys() = default;

    const Json* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    bool erase(std::string_view key);
    std::size_t size() const { return map_.is_null() ? 0 : map_.size(); }
    bool empty() const { return map_.is_null() || map_.empty(); }
    // An object holding the keys in their order.
    const Json& entries() const { return map_.is_null() ? no_keys() : map_; }

    bool operator==(const OpenKeys& other) const { return entries() == other.entries(); }

    // For readers and guarded setters only: a key present keeps its place, takes the value.
    void put(std::string key, Json value);

private:
    Json::object_t::Container& members();
    const Json::object_t::Container& members() const;

    static const Json& no_keys();

    // Null until a key is put: most records keep none, and an object is an allocation of its
    // own, which every copy of the record made and every look at it waited for.
    Json map_;
    KeyIndex index_;
};

// Makes a value fit for the model: floats that are not finite become null. Gives false when
// a text or key in it is not valid UTF-8.
bool sanitize_json(Json& value);

}  // namespace tavelin::core::json
