#pragma once
// State of Home's menus and the new-project format chooser that the main view keeps between
// renders.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "tavelin/core/project/frame_shape.h"
#include "ui/ui.h"

namespace tavelin::app {

// How a new project gets its frame shape.
struct NewProjectRequest {
    // Numbered as the packed request carries them.
    enum class Kind : std::uint8_t {
        // Vertical, then the picker for the videos "Make my Short" turns into a Short.
        Short = 0,
        // Vertical, then the picker for the one video "Find the best moments" searches.
        BestMoments = 1,
        // Marked undecided: the first video added sets the shape.
        Undecided = 2,
        Sample = 3,
        // The given shape, then the "Add" picker.
        AspectThenAdd = 4,
        Aspect = 5,
        // Undecided too, and the "Add" picker opens at once for that video.
        SameAsVideo = 6,
    };
    Kind kind = Kind::Undecided;
    core::Aspect aspect;
    static NewProjectRequest of(core::Aspect a) { return {Kind::Aspect, a}; }
    // The kind in the low 16 bits; the aspect's kind, width and height in the three above.
    std::uint64_t packed() const {
        return static_cast<std::uint64_t>(kind) | static_cast<std::uint64_t>(aspect.kind()) << 16 |
               static_cast<std::uint64_t>(aspect.custom_width()) << 32 |
               static_cast<std::uint64_t>(aspect.custom_height()) << 48;
    }
};

// The recent project whose "…" menu is open, and where it was opened.
struct ProjectMenuTarget {
    std::string id;
    float x = 0.0f, y = 0.0f;
};

// A project being renamed: a stored one by its id, or the open one without; and where its
// field opens.
struct ProjectRename {
    std::optional<std::string> id;
    float x = 0.0f, y = 0.0f;
};

}  // namespace tavelin::app
