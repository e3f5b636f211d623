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
#include "engine/reader_opener.h"
#include "tavelin/media/mask.h"

namespace tavelin::app {

struct CachedPicture {
    PreviewLayer key;  // the layer as drawn, at source time 0 and with the path opened
    double frame_time = 0.0;
    LayerPicture picture;
};

// A picture decoded in this render that another layer of it reads at the same time.
struct SharedDecode {
    std::string path;
    double time = 0.0;
    std::uint32_t box = 0;  // the small box of a blurred layer, 0 at the preview's box
    media::BgraFrame picture;
    double factor = 1.0;
};

struct PreviewRun {
    ReaderList readers;
    FailedOpens failed_opens;
    std::map<std::string, CachedPicture> pictures;
    std::map<std::string, media::PersonMaskCache> mask_states;
    std::uint32_t previous_box = 0;
    std::uint64_t renders = 0;
    // The sources that several layers of this render read at one time, and their pictures.
    std::vector<std::pair<std::string, double>> read_twice;
    std::vector<SharedDecode>
        shared_decodes;  // render cycles so far; names which readers a render took
    std::optional<std::vector<PrefetchItem>> pending_prefetch;
};

// Starts a render of these layers: notes which sources several of them read at one time.
void begin_render(PreviewRun& run, const std::vector<PreviewLayer>& layers);

// Draws one layer at the box size; none when it gives no picture.
std::optional<LayerPicture> draw_preview_layer(PreviewRun& run, const PreviewLayer& layer,
                                               std::uint32_t box, PreviewShared& shared,
                                               media::PreviewCopyShared* copies);

// Opens and positions readers for clips about to play: on the opener's thread when it runs,
// else here.
void prefetch_clip_readers(PreviewRun& run, media::PreviewCopyShared* copies, std::uint32_t box,
                           const std::vector<PrefetchItem>& items, ReaderOpener& opener);

}  // namespace tavelin::app
