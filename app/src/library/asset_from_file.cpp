#include "library/asset_from_file.h"

#include <system_error>

#include "library/probed_file.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::app {

std::optional<core::Asset> asset_from_file(const std::filesystem::path& path) {
    const auto probed = probe_files({path});
    if (probed.empty() || !probed.front().probe || probed.front().unplayable) return std::nullopt;
    const media::MediaInfo& info = *probed.front().probe;
    core::Asset a;
    a.id = core::new_id();
    a.name = path.filename().string();
    // A path of bytes that are not UTF-8 still has to be stored as text.
    a.src = core::json::repair_utf8(path.string());
    a.kind = info.kind == media::AssetKind::Audio   ? core::AssetKind::Audio
             : info.kind == media::AssetKind::Image ? core::AssetKind::Image
                                                    : core::AssetKind::Video;
    a.duration = info.duration;
    if (info.width > 0 && info.height > 0) {
        a.width = std::uint32_t(info.width);
        a.height = std::uint32_t(info.height);
    }
    a.has_audio = info.has_audio;
    std::error_code ec;
    if (const auto bytes = std::filesystem::file_size(path, ec); !ec) a.size = bytes;
    return a;
}

}  // namespace tavelin::app
