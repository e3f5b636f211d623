#pragma once
// The in-memory JSON value of the whole system: an object keeps its keys in the order
// they were read or inserted, so files the program rewrites keep the user's order.
#include <nlohmann/json.hpp>
#include <string_view>

namespace tavelin::core {

using Json = nlohmann::ordered_json;

std::string_view json_kind_name(const Json& value);

}  // namespace tavelin::core
