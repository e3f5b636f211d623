#include "library/storage.h"

#include <sys/statvfs.h>

#include <cmath>
#include <cstdio>

#include "brevel/atomic_file.h"
#include "brevel/brevel.h"
#include "brevel/startup.h"
#include "engine/view_engines.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/value.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

bool is_limit_choice(std::uint64_t gb) {
    return gb == 2 || gb == 8 || gb == 20;
}

}  // namespace

std::optional<std::uint64_t> free_disk_space(const fs::path& folder) {
    fs::path at = folder.empty() ? fs::path(".") : folder;
    std::error_code ec;
    while (!fs::exists(at, ec)) {
        if (!at.has_relative_path() || at.parent_path() == at) return std::nullopt;
        at = at.parent_path();
        if (at.empty()) at = ".";
    }
    struct statvfs st {};
    if (::statvfs(at.c_str(), &st) != 0) return std::nullopt;
    return std::uint64_t(st.f_bavail) * std::uint64_t(st.f_frsize);
}

std::uint32_t read_preview_limit_gb(const fs::path& data_root) {
    auto text = read_whole_file(data_root / "storage.json");
    if (!text) return 8;
    auto doc = core::json::parse(*text);
    if (!doc || !doc->is_object()) return 8;
    auto it = doc->find("previewLimitGb");
    // 2.0 and "20" are not among the choices: only the whole numbers themselves are.
    if (it == doc->end() || !it->is_number_unsigned()) return 8;
    const auto gb = it->get<std::uint64_t>();
    return is_limit_choice(gb) ? static_cast<std::uint32_t>(gb) : 8;
}

bool write_storage_settings(const fs::path& data_root, std::uint32_t limit_gb) {
    const fs::path path = data_root / "storage.json";
    std::error_code ec;
    fs::create_directories(data_root, ec);
    const std::string text =
        "{\"previewLimitGb\":" + std::to_string(limit_gb) + ",\"previewFolder\":null}";
    return replace_file(path, unique_temp_path(path, ".storage.json.", ".tmp"), text).has_value();
}

std::shared_ptr<media::PreviewCopySettings> load_storage_settings(const fs::path& cache_root,
                                                                  media::FreeSpaceQuery query,
                                                                  const fs::path& data_root) {
    auto s = std::make_shared<media::PreviewCopySettings>();
    s->free_space = query ? std::move(query) : media::FreeSpaceQuery(free_disk_space);
    const std::uint32_t gb = data_root.empty() ? 8 : read_preview_limit_gb(data_root);
    s->size_limit = std::uint64_t{gb} << 30;
    s->min_free = std::uint64_t{5} << 30;
    s->folder = cache_root / "Preview copies";
    return s;
}

std::string storage_size_text(std::uint64_t bytes) {
    const double mb = static_cast<double>(bytes) / 1048576.0;
    char buf[48];
    if (mb >= 1000.0)
        std::snprintf(buf, sizeof buf, "%.1f GB", mb / 1024.0);
    else
        std::snprintf(buf, sizeof buf, "%.0f MB", std::round(mb));
    return buf;
}

std::string storage_folder_text(const std::optional<fs::path>& folder) {
    if (!folder) return "Kept in the usual folder on this computer";
    return "Kept in " + folder->string();
}

fs::path Brevel::preview_copy_folder() const {
    if (engines && engines->copies && engines->copies->settings)
        return engines->copies->settings->current_folder();
    return cache_root / "Preview copies";
}

void Brevel::show_storage_settings(ui::Ctx<Brevel>& cx) {
    settings_open = true;
    storage_message.reset();
    preview_limit_gb = read_preview_limit_gb(data_root_of(projects_dir));
    measure_preview_copies(cx);
}

void Brevel::measure_preview_copies(ui::Ctx<Brevel>& cx) {
    // A slow or sleeping disk must not hold a frame.
    cx.background<std::uint64_t>(
          [folder = preview_copy_folder()] { return media::preview_copies_size(folder); },
          [](Brevel& b, std::uint64_t used, ui::Ctx<Brevel>& lcx) {
              if (b.storage_used == used) return;
              b.storage_used = used;
              lcx.notify();
          })
        .detach();
}

void Brevel::begin_clearing_preview_copies(ui::Ctx<Brevel>& cx) {
    // The preview stops reading copies before they go; copies it holds open survive.
    if (engines && engines->copies) {
        std::unique_lock lock(engines->copies->index_mu);
        engines->copies->index.clear();
    }
    preview_copies.clear();
    storage_message = "Clearing\u2026";
    cx.notify();
    cx.background<std::pair<std::uint64_t, std::uint64_t>>(
          [folder = preview_copy_folder()] {
              const std::uint64_t before = media::preview_copies_size(folder);
              media::trim_preview_copies(folder, std::nullopt, 0);
              const std::uint64_t after = media::preview_copies_size(folder);
              return std::pair{before > after ? before - after : 0, after};
          },
          [](Brevel& b, std::pair<std::uint64_t, std::uint64_t> done, ui::Ctx<Brevel>& lcx) {
              b.clear_preview_copies(done.first, done.second);
              lcx.notify();
          })
        .detach();
}

void Brevel::clear_preview_copies(std::uint64_t cleared, std::uint64_t left) {
    storage_used = left;
    storage_message = "Cleared " + storage_size_text(cleared) +
                      ". Your videos are untouched; Tavelin makes new copies when a video "
                      "needs one.";
}

void Brevel::set_preview_copy_limit(std::uint32_t gb, ui::Ctx<Brevel>& cx) {
    if (!is_limit_choice(gb)) return;
    preview_limit_gb = gb;
    const std::uint64_t limit = std::uint64_t{gb} << 30;
    if (engines && engines->copies && engines->copies->settings)
        engines->copies->settings->size_limit = limit;
    (void)write_storage_settings(data_root_of(projects_dir), gb);
    cx.background<std::uint64_t>(
          [folder = preview_copy_folder(), limit] {
              media::trim_preview_copies(folder, std::nullopt, limit);
              return media::preview_copies_size(folder);
          },
          [](Brevel& b, std::uint64_t used, ui::Ctx<Brevel>& lcx) {
              b.storage_used = used;
              lcx.notify();
          })
        .detach();
}

}  // namespace tavelin::app
