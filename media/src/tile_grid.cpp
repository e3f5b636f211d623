/*
 * Reads the primary picture of a HEIF file through libheif, as a display size or as decoded BGRA
 * pixels. Both entry points check the file's first bytes before opening a context, so a file of
 * another kind gives an empty result at little cost. They part ways on a recognised file that
 * won't open: the size query is again empty, while the pixel reader returns an error.
 */
#include "tavelin/media/tile_grid.h"

#include <libheif/heif.h>

#include <cstdio>
#include <memory>

extern "C" {
#include <libavutil/error.h>
}

namespace tavelin::media {

namespace {

// These deleters let unique_ptr release the libheif objects on each early return.
struct ContextFree {
    void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleFree {
    void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageFree {
    void operator()(heif_image* i) const { heif_image_release(i); }
};

// A cheap look at the file's first bytes, so every other file skips libheif.
bool looks_like_heif(const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::uint8_t head[32] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n < 12) return false;
    const heif_filetype_result kind = heif_check_filetype(head, static_cast<int>(n));
    // Unsupported HEIF files count too, so that read_tile_grid_picture goes on to try them and
    // reports an error if that fails, instead of calling them another format.
    return kind == heif_filetype_yes_supported || kind == heif_filetype_yes_unsupported;
}

// Members are destroyed in reverse order, so the handle is released before its context. Keep the
// context declared first.
struct Primary {
    std::unique_ptr<heif_context, ContextFree> context;
    std::unique_ptr<heif_image_handle, HandleFree> handle;
};

std::optional<Primary> open_primary(const std::filesystem::path& path) {
    Primary p;
    p.context.reset(heif_context_alloc());
    if (!p.context) return std::nullopt;
    if (heif_context_read_from_file(p.context.get(), path.c_str(), nullptr).code != 0) {
        return std::nullopt;
    }
    heif_image_handle* handle = nullptr;
    if (heif_context_get_primary_image_handle(p.context.get(), &handle).code != 0) {
        return std::nullopt;
    }
    p.handle.reset(handle);
    return p;
}

}  // namespace

// Needs no pixel decoding.
std::optional<std::pair<std::int32_t, std::int32_t>> tile_grid_display_size(
    const std::filesystem::path& path) {
    if (!looks_like_heif(path)) return std::nullopt;
    auto primary = open_primary(path);
    if (!primary) return std::nullopt;
    // libheif reports the size after the stored rotation and crop.
    return std::make_pair(heif_image_handle_get_width(primary->handle.get()),
                          heif_image_handle_get_height(primary->handle.get()));
}

// An empty optional means the file isn't HEIF and another reader may try it; an error means it is
// HEIF but couldn't be read.
AvResult<std::optional<BgraFrame>> read_tile_grid_picture(const std::filesystem::path& path) {
    if (!looks_like_heif(path)) return std::optional<BgraFrame>{};
    auto primary = open_primary(path);
    if (!primary) return std::unexpected(AVERROR_INVALIDDATA);
    heif_image* decoded = nullptr;
    if (heif_decode_image(primary->handle.get(), &decoded, heif_colorspace_RGB,
                          heif_chroma_interleaved_RGBA, nullptr)
            .code != 0) {
        return std::unexpected(AVERROR_INVALIDDATA);
    }
    // Takes ownership at once, so the checks below can return without leaking the image.
    std::unique_ptr<heif_image, ImageFree> image(decoded);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    if (!plane || w <= 0 || h <= 0) return std::unexpected(AVERROR_INVALIDDATA);
    BgraFrame out = blank_frame(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), 0.0);
    for (int y = 0; y < h; ++y) {
        // Rows are stride bytes apart, which can be more than w * 4.
        const std::uint8_t* s = plane + std::size_t(y) * stride;
        std::uint8_t* d = out.row(static_cast<std::uint32_t>(y));
        for (int x = 0; x < w; ++x, s += 4, d += 4) {
            // Swaps red and blue and keeps alpha: RGBA 10, 20, 30, 255 becomes 30, 20, 10, 255.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = s[3];
        }
    }
    return std::optional<BgraFrame>(std::move(out));
}

}  // namespace tavelin::media
