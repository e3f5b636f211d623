// The user's own add-ons: picked files and sticker folders copied into the add-ons folder, and
// that folder shown in the file manager.
#include <system_error>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/desktop_services.h"
#include "library/addon_folders.h"
#include "library/addons.h"
#include "library/library_view.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace fs = std::filesystem;

core::Result<std::string> add_addon_file_notice(const fs::path& path) {
    auto added = import_addon_path(addons_dir(), path);
    if (!added) return core::fail(added.error().message);
    return "Added the " + *added + ". It's ready to use.";
}

void install_addon_file(Brevel& b, const fs::path& path) {
    auto notice = add_addon_file_notice(path);
    if (!notice) {
        b.show_status_str(notice.error().message);
        return;
    }
    // A new sticker pack shows at once.
    reload_free_library(b);
    b.show_status_str(*notice);
}

void choose_addon_files(Brevel& b, bool folders) {
    b.pick_files(ui::PickOptions{.title = folders ? "Add a sticker pack" : "Add an add-on file",
                                 .accept_label = "Add",
                                 .directories = folders,
                                 .multiple = true},
                 [](Brevel& v, ui::Ctx<Brevel>&, std::vector<fs::path> paths) {
                     // In the order picked; the last notice is the one left showing.
                     for (const fs::path& p : paths) install_addon_file(v, p);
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
