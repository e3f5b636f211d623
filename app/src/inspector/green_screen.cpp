// The green-screen key of a clip: stored by the chips, or found from the picture's border at
// the playhead on the background executor.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "inspector/colour_commands.h"
#include "library/analysis_results.h"
#include "tavelin/media/mask.h"
#include "tavelin/media/video_reader.h"

namespace tavelin::app {

namespace {

// The background colour at a source time, from a small picture's border; none when the file
// or the frame can't be read or the border is close to grey.
std::optional<core::ChromaKey> key_colour_at_time(const std::string& path, double source_time) {
    auto reader = media::VideoReader::open(path, 160, 160);
    if (!reader) return std::nullopt;
    auto frame = reader->frame_at(source_time);
    if (!frame) return std::nullopt;
    return media::guess_key_color(*frame);
}

// The search for the selected media clip: its file (never the proxy) at the source time under
// the playhead, held inside the clip.
std::optional<std::function<std::optional<core::ChromaKey>()>> key_search(const Brevel& b,
                                                                          const core::Clip& c) {
    const auto* m = c.as<core::MediaClip>();
    if (!m) return std::nullopt;
    auto asset = b.project.assets.find(m->asset_id);
    if (asset == b.project.assets.end()) return std::nullopt;
    const double t = std::clamp(b.playhead, m->start, m->start + std::max(m->duration, 0.0));
    return [path = asset->second.src, at = m->source_time_at(t)] {
        return key_colour_at_time(path, at);
    };
}

const core::Clip* selected_media(const Brevel& b) {
    if (!b.selected_clip) return nullptr;
    auto it = b.project.clips.find(*b.selected_clip);
    if (it == b.project.clips.end() || !it->second.as<core::MediaClip>()) return nullptr;
    return &it->second;
}

}  // namespace

void detect_key_colour(Brevel& b) {
    const core::Clip* clip = selected_media(b);
    if (!clip) return;
    auto search = key_search(b, *clip);
    if (!search) return;
    find_key_colour(b, KeyColourJob{clip->id(), true, read_clip_chroma_key(*clip)},
                    std::move(*search));
}

void start_green_screen(Brevel& b) {
    const core::Clip* clip = selected_media(b);
    if (!clip) return;
    if (read_clip_chroma_key(*clip)) {
        set_chroma_key(b, clip->id(), std::nullopt);
        return;
    }
    auto search = key_search(b, *clip);
    if (!search) return;
    find_key_colour(b, KeyColourJob{clip->id(), false, std::nullopt}, std::move(*search));
}

}  // namespace tavelin::app
