// "Save this look" writes the selected clip's colour keys as a small file in the add-ons
// folder; every project lists the files there and puts one on the selected clips.
#include "inspector/saved_looks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <system_error>

#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "library/addons.h"
#include "shell/tooltips.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/records/addon_lists.h"
#include "tavelin/media/atomic_file.h"
#include "tools/tool_panel.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// The keys of a clip's extra data that make up a look. Saving copies those the clip has, and
// applying goes through the same list and erases those the file lacks, so a key added here takes
// part in both.
constexpr std::array<std::string_view, 4> kLookKeys = {"look", "curves", "grade", "lut"};

// ext comes without its dot while extension() keeps one, hence the size check of one more and the
// comparison from have[1]: ".JSON" against "json" is 5 against 4 and matches.
bool has_wanted_extension(const fs::path& p, std::string_view ext) {
    std::string have = p.extension().string();
    if (have.size() != ext.size() + 1) return false;
    // The casts matter: tolower is undefined for a negative char, which a non-ASCII byte can be.
    for (std::size_t i = 0; i < ext.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(have[i + 1])) !=
            std::tolower(static_cast<unsigned char>(ext[i])))
            return false;
    return true;
}

// A name fit to show: bytes that are not UTF-8 each become U+FFFD.
std::string shown_name(std::string text) {
    if (core::json::is_valid_utf8(text)) return text;
    // Once the text fails the check, every byte from 0x80 up is replaced, even those of
    // well-formed characters, so one two-byte letter becomes two marks. ASCII stays as it was.
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x80)
            out.push_back(static_cast<char>(c));
        else
            out += "\xEF\xBF\xBD";
    }
    return out;
}

std::optional<SavedLook> look_addon_entry(const fs::path& file) {
    std::error_code ec;
    // This overload reports a missing or unreadable file through ec instead of throwing, and the
    // size is tested before any of the text is read.
    const auto size = fs::file_size(file, ec);
    if (ec || size > kLookFileLimit) return std::nullopt;
    const auto text = core::read_addon_text(file);
    if (!text) return std::nullopt;
    auto parsed = core::json::parse(*text);
    if (!parsed) return std::nullopt;
    SavedLook entry;
    if (const auto name = parsed->find("name");
        parsed->is_object() && name != parsed->end() && name->is_string())
        entry.name = name->get<std::string>();
    else
        entry.name = shown_name(file.stem().string());
    // Moved only now, because the name above is read out of parsed.
    entry.look = std::move(*parsed);
    return entry;
}

}  // namespace

std::vector<fs::path> addon_files_in(const std::optional<fs::path>& addons,
                                     std::string_view subfolder, std::string_view ext) {
    if (!addons) return {};
    std::vector<fs::path> files = core::addon_folder_entries(*addons / subfolder);
    std::erase_if(files, [&](const fs::path& p) { return !has_wanted_extension(p, ext); });
    return files;
}

// Keyed by every file's path and time, so a look saved over in place (which leaves the
// folder's time as it was) is read again.
std::vector<SavedLook> cached_addon_looks(const std::vector<fs::path>& files) {
    return core::AddonListCache::shared().get_or_load<std::vector<SavedLook>>(
        "addon looks", core::addon_fingerprint(files), [&] {
            // A file that is too large, unreadable or not JSON gives no entry, so the list can be
            // shorter than files and its indexes don't match theirs.
            std::vector<SavedLook> out;
            for (const auto& f : files)
                if (auto entry = look_addon_entry(f)) out.push_back(std::move(*entry));
            return out;
        });
}

std::vector<AddonLut> cached_addon_luts(const std::vector<fs::path>& files) {
    // A cache entry of its own name, since this list has another type than the looks'. The LUT
    // files are not opened here: the list holds only a name from the file name and the path, so a
    // malformed one is listed too.
    return core::AddonListCache::shared().get_or_load<std::vector<AddonLut>>(
        "addon luts", core::addon_fingerprint(files), [&] {
            std::vector<AddonLut> out;
            for (const auto& f : files) out.push_back({shown_name(f.stem().string()), f});
            return out;
        });
}

std::vector<SavedLook> list_addon_looks(const std::optional<fs::path>& addons) {
    return cached_addon_looks(addon_files_in(addons, "looks", "json"));
}

std::vector<AddonLut> list_addon_luts(const std::optional<fs::path>& addons) {
    return cached_addon_luts(addon_files_in(addons, "luts", "cube"));
}

// "My look 2" gives "saved-look-my-look-2".
std::string saved_look_chip_id(std::string_view name) {
    std::string id = "saved-look-";
    for (char c : name)
        id.push_back(c == ' ' ? '-'
                              : static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return id;
}

ui::Box look_save_chip(const std::string& id, ui::Ctx<Brevel>& cx) {
    ui::Box chip = tool_chip(id, "Save this look", false);
    attach_tip(chip, key_label("Keeps this clip's filter, colour sliders, curves, wheels and LUT "
                               "as a look you can put on any clip, in any project."));
    chip.on_click(on_click_notify(cx, [](Brevel& v) { save_clip_look(v); }));
    return chip;
}

void save_clip_look(Brevel& b) {
    if (!b.selected_clip) return;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end() || !it->second.as<core::MediaClip>()) return;
    const core::MediaClip& clip = *it->second.as<core::MediaClip>();
    core::Json look = core::Json::object();
    for (std::string_view key : kLookKeys)
        if (const core::Json* v = clip.extra.find(key)) look[std::string(key)] = *v;
    // Tested before the name goes in, as an object with a name would never be empty.
    if (look.empty()) {
        b.show_status_str(kNothingToSaveText);
        return;
    }
    const auto addons = addons_dir(b.data_root());
    if (!addons) return;
    const fs::path folder = *addons / "looks";
    std::error_code ec;
    // The folder is made before the search for a free name, so the first save works with no
    // "looks" folder yet.
    media::make_private_folders(folder, ec);
    if (ec) return;
    std::string name;
    // Takes the lowest free number: with "My look 1" and "My look 3" in the folder the new one is
    // "My look 2". An error from exists() counts as free and ends the loop; the write below then
    // succeeds or fails by itself.
    for (int n = 1;; ++n) {
        name = "My look " + std::to_string(n);
        std::error_code exists_ec;
        if (!fs::exists(folder / (name + ".json"), exists_ec)) break;
    }
    look["name"] = name;
    core::json::TextWriter writer(core::json::Layout::Compact);
    writer.value(look);
    const fs::path target = folder / (name + ".json");
    // A failed write ends here without a message, so the status text below appears only for a look
    // that was written.
    if (!media::replace_file(target, media::unique_temp_path(target, ".", ".look.tmp"),
                             writer.text()))
        return;
    b.show_status_str(
        "Saved as \u201C" + name +
        "\u201D. It's in Look for every project (rename the file in the add-ons folder "
        "to rename it).");
}

void apply_saved_look(Brevel& b, const std::string& name) {
    const auto looks = list_addon_looks(addons_dir(b.data_root()));
    const auto found = std::find_if(looks.begin(), looks.end(),
                                    [&](const SavedLook& l) { return l.name == name; });
    if (found == looks.end()) return;
    const core::Json saved = found->look;
    // The ids are collected before the edit, and each is looked up again inside it; one that is
    // gone or isn't a media clip is passed over.
    const std::vector<std::string> ids = b.selected_clip_ids();
    b.edit([&](core::Project& p) {
        for (const auto& id : ids) {
            auto it = p.clips.find(id);
            if (it == p.clips.end() || !it->second.as<core::MediaClip>()) continue;
            core::MediaClip& m = *it->second.as<core::MediaClip>();
            // The look replaces the clip's colour as a whole and isn't merged into it: a file
            // holding only "grade" sets that and erases "look", "curves" and "lut".
            for (std::string_view key : kLookKeys) {
                // The file may be valid JSON without being an object. It then has no keys to find,
                // and all four are erased from the clip.
                const auto v = saved.is_object() ? saved.find(std::string(key)) : saved.end();
                if (saved.is_object() && v != saved.end())
                    m.extra.put(std::string(key), *v);
                else
                    m.extra.erase(key);
            }
        }
    });
}

}  // namespace tavelin::app
