#pragma once
// The screen recorder's options (recording.json). Its keys are snake case, unlike the
// project's.
#include "tavelin/core/json/record.h"

namespace tavelin::core {

struct RecordWith {
    bool mic = true;
    bool system = false;
    bool cursor_fx = true;
    bool hide_app = true;

    bool operator==(const RecordWith&) const = default;
};

const json::RecordSpec<RecordWith>& describe(json::Tag<RecordWith>);

}  // namespace tavelin::core
