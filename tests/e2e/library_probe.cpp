// Test-only: the free library, the catalog installs, the add-ons and the preview copies'
// storage from the command line, on the code the editor runs. The data root is found as the
// editor finds it: BREVEL_DATA_DIR is the projects folder, BREVEL_FREE_LIBRARY and
// BREVEL_CACHE_DIR are honoured.
//   index FOLDER          the index's items, "list<TAB>title<TAB>file<TAB>mood<TAB>group<TAB>
//                         seconds" a line, or "none"
//   library               the view's library after a reload: its folder ("" for none), then
//                         "list<TAB>title<TAB>file<TAB>root" a line (root "-" for none)
//   install CATALOG ID    fetches the catalog and installs the item into the library
//                         downloads folder: "ok" or the notice
//   addon PATH            the notice adding PATH as an add-on shows
//   caption-style FILE    a caption style file's name, then its style as compact JSON over
//                         the base caption look, or "none"
//   size-text BYTES       the storage size text
//   storage-load          limit, folder setting or "-", notice or "-"
//   clear FOLDER          clears the preview copies there: "freed in-use"
// Errors go to standard error with exit 1; so does a refused install or add-on, after its
// notice.
#include <cstdio>
#include <string>
#include <vector>

#include "brevel/startup.h"
#include "library/addon_folders.h"
#include "library/content.h"
#include "library/free_library.h"
#include "library/library_view.h"
#include "library/storage.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/records/caption_style.h"
#include "tavelin/media/preview_copy_move.h"

namespace {

using namespace tavelin;
namespace fs = std::filesystem;

int usage() {
    std::fprintf(stderr,
                 "usage: tavelin_library_probe index FOLDER | library | install CATALOG ID "
                 "| addon PATH | caption-style FILE | size-text BYTES | storage-load "
                 "| clear FOLDER\n");
    return 2;
}

int fail(const std::string& what) {
    std::fprintf(stderr, "tavelin_library_probe: %s\n", what.c_str());
    return 1;
}

void print_items(const char* list, const std::vector<core::LibraryItem>& items, bool roots) {
    for (const auto& i : items) {
        if (roots)
            std::printf("%s\t%s\t%s\t%s\n", list, i.title.c_str(), i.file.c_str(),
                        i.folder ? i.folder->c_str() : "-");
        else
            std::printf("%s\t%s\t%s\t%s\t%s\t%g\n", list, i.title.c_str(), i.file.c_str(),
                        i.mood.c_str(), i.group.c_str(), i.seconds);
    }
}

void print_library(const core::FreeLibrary& library, bool roots) {
    print_items("music", library.music, roots);
    print_items("sounds", library.sounds, roots);
    print_items("stickers", library.stickers, roots);
}

int install(const std::string& catalog, const std::string& id) {
    const auto downloads = app::library_downloads_dir();
    if (!downloads) return fail("there is no library downloads folder");
    auto items = app::fetch_catalog_items(catalog);
    if (!items) return fail(items.error().message);
    for (const auto& item : *items) {
        if (item.id != id) continue;
        const auto done = app::install_catalog_item(item, catalog, *downloads);
        if (done) {
            std::printf("ok\n");
            return 0;
        }
        std::printf("Couldn't download that: %s\n", done.error().message.c_str());
        return 1;
    }
    return fail("no item " + id + " in the catalog");
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    const app::StartupEnv env = app::StartupEnv::from_process();
    const fs::path root = app::data_root_of(env.projects_dir);
    if (!root.empty()) app::set_library_downloads_dir(root / "Library downloads");

    if (a.size() == 2 && a[0] == "index") {
        const auto library = app::read_free_library_index(a[1]);
        if (!library)
            std::printf("none\n");
        else
            print_library(*library, false);
        return 0;
    }
    if (a.size() == 1 && a[0] == "library") {
        const core::FreeLibrary library = app::merged_free_library(env.free_library);
        std::printf("%s\n", library.folder.c_str());
        print_library(library, true);
        return 0;
    }
    if (a.size() == 3 && a[0] == "install") return install(a[1], a[2]);
    if (a.size() == 2 && a[0] == "addon") {
        const auto notice = app::add_addon_file_notice(a[1]);
        std::printf("%s\n", notice ? notice->c_str() : notice.error().message.c_str());
        return notice ? 0 : 1;
    }
    if (a.size() == 2 && a[0] == "caption-style") {
        const auto style = core::read_caption_style_file(a[1]);
        if (!style)
            std::printf("none\n");
        else
            std::printf("%s\n%s\n", style->name.c_str(),
                        core::json::to_text(style->style, core::json::Layout::Compact).c_str());
        return 0;
    }
    if (a.size() == 2 && a[0] == "size-text") {
        char* end = nullptr;
        const unsigned long long bytes = std::strtoull(a[1].c_str(), &end, 10);
        if (a[1].empty() || *end != '\0') return fail("not a number of bytes: " + a[1]);
        std::printf("%s\n", app::storage_size_text(bytes).c_str());
        return 0;
    }
    if (a.size() == 1 && a[0] == "storage-load") {
        if (root.empty()) return fail("there is no data root");
        const auto s =
            app::load_storage(root, env.cache_root / "Preview copies", env.cache_dir.has_value());
        std::printf("%u\n%s\n%s\n", s.limit_gb, s.folder_setting ? s.folder_setting->c_str() : "-",
                    s.notice ? s.notice->c_str() : "-");
        return 0;
    }
    if (a.size() == 2 && a[0] == "clear") {
        media::PreviewCopyShared copies;
        copies.settings = std::make_shared<media::PreviewCopySettings>();
        copies.settings->folder = a[1];
        const media::ClearedCopies done = media::clear_all(copies);
        std::printf("%llu %u\n", static_cast<unsigned long long>(done.bytes_freed), done.in_use);
        return 0;
    }
    return usage();
}
