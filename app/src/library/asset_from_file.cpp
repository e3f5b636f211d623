/*
 * Turns a media file into a standalone asset record that a caller can add to a project later. The
 * path is probed first, and a file with no probe or one marked unplayable yields nothing.
 * Otherwise the probe's values are copied into a record with a fresh id, leaving out lengths and
 * sizes that make no sense.
 */
#include "library/asset_from_file.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "library/probed_file.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::app {

namespace fs = std::filesystem;

core::Asset asset_of_probe(const fs::path& path, const media::MediaInfo& info) {
    core::Asset a;
    a.id = core::new_id();
    a.kind = info.kind == media::AssetKind::Audio   ? core::AssetKind::Audio
             : info.kind == media::AssetKind::Image ? core::AssetKind::Image
                                                    : core::AssetKind::Video;
    // A project file is JSON text: a path of other bytes could not be written into it.
    a.name = core::json::repair_utf8(path.filename().string());
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    a.src = core::json::repair_utf8((ec ? path : absolute).string());
    // The finite check comes first because std::max would let a NaN through; a length of -3
    // becomes 0.
    a.duration = std::isfinite(info.duration) ? std::max(info.duration, 0.0) : 0.0;
    if (a.kind != core::AssetKind::Audio && info.width > 0 && info.height > 0) {
        a.width = std::uint32_t(info.width);
        a.height = std::uint32_t(info.height);
    }
    a.has_audio = info.has_audio;
    // A successful file_size clears ec, so an earlier failure to make the path absolute doesn't
    // lose the size.
    if (const auto bytes = fs::file_size(path, ec); !ec) a.size = bytes;
    return a;
}

std::optional<core::Asset> asset_from_file(const fs::path& path) {
    const auto probed = probe_files({path});
    if (probed.empty() || !probed.front().probe || probed.front().unplayable) return std::nullopt;
    return asset_of_probe(path, *probed.front().probe);
}

}  // namespace tavelin::app
