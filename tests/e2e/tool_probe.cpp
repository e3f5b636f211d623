// Test-only: the library's and the add-ons' code from the command line, on the data root DATA
// (an empty DATA has none). Each prints its answer; errors go to standard error with exit 1.
//   addon DATA PATH             imports PATH as an add-on and prints what it said
//   index FOLDER                the free library index's items, "list<TAB>title<TAB>file<TAB>
//                               mood<TAB>group<TAB>seconds", or "none"
//   library DATA FOLDER         the index of FOLDER with the packs of DATA's downloads and
//                               add-ons folders: "list<TAB>title<TAB>file<TAB>root" a line
//   install DATA CATALOG ID     fetches the catalog and installs the item into DATA's
//                               "Library downloads": "ok" or the notice's reason
//   caption-style FILE          a downloaded caption style's name, then its style as compact
//                               JSON, or "none"
//   size-text BYTES             the storage size text
//   storage-load DATA           limit, folder setting or "-", notice or "-"
//   clear-copies FOLDER         clears the preview copies there: "freed<TAB>in-use"
//   beats PROJECT T...          makes the times the project's beat markers
//   sync PROJECT N              cuts the main track to every N-th beat, prints how many clips
//                               moved or were re-timed
//   clear PROJECT               clears the beat markers
// The three beat commands write the project back in place.
#include <cstdio>
#include <string>
#include <vector>

#include "library/addon_folders.h"
#include "library/addons.h"
#include "library/content.h"
#include "library/free_library.h"
#include "library/storage.h"
#include "probe_project.h"
#include "tavelin/core/edit/beat_sync.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/records/caption_style.h"
#include "tavelin/media/preview_copy_move.h"

namespace {

using namespace tavelin;
namespace fs = std::filesystem;

int usage() {
    std::fprintf(stderr,
                 "usage: tavelin_tool_probe addon DATA PATH | index FOLDER | library DATA FOLDER "
                 "| install DATA CATALOG ID | caption-style FILE | size-text BYTES "
                 "| storage-load DATA | clear-copies FOLDER "
                 "| beats PROJECT T... | sync PROJECT N | clear PROJECT\n");
    return 2;
}

int fail(const std::string& what) {
    std::fprintf(stderr, "tavelin_tool_probe: %s\n", what.c_str());
    return 1;
}

bool number_of(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

// The beat commands on the project file a[1].
int beat_command(const std::vector<std::string>& a) {
    auto project = test::read_project_file(a[1]);
    if (!project) return fail("can't read the project " + a[1]);
    if (a[0] == "beats") {
        std::vector<double> times;
        for (std::size_t i = 2; i < a.size(); ++i) {
            double t = 0;
            if (!number_of(a[i], t)) return fail("not a time: " + a[i]);
            times.push_back(t);
        }
        core::set_beat_markers(*project, times);
    } else if (a[0] == "sync") {
        double n = 0;
        if (a.size() != 3 || !number_of(a[2], n) || n < 1 || n != double(std::size_t(n)))
            return usage();
        std::printf("%zu\n", core::sync_to_beats(*project, std::size_t(n)));
    } else {
        if (a.size() != 2) return usage();
        core::clear_beat_markers(*project);
    }
    return test::write_project_file(*project, a[1]) ? 0 : fail("can't write " + a[1]);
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

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 3 && a[0] == "addon") {
        const auto done = app::import_addon_path(app::addons_dir(fs::path(a[1])), a[2]);
        std::printf("%s\n", done ? done->c_str() : done.error().message.c_str());
        return done ? 0 : 1;
    }
    if (a.size() == 2 && a[0] == "index") {
        const auto library = app::read_free_library_index(a[1]);
        if (!library) {
            std::printf("none\n");
            return 0;
        }
        print_items("music", library->music, false);
        print_items("sounds", library->sounds, false);
        print_items("stickers", library->stickers, false);
        return 0;
    }
    if (a.size() == 3 && a[0] == "library") {
        if (!a[1].empty()) app::set_library_downloads_dir(fs::path(a[1]) / "Library downloads");
        core::FreeLibrary library = app::free_library_location(a[2]);
        for (auto& i : app::downloaded_music_items()) library.music.push_back(std::move(i));
        for (auto& i : app::downloaded_sticker_items()) library.stickers.push_back(std::move(i));
        std::printf("%s\n", library.folder.c_str());
        print_items("music", library.music, true);
        print_items("sounds", library.sounds, true);
        print_items("stickers", library.stickers, true);
        return 0;
    }
    if (a.size() == 4 && a[0] == "install") {
        auto items = app::fetch_catalog_items(a[2]);
        if (!items) {
            std::fprintf(stderr, "%s\n", items.error().message.c_str());
            return 1;
        }
        for (const auto& item : *items) {
            if (item.id != a[3]) continue;
            const auto done =
                app::install_catalog_item(item, a[2], fs::path(a[1]) / "Library downloads");
            std::printf("%s\n",
                        done ? "ok" : ("Couldn't download that: " + done.error().message).c_str());
            return done ? 0 : 1;
        }
        std::fprintf(stderr, "no item %s in the catalog\n", a[3].c_str());
        return 1;
    }
    if (a.size() == 2 && a[0] == "caption-style") {
        const auto style = core::read_caption_style_file(a[1]);
        if (!style) {
            std::printf("none\n");
            return 0;
        }
        std::printf("%s\n%s\n", style->name.c_str(),
                    core::json::to_text(style->style, core::json::Layout::Compact).c_str());
        return 0;
    }
    if (a.size() == 2 && a[0] == "clear-copies") {
        media::PreviewCopyShared copies;
        copies.settings = std::make_shared<media::PreviewCopySettings>();
        copies.settings->folder = a[1];
        const media::ClearedCopies done = media::clear_all(copies);
        std::printf("%llu\t%u\n", static_cast<unsigned long long>(done.bytes_freed), done.in_use);
        return 0;
    }
    if (a.size() == 2 && a[0] == "size-text") {
        std::printf("%s\n", app::storage_size_text(std::stoull(a[1])).c_str());
        return 0;
    }
    if (a.size() == 2 && a[0] == "storage-load") {
        const auto s = app::load_storage(a[1], fs::path(a[1]) / "cache" / "Preview copies", false);
        std::printf("%u\n%s\n%s\n", s.limit_gb, s.folder_setting ? s.folder_setting->c_str() : "-",
                    s.notice ? s.notice->c_str() : "-");
        return 0;
    }
    if (a.size() >= 2 && (a[0] == "beats" || a[0] == "sync" || a[0] == "clear"))
        return beat_command(a);
    return usage();
}
