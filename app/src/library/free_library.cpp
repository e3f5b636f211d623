/*
 * Finds the free library's index.json in one of a few folders and parses it into a FreeLibrary
 * with its folder set and its item lists filtered.
 */
#include "library/free_library.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "tavelin/core/records/library_packs.h"

namespace tavelin::app {

namespace fs = std::filesystem;

std::optional<core::FreeLibrary> read_free_library_index(const fs::path& folder) {
    std::ifstream in(folder / "index.json", std::ios::binary);
    if (!in) return std::nullopt;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    auto library = core::json::from_text<core::FreeLibrary>(text);
    if (!library) return std::nullopt;
    library->folder = folder.string();
    // An item naming a file outside the folder would be read and copied from anywhere.
    core::drop_items_outside(library->music);
    core::drop_items_outside(library->sounds);
    core::drop_items_outside(library->stickers);
    return std::move(*library);
}

core::FreeLibrary free_library_location(const std::optional<std::string>& first) {
    std::vector<fs::path> candidates;
    if (first) candidates.emplace_back(*first);
    std::error_code ec;
    // The link to the running program on Linux; with the error code passed, a failed read throws
    // nothing and leaves just the given folder to try.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) {
        candidates.push_back(exe.parent_path() / ".." / "Resources" / "library");
        candidates.push_back(exe.parent_path() / "library");
    }
    // A folder whose index is missing or broken is passed over, so a bad first folder still falls
    // through to those beside the program.
    for (const fs::path& folder : candidates)
        if (auto library = read_free_library_index(folder)) return std::move(*library);
    return {};
}

}  // namespace tavelin::app
