// Every new project starts here: one of seven kinds, and for the start cards the file window
// that goes with it.
#include "brevel/brevel.h"
#include "brevel/home_commands.h"
#include "brevel/pickers.h"
#include "demo/sample_project.h"
#include "library/import.h"
#include "posts/state.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace {

// The request holds four 16-bit fields, lowest first: the request kind, the aspect kind, then the
// two numbers of a custom aspect. With 16 in field 2 and 9 in field 3 this gives custom(16, 9).
core::Aspect unpacked_aspect(std::uint64_t request) {
    const auto field = [&](int i) { return static_cast<std::uint16_t>(request >> (16 * i)); };
    const auto kind = static_cast<core::Aspect::Kind>(field(1));
    if (kind == core::Aspect::Kind::Custom) return core::Aspect::custom(field(2), field(3));
    // Numbers past Custom fall back to a default aspect. This relies on Custom being the highest
    // kind: one added after it would be turned away here.
    if (field(1) > static_cast<std::uint16_t>(core::Aspect::Kind::Custom)) return {};
    return core::Aspect::preset(kind);
}

}  // namespace

void Brevel::start_new_project(NewProjectRequest request) {
    start_new_project(request.packed());
}

// Works in two passes over the same kind: the first shapes the project before it is opened, the
// second shows a file window afterwards, so that the chosen files go into the new project and not
// the previous one.
void Brevel::start_new_project(std::uint64_t request) {
    using Kind = NewProjectRequest::Kind;
    // Only the lowest 16 bits name the kind. A number that matches none takes the default
    // branches: an undecided format and no file window.
    const auto kind = static_cast<Kind>(request & 0xFFFF);
    core::Project next = core::new_project("Untitled");
    switch (kind) {
        case Kind::Short:
        case Kind::BestMoments:
            break;
        case Kind::Sample:
            // The sample replaces the blank project entirely, name included.
            next = build_sample_project();
            break;
        case Kind::AspectThenAdd:
        case Kind::Aspect:
            next.settings.aspect = unpacked_aspect(request);
            break;
        case Kind::SameAsVideo:
            // Both marks are set: the format is still undecided, and it is to follow the video.
            next.extra.put("formatSameAsVideo", true);
            next.extra.put("formatUndecided", true);
            break;
        case Kind::Undecided:
        default:
            next.extra.put("formatUndecided", true);
            break;
    }
    // The previous project is saved and the editor reset as for any project opened.
    home->format_chooser_open = false;
    // The project is moved away here, so the code below goes by kind alone.
    open_project(std::move(next));

    switch (kind) {
        case Kind::Short:
            pick_files(*this,
                       ui::PickOptions{.title = "Make my Short",
                                       .accept_label = "Make my Short",
                                       .directories = false,
                                       .multiple = true},
                       [](Brevel& b, ui::Ctx<Brevel>&, std::vector<std::filesystem::path> paths) {
                           // Set when the paths arrive, just before the import, and not when the
                           // file window is shown.
                           b.posts->short_stage = 0;
                           import_files(b, paths);
                       });
            break;
        case Kind::BestMoments:
            // One file only, unlike the Short above, which takes several.
            pick_files(*this,
                       ui::PickOptions{.title = "Find the best moments",
                                       .accept_label = "Find the best moments",
                                       .directories = false,
                                       .multiple = false},
                       [](Brevel& b, ui::Ctx<Brevel>&, std::vector<std::filesystem::path> paths) {
                           import_for_best_moments(b, paths);
                       });
            break;
        case Kind::AspectThenAdd:
        case Kind::SameAsVideo:
            pick_files_to_import(*this, "Add", true);
            break;
        // Sample, Aspect and Undecided end here, with the project open and no files asked for.
        default:
            break;
    }
}

}  // namespace tavelin::app
