/*
 * Looks paths up with the error_code form of exists, so a lookup that fails counts as not found
 * and throws nothing.
 */
#include "brevel/file_filters.h"

#include "brevel/project_file.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

bool file_exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec) && !ec;
}

std::vector<std::string> missing_brand_file_names(
    const std::vector<std::optional<std::filesystem::path>>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) {
        if (!p) continue;
        std::error_code ec;
        if (std::filesystem::exists(*p, ec) && !ec) continue;
        // Names on disk need not be valid UTF-8, so they are repaired before being handed on.
        out.push_back(core::json::repair_utf8(p->filename().string()));
    }
    return out;
}

}  // namespace tavelin::app
