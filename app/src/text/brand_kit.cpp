/*
 * Keeps the brand kit in a JSON file and describes it in words for the interface. Loading turns a
 * missing or unusable file into the fallback kit, so callers get a kit either way. Saving reports
 * failure through its result, which save_brand_kit_file reduces to a log line.
 */
#include "text/brand_kit.h"

#include <vector>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/typed_text.h"
#include "shell/program_log.h"
#include "tavelin/core/json/writer.h"
#include "text/state.h"

namespace tavelin::app {

namespace fs = std::filesystem;

// The file sits beside the projects folder: "/a/projects" gives "/a/brand.json". A bare "projects"
// has an empty parent, so the file goes inside it.
fs::path brand_kit_path(const fs::path& projects_dir) {
    const fs::path root = projects_dir.parent_path();
    return (root.empty() ? projects_dir : root) / "brand.json";
}

core::BrandKit fallback_brand_kit() {
    core::BrandKit kit;
    kit.font = "inter-black";
    return kit;
}

core::BrandKit load_brand_kit(const fs::path& file) {
    const auto text = read_whole_file(file);
    if (!text || !core::json::is_valid_utf8(*text)) return fallback_brand_kit();
    // The record also reads an array form; brand.json is only ever an object.
    const auto first = text->find_first_not_of(" \t\r\n");
    if (first == std::string::npos || (*text)[first] != '{') return fallback_brand_kit();
    auto kit = core::json::from_text<core::BrandKit>(*text);
    return kit ? std::move(*kit) : fallback_brand_kit();
}

core::Result<void> save_brand_kit(const core::BrandKit& kit, const fs::path& file) {
    // Paths are repaired in a copy, so the caller's kit keeps its original bytes.
    core::BrandKit written = kit;
    for (auto* path : {&written.logo, &written.intro, &written.outro})
        if (*path) **path = core::json::repair_utf8(**path);
    auto text = core::brand_kit_file_text(written);
    if (!text) return std::unexpected(text.error());
    std::error_code ec;
    make_private_folders(file.parent_path(), ec);
    if (ec) return core::fail(ec.message());
    return replace_file(file, unique_temp_path(file, ".brand-", ".tmp"), *text);
}

// Logo, intro and outro don't count here. The font test must match fallback_brand_kit, or an
// untouched kit would read as set.
bool brand_kit_is_set(const core::BrandKit& kit) {
    if (!trim_white_space(kit.name).empty()) return true;
    for (const auto& c : kit.colors)
        if (!c.empty()) return true;
    return !kit.font.empty() && kit.font != "inter-black";
}

std::string brand_kit_summary(const core::BrandKit& kit) {
    std::vector<std::string> parts;
    if (kit.intro) parts.push_back("your intro");
    if (kit.outro) parts.push_back("your outro");
    if (kit.logo) {
        // Indexed by the value of logo_corner, so the order must follow core::LogoCorner.
        static constexpr const char* corners[] = {"top-left", "top-right", "bottom-left",
                                                  "bottom-right"};
        parts.push_back(std::string("your logo (") +
                        corners[static_cast<std::size_t>(kit.logo_corner)] + ")");
    }
    switch (parts.size()) {
        case 0:
            return "Adds your brand.";
        case 1:
            return "Adds " + parts[0] + ".";
        case 2:
            return "Adds " + parts[0] + " and " + parts[1] + ".";
        // Three parts at most are pushed above, so this case means exactly three.
        default:
            return "Adds " + parts[0] + ", " + parts[1] + " and " + parts[2] + ".";
    }
}

void save_brand_kit_file(const Brevel& view) {
    if (!save_brand_kit(view.text->brand_kit, brand_kit_path(view.projects_dir)))
        append_app_log("brand.json could not be saved");
}

}  // namespace tavelin::app
