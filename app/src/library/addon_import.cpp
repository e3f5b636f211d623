#include <algorithm>
#include <cctype>
#include <system_error>

#include "library/addons.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/records/addon_lists.h"
#include "tavelin/media/atomic_file.h"
#include "tavelin/media/file_copy.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

std::string lower_extension(const fs::path& p) {
    std::string ext = p.extension().string();
    if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

struct Kind {
    const char* folder;
    const char* label;
};

std::optional<Kind> json_kind(const fs::path& file) {
    // Bounded: a big file picked by mistake is not read into memory to learn it is none.
    const auto text = core::read_addon_text(file);
    if (!text) return std::nullopt;
    const auto value = core::json::parse(*text);
    if (!value || !value->is_object()) return std::nullopt;
    if (value->contains("slots") && value->contains("key")) return Kind{"templates", "template"};
    if (value->contains("style")) return Kind{"caption styles", "caption style"};
    for (const char* key : {"look", "curves", "grade", "lut"})
        if (value->contains(key)) return Kind{"looks", "look"};
    return std::nullopt;
}

std::string error_text(const std::error_code& ec) {
    return ec.message();
}

// One file over a file of the same name, whole or not at all; copied by the file system,
// never held whole in memory.
core::Result<void> copy_one(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(from, ec)))
        return core::fail("Couldn't copy " + from.filename().string() + ": it isn't a file.");
    // An add-on picked again replaces the one there, even one of the same size.
    if (auto done = media::copy_file_whole(from, to, {}, media::AtTarget::Replace); !done)
        return core::fail(done.error().message);
    return {};
}

}  // namespace

std::optional<fs::path> addons_dir(const fs::path& data_root) {
    if (data_root.empty()) return std::nullopt;
    return data_root / "Add-ons";
}

core::Result<std::string> import_addon_path(const std::optional<fs::path>& addons,
                                            const fs::path& path) {
    if (!addons) return core::fail("There's no add-ons folder yet.");
    std::error_code ec;
    const bool folder = fs::is_directory(path, ec);
    Kind kind{};
    std::vector<fs::path> entries;
    if (folder) {
        bool picture = false;
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            entries.push_back(it->path());
            if (lower_extension(it->path()) == "png") picture = true;
        }
        if (ec || !picture) return core::fail(kUnknownAddonText);
        kind = {"stickers", "sticker pack"};
    } else {
        const std::string ext = lower_extension(path);
        if (ext == "cube") {
            kind = {"luts", "LUT"};
        } else if (ext == "json") {
            const auto found = json_kind(path);
            if (!found) return core::fail(kUnknownAddonText);
            kind = *found;
        } else {
            return core::fail(kUnknownAddonText);
        }
    }
    // Only the last part of the picked path names the copy, so it lands inside its folder.
    const fs::path name = path.filename().empty() ? path.parent_path().filename() : path.filename();
    if (name.empty() || name == "." || name == "..") return core::fail("That file has no name.");
    const fs::path sub = *addons / kind.folder;
    media::make_private_folders(sub, ec);
    if (ec) return core::fail(error_text(ec));
    if (!folder) {
        if (auto done = copy_one(path, sub / name); !done) return core::fail(done.error().message);
        return std::string(kind.label);
    }
    const fs::path pack = sub / name;
    media::make_private_folders(pack, ec);
    if (ec) return core::fail(error_text(ec));
    for (const fs::path& entry : entries) {
        if (entry.filename().empty()) continue;
        // A subfolder or a link stops the import, so a pack never brings a file from elsewhere
        // on the disk and never claims to be whole when it isn't.
        std::error_code link_ec;
        if (!fs::is_regular_file(fs::symlink_status(entry, link_ec)))
            return core::fail("Couldn't copy " + entry.filename().string() + ": it isn't a file.");
        if (auto done = copy_one(entry, pack / entry.filename()); !done)
            return core::fail(done.error().message);
    }
    return std::string(kind.label);
}

}  // namespace tavelin::app
