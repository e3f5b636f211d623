#pragma once
// The in-memory JSON value of the whole system: an object keeps its keys in the order they
// were read or inserted, and setting a key that is present replaces its value in place.
// Numbers keep their kind (unsigned, negative integer, float). Text goes in and out of this
// value only through the reader and writer of this folder, never parse()/dump().
#include <nlohmann/json.hpp>
#include <string_view>

namespace tavelin::core {

using Json = nlohmann::ordered_json;

std::string_view json_kind_name(const Json& value);

}  // namespace tavelin::core
