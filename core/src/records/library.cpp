/*
 * Loads music and sticker packs from folders and declares the JSON records of the library. Both
 * readers take their list from pack.json through pack_list, which drops entries whose file fails
 * is_library_file_inside. Sticker packs can do without that list: the PNG files in the folder then
 * become the items, with titles made from their names.
 */
#include "tavelin/core/records/library_packs.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/records/addon_lists.h"

namespace tavelin::core {

namespace fs = std::filesystem;

// Refuses an empty name, a leading slash and any path part that is exactly "..". Whole parts are
// compared, so "a..b.png" passes, while "x/../a.png" is refused even though it leads back into the
// folder.
bool is_library_file_inside(std::string_view file) {
    if (file.empty() || file.front() == '/') return false;
    for (const auto& part : fs::path(file))
        if (part == "..") return false;
    return true;
}

void drop_items_outside(std::vector<LibraryItem>& items) {
    std::erase_if(items, [](const LibraryItem& i) { return !is_library_file_inside(i.file); });
}

// "happy_cat-1.png" gets the title "happy cat 1", while file keeps the name on disk so it can
// still be opened. The last dot ends the title, so "a.b.png" becomes "a.b"; a name without a dot
// gives none.
std::optional<LibraryItem> library_item_from_file_name(const std::string& name,
                                                       const std::string& group) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    LibraryItem item;
    item.title = name.substr(0, dot);
    std::replace(item.title.begin(), item.title.end(), '-', ' ');
    std::replace(item.title.begin(), item.title.end(), '_', ' ');
    item.file = name;
    item.group = group;
    return item;
}

namespace {

// The list under `key` of the folder's pack.json, read as items; none on any failure.
std::optional<std::vector<LibraryItem>> pack_list(const fs::path& folder, const char* key) {
    const auto text = read_addon_text(folder / "pack.json");
    if (!text) return std::nullopt;
    const auto doc = json::parse(*text);
    if (!doc || !doc->is_object()) return std::nullopt;
    const auto it = doc->find(key);
    if (it == doc->end() || !it->is_array()) return std::nullopt;
    auto items = json::from_value<std::vector<LibraryItem>>(*it);
    if (!items) return std::nullopt;
    // One bad entry costs only itself, not the list. The result may therefore be empty, which is
    // different from none.
    drop_items_outside(*items);
    return std::move(*items);
}

bool ends_with_png(const std::string& name) {
    // Without this test the subtraction below would wrap for short names.
    if (name.size() < 4) return false;
    std::string ext = name.substr(name.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png";
}

}  // namespace

// An empty list still makes a pack here, unlike in read_sticker_pack.
std::optional<PackItems> read_music_pack(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    auto items = pack_list(folder, "music");
    if (!items) return std::nullopt;
    return PackItems{folder, std::move(*items)};
}

std::optional<PackItems> read_sticker_pack(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return std::nullopt;
    auto items = pack_list(folder, "stickers");
    // Taken when pack.json is missing, broken or has no usable list. A list that was read but came
    // out empty does not lead here and ends as none below.
    if (!items) {
        const std::string group = folder.filename().string();
        // A path that ends in a slash has an empty last part, which leaves no group name.
        if (group.empty()) return std::nullopt;
        std::vector<std::string> names;
        // The error_code forms report a failure through ec instead of throwing. Only the folder
        // itself is listed, not its subfolders.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (ends_with_png(it->path().filename().string()))
                names.push_back(it->path().filename().string());
        // A listing that broke off is dropped rather than returned as a partial pack.
        if (ec) return std::nullopt;
        // Directory order is unspecified, so sorting gives the same pack each time.
        std::sort(names.begin(), names.end());
        // The optional is still empty here and needs a list before items are added.
        items.emplace();
        for (const auto& name : names)
            if (auto item = library_item_from_file_name(name, group)) items->push_back(*item);
    }
    if (items->empty()) return std::nullopt;
    return PackItems{folder, std::move(*items)};
}

// Title and file are the two keys an entry must have; mood, group and seconds fall back to their
// defaults.
const json::RecordSpec<LibraryItem>& describe(json::Tag<LibraryItem>) {
    static const auto spec = json::RecordSpec<LibraryItem>("LibraryItem")
                                 .required("title", &LibraryItem::title)
                                 .required("file", &LibraryItem::file)
                                 .defaulted("mood", &LibraryItem::mood)
                                 .defaulted("group", &LibraryItem::group)
                                 .defaulted("seconds", &LibraryItem::seconds)
                                 .array_form();
    return spec;
}

const json::RecordSpec<FreeLibrary>& describe(json::Tag<FreeLibrary>) {
    static const auto spec = json::RecordSpec<FreeLibrary>("FreeLibrary")
                                 .defaulted("music", &FreeLibrary::music)
                                 .defaulted("sounds", &FreeLibrary::sounds)
                                 .defaulted("stickers", &FreeLibrary::stickers)
                                 .array_form();
    return spec;
}

}  // namespace tavelin::core
