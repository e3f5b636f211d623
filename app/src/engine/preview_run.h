#pragma once
// One run of a preview engine: what it keeps from one request to the next until it fails or
// ends.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/preview_engine.h"
#include "engine/reader_list.h"
#include "tavelin/media/mask.h"

namespace tavelin::app {

struct CachedPicture {
    PreviewLayer key;  // the layer as drawn, at source time 0 and with the path opened
    double frame_time = 0.0;
    LayerPicture picture;
};

struct PreviewRun {
    ReaderList readers;
    FailedOpens failed_opens;
    std::map<std::string, CachedPicture> pictures;
    std::map<std::string, media::PersonMaskCache> mask_states;
    std::uint32_t previous_box = 0;
    std::optional<std::vector<PrefetchItem>> pending_prefetch;
};

// Draws one layer at the box size; none when it gives no picture.
std::optional<LayerPicture> draw_preview_layer(PreviewRun& run, const PreviewLayer& layer,
                                               std::uint32_t box, PreviewShared& shared,
                                               media::PreviewCopyShared* copies);

// Opens and positions readers for clips about to play.
void prefetch_clip_readers(PreviewRun& run, media::PreviewCopyShared* copies, std::uint32_t box,
                           const std::vector<PrefetchItem>& items);

}  // namespace tavelin::app
