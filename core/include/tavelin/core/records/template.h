#pragma once
// A ready-made short video of the template catalogue: a row of shots with their lengths, a
// frame shape, a transition, a look filter and motion, and the titles laid over it. Templates
// are only read: from the built-in catalogue (a JSON array of them), from installed files and
// from the data of a catalog item. No range is checked.
#include <optional>
#include <string>
#include <vector>

#include "tavelin/core/json/record.h"
#include "tavelin/core/project/frame_shape.h"
#include "tavelin/core/records/text_style.h"
#include "tavelin/core/records/transition.h"

namespace tavelin::core {

struct Title {
    std::string text;
    // Seconds from the template's start.
    double start = 0.0;
    double duration = 0.0;
    // Fraction of the frame height from the top.
    double y = 0.0;
    TextStyle style;

    bool operator==(const Title&) const = default;
};

struct Template {
    std::string key;
    std::string name;
    std::string about;
    Aspect aspect;
    // One length in seconds per shot.
    std::vector<double> slots;
    // At the start of every shot after the first.
    TransitionKind transition = TransitionKind::None;
    std::optional<std::string> filter;
    std::vector<Title> titles;
    std::optional<std::string> motion;
    // Without one the picker lists the template under "Classics".
    std::optional<std::string> category;

    bool operator==(const Template&) const = default;
};

const json::RecordSpec<Title>& describe(json::Tag<Title>);
const json::RecordSpec<Template>& describe(json::Tag<Template>);

}  // namespace tavelin::core
