#pragma once
// State of Home, the menus and the new-project format chooser that the main view keeps between
// renders.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "brevel/project_store.h"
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

struct TextInputView;

struct HomeState {
    // Home's lists are read again, off the main thread, before Home is drawn next.
    bool home_lists_stale = false;
    // The project left for Home is still being written: the lists wait for it, so it is on
    // them. Holds the serial and revision of that save.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> lists_wait_for_save;
    ui::TaskHandle home_lists_task;
    // Raised by every listing started and every change Home makes: lists read under a lower
    // number are older than what Home shows, and are dropped.
    std::uint64_t home_lists_generation = 0;
    std::vector<ProjectSummary> recent_projects;
    std::vector<ProjectSummary> deleted_projects;
    // The listing of one folder of the store; tests hold it to see what shows meanwhile.
    std::function<std::vector<ProjectSummary>(const std::filesystem::path& folder)>
        project_list_seam;

    std::optional<std::size_t> open_menu;
    // Each menu title's left edge as last drawn, by menu; 0 for one not drawn yet.
    std::vector<float> menu_title_x;
    bool format_menu_open = false;
    bool format_chooser_open = false;
    std::optional<ProjectMenuTarget> project_menu;
    std::optional<std::string> delete_confirmation;
    bool deleted_expanded = false;
    std::optional<ProjectRename> rename;
    ui::Entity<TextInputView> project_rename_input;
};

}  // namespace tavelin::app
