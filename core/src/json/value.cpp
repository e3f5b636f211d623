/*
 * Names a Json value's kind with the library's own type_name().
 */
#include "tavelin/core/json/value.h"

namespace tavelin::core {

std::string_view json_kind_name(const Json& value) {
    return value.type_name();
}

}  // namespace tavelin::core
