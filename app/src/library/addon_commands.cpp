// The user's own add-ons: picked files and sticker folders copied into the add-ons folder, and
// that folder shown in the file manager.
#include <system_error>
#include <vector>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/desktop_services.h"
#include "brevel/pickers.h"
#include "brevel/startup.h"
#include "brevel/view_jobs.h"
#include "library/addon_folders.h"
#include "library/addons.h"
#include "library/free_library.h"
#include "library/library_view.h"
#include "library/state.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace fs = std::filesystem;

core::Result<std::string> add_addon_file_notice(const fs::path& path) {
    auto added = import_addon_path(addons_dir(), path);
    if (!added) return core::fail(added.error().message);
    return "Added the " + *added + ". It's ready to use.";
}

void install_addon_file(Brevel& b, const fs::path& path) {
    install_addon_files(b, {path});
}

void install_addon_files(Brevel& b, std::vector<fs::path> paths) {
    struct Installed {
        std::vector<core::Result<std::string>> notices;
        core::FreeLibrary library;
    };
    // Copying a big file, or reading a slow share, happens off the window's thread; the free
    // library is read again there too, so a new sticker pack shows with the notice.
    (void)start_view_job<Installed>(
        b, "add-on install",
        [paths = std::move(paths), first = b.startup.free_library] {
            Installed done;
            for (const fs::path& p : paths) done.notices.push_back(add_addon_file_notice(p));
            done.library = merged_free_library(first);
            return done;
        },
        [](Brevel& v, Installed done) {
            v.library->free_library = std::move(done.library);
            // In the order picked; the last notice is the one left showing.
            for (const auto& notice : done.notices)
                v.show_status_str(notice ? *notice : notice.error().message);
        })
        .detach();
}

void choose_addon_files(Brevel& b, bool folders) {
    pick_files(b,
               ui::PickOptions{.title = folders ? "Add a sticker pack" : "Add an add-on file",
                               .accept_label = "Add",
                               .directories = folders,
                               .multiple = true},
               [](Brevel& v, ui::Ctx<Brevel>&, std::vector<fs::path> paths) {
                   install_addon_files(v, std::move(paths));
               });
}

void open_addon_templates_folder(Brevel&, ui::Window* window, ui::Ctx<Brevel>& cx) {
    const auto addons = addons_dir();
    if (!addons) return;
    std::error_code ec;
    for (const char* sub : {"templates", "caption styles", "stickers", "luts", "looks"})
        make_private_folders(*addons / sub, ec);
    reveal_in_file_manager(window, cx, *addons / "templates");
}

}  // namespace tavelin::app
