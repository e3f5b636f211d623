#include "brevel/file_filters.h"

#include "brevel/project_file.h"
#include "engine/preview_copy_name.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::app {

std::optional<PreviewCopyEntry> preview_copy_entry(const std::filesystem::directory_entry& entry) {
    if (preview_copy_file_kind(entry.path().filename().string()) != PreviewCopyKind::Finished)
        return std::nullopt;
    std::error_code ec;
    const auto size = entry.file_size(ec);
    if (ec) return std::nullopt;
    const auto time = entry.last_write_time(ec);
    if (ec) return std::nullopt;
    return PreviewCopyEntry{entry.path(), size, time};
}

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
        out.push_back(core::json::repair_utf8(p->filename().string()));
    }
    return out;
}

}  // namespace tavelin::app
