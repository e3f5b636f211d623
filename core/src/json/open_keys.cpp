#include "tavelin/core/json/open_keys.h"

#include <cmath>

#include "tavelin/core/json/writer.h"

namespace tavelin::core::json {

const Json* OpenKeys::find(std::string_view key) const {
    for (const auto& [k, v] : map_.get_ref<const Json::object_t&>()) {
        if (k == key) return &v;
    }
    return nullptr;
}

bool OpenKeys::erase(std::string_view key) {
    auto& obj = map_.get_ref<Json::object_t&>();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        if (it->first == key) {
            obj.erase(it);
            return true;
        }
    }
    return false;
}

void OpenKeys::put(std::string key, Json value) {
    auto& obj = map_.get_ref<Json::object_t&>();
    for (auto& member : obj) {
        if (member.first == key) {
            member.second = std::move(value);
            return;
        }
    }
    static_cast<Json::object_t::Container&>(obj).emplace_back(std::move(key), std::move(value));
}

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
