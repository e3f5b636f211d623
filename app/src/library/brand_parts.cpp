// The brand kit's intro, outro and logo put on the open video, each once.
#include <algorithm>
#include <filesystem>
#include <string>

#include "brevel/brevel.h"
#include "brevel/file_filters.h"
#include "library/asset_from_file.h"
#include "library/drawers.h"
#include "library/media_bin.h"
#include "text/state.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// Some media clip plays the file: what is on the video already is not added again, whoever
// put it there.
bool find_clip_with_source(const core::Project& p, const std::optional<std::string>& path) {
    // A part that isn't set in the kit counts as not present; the caller's place step then drops
    // it for having no path.
    if (!path) return false;
    for (const auto& [id, clip] : p.clips)
        if (const auto* m = clip.as<core::MediaClip>())
            if (auto a = p.assets.find(m->asset_id); a != p.assets.end() && a->second.src == *path)
                return true;
    return false;
}

// The project's asset of that file, else the new one read from it when it reads as media.
std::optional<std::string> asset_for(core::Project& p, const std::string& path,
                                     const BrandFiles& files) {
    // An asset already in the project is reused under its own id, so the same file isn't listed
    // twice.
    for (const auto& [id, a] : p.assets)
        if (a.src == path) return id;
    auto read = files.assets.find(path);
    if (read == files.assets.end() || !read->second) return std::nullopt;
    // Copied because files is read-only here and the same record may be asked for again.
    auto a = read->second;
    const std::string id = a->id;
    p.assets.emplace(id, std::move(*a));
    return id;
}

}  // namespace

// Does the slow probing ahead of the edit: add_brand_to_video only looks up what is stored here. A
// file that doesn't exist or doesn't read as media is kept as an empty entry.
BrandFiles read_brand_files(const core::BrandKit& kit) {
    BrandFiles files;
    for (const auto* path : {&kit.intro, &kit.outro, &kit.logo}) {
        // A file chosen for two parts is probed once, and both parts share that one record and its
        // id.
        if (!*path || files.assets.contains(**path)) continue;
        std::error_code ec;
        std::optional<core::Asset> asset;
        if (fs::exists(**path, ec)) asset = asset_from_file(fs::path(**path));
        files.assets.emplace(**path, std::move(asset));
    }
    files.missing =
        missing_brand_file_names({kit.logo ? std::optional<fs::path>(*kit.logo) : std::nullopt,
                                  kit.intro ? std::optional<fs::path>(*kit.intro) : std::nullopt,
                                  kit.outro ? std::optional<fs::path>(*kit.outro) : std::nullopt});
    return files;
}

// Returns the names of the parts that got a clip, in the order intro, outro, logo. Parts that are
// unset, already on the video or unreadable are left out silently, so an empty list means the
// project is as it was.
std::vector<std::string> add_brand_to_video(Brevel& view, const BrandFiles& files) {
    std::vector<std::string> added;
    const core::BrandKit kit = view.text->brand_kit;
    // Looked at before anything goes in, so one file chosen as intro and outro goes in twice.
    const bool present[3] = {find_clip_with_source(view.project, kit.intro),
                             find_clip_with_source(view.project, kit.outro),
                             find_clip_with_source(view.project, kit.logo)};
    std::vector<std::string> new_assets;
    view.edit([&](core::Project& p) {
        // A full copy to go back to, because asset_for adds an asset before it is known whether a
        // clip can be made of it.
        const core::Project before = p;
        auto place = [&](const std::optional<std::string>& path, const char* part, bool there) {
            if (!path || there) return;
            const auto read = files.assets.find(*path);
            if (read == files.assets.end() || !read->second) return;
            // Asked before asset_for runs, since afterwards the asset is in the project either
            // way. Only assets new to it need previews.
            const bool known = std::any_of(p.assets.begin(), p.assets.end(),
                                           [&](const auto& a) { return a.second.src == *path; });
            auto asset = asset_for(p, *path, files);
            if (!asset) return;
            if (!known) new_assets.push_back(*asset);
            std::optional<std::string> clip;
            const auto main = p.main_track_id();
            // The video's length before the logo is laid over it.
            const double length = p.duration();
            // The logo is laid over the video from its start, while intro and outro go onto the
            // main track; these two calls differ only in the last argument.
            if (std::string(part) == "logo")
                clip = p.add_overlay_clip(*asset, 0.0);
            else if (std::string(part) == "intro")
                clip = p.add_asset_clip(*asset, main, 0.0, true);
            else
                clip = p.add_asset_clip(*asset, main, 0.0, false);
            if (!clip) return;
            auto* m = p.clips.at(*clip).as<core::MediaClip>();
            if (m) m->extra.put("brand", std::string(part));
            if (m && std::string(part) == "logo") {
                // The logo covers the length read above, but at least one second, so it still has
                // a length on an empty video.
                m->duration = std::max(length, 1.0);
                const bool left = kit.logo_corner == core::LogoCorner::TopLeft ||
                                  kit.logo_corner == core::LogoCorner::BottomLeft;
                const bool top = kit.logo_corner == core::LogoCorner::TopLeft ||
                                 kit.logo_corner == core::LogoCorner::TopRight;
                // The corners mirror each other: 0.86 is 1 - 0.14 and 0.92 is 1 - 0.08. TopRight
                // gives x 0.86 and y 0.08.
                m->transform.x = left ? 0.14 : 0.86;
                m->transform.y = top ? 0.08 : 0.92;
                m->transform.scale = kit.logo_size == core::LogoSize::Small    ? 0.10
                                     : kit.logo_size == core::LogoSize::Medium ? 0.16
                                                                               : 0.24;
                m->transform.rotation = 0.0;
                // A stored opacity of 0.1 is raised to 0.3, so the logo can't vanish.
                m->transform.opacity = std::clamp(double(kit.logo_opacity), 0.3, 1.0);
            }
            added.emplace_back(part);
        };
        // The logo must come last: place reads the duration at each call, so the logo's length
        // takes in the intro and outro placed just before.
        place(kit.intro, "intro", present[0]);
        place(kit.outro, "outro", present[1]);
        place(kit.logo, "logo", present[2]);
        // Nothing placed: not even the assets of files that got no clip stay.
        if (added.empty()) {
            p = before;
            new_assets.clear();
        }
    });
    // Done after the edit and looked up in view.project, so previews are asked for the records
    // that really ended up there.
    for (const std::string& id : new_assets)
        if (auto it = view.project.assets.find(id); it != view.project.assets.end())
            request_asset_previews(view, it->second);
    return added;
}

}  // namespace tavelin::app
