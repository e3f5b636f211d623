// The brand kit's intro, outro and logo put on the open video, each once.
#include <filesystem>
#include <string>

#include "brevel/brevel.h"
#include "library/probed_file.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

bool has_brand_clip(const core::Project& p, const char* part) {
    for (const auto& [id, clip] : p.clips)
        if (const core::Json* v = clip.extra().find("brand");
            v && v->is_string() && v->get<std::string>() == part)
            return true;
    return false;
}

// The project's asset of that file, else a new one when the file reads as media.
std::optional<std::string> asset_for(core::Project& p, const std::string& path) {
    for (const auto& [id, a] : p.assets)
        if (a.src == path) return id;
    const auto probed = probe_files({fs::path(path)});
    if (probed.empty() || !probed.front().probe || probed.front().unplayable) return std::nullopt;
    const media::MediaInfo& info = *probed.front().probe;
    core::Asset a;
    a.id = core::new_id();
    a.name = fs::path(path).filename().string();
    a.src = path;
    a.kind = info.kind == media::AssetKind::Audio   ? core::AssetKind::Audio
             : info.kind == media::AssetKind::Image ? core::AssetKind::Image
                                                    : core::AssetKind::Video;
    a.duration = info.duration;
    if (info.width > 0 && info.height > 0) {
        a.width = std::uint32_t(info.width);
        a.height = std::uint32_t(info.height);
    }
    a.has_audio = info.has_audio;
    const std::string id = a.id;
    p.assets.emplace(id, std::move(a));
    return id;
}

}  // namespace

std::vector<std::string> Brevel::add_brand_to_video() {
    std::vector<std::string> added;
    const core::BrandKit kit = brand_kit;
    edit([&](core::Project& p) {
        auto place = [&](const std::optional<std::string>& path, const char* part) {
            std::error_code ec;
            if (!path || has_brand_clip(p, part) || !fs::exists(*path, ec)) return;
            auto asset = asset_for(p, *path);
            if (!asset) return;
            std::optional<std::string> clip;
            const auto main = p.main_track_id();
            if (std::string(part) == "logo")
                clip = p.add_overlay_clip(*asset, 0.0);
            else if (std::string(part) == "intro")
                clip = p.add_asset_clip(*asset, main, 0.0, true);
            else
                clip = p.add_asset_clip(*asset, main, 0.0, false);
            if (!clip) return;
            if (auto* m = p.clips.at(*clip).as<core::MediaClip>())
                m->extra.put("brand", std::string(part));
            if (std::string(part) == "logo")
                p.clips.at(*clip).base().duration = std::max(p.duration(), 1.0);
            added.emplace_back(part);
        };
        place(kit.intro, "intro");
        place(kit.outro, "outro");
        place(kit.logo, "logo");
    });
    return added;
}

}  // namespace tavelin::app
