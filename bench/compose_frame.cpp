// compose_frame PROJECT T OUT.png: the frame a project shows at T seconds, composed as the
// export composes it, written as a PNG.
#include <QImage>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "brevel/layers.h"
#include "tavelin/media/compositor.h"
#include "tavelin/media/video_reader.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

using namespace tavelin;

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: compose_frame PROJECT T OUT.png\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto project = core::parse_project_json(text.str());
    if (!in || !project) {
        std::fprintf(stderr, "can't read the project %s\n", argv[1]);
        return 1;
    }
    const double t = std::atof(argv[2]);
    const auto [W, H] = project->settings.aspect.frame_size();
    const app::LayerPlan plan = app::build_render_layers(*project);
    std::vector<media::RenderLayer> layers;
    for (const auto& item : plan) layers.push_back(item.layer);

    std::vector<media::LayerFrame> items;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const media::RenderLayer& l = layers[i];
        if (!l.active_at(t)) continue;
        const std::uint32_t d = media::decode_divisor(l, W);
        auto [bw, bh] = media::layer_decode_size(W, H, l);
        auto reader = media::open_layer_reader(l.path, std::max(bw / d, 2u), std::max(bh / d, 2u));
        if (!reader) {
            std::fprintf(stderr, "can't open %s\n", l.path.c_str());
            continue;
        }
        auto picture = reader->frame_at(media::source_time_for_export(l, t));
        if (!picture) continue;
        auto fp =
            media::export_frame_plan(l, picture->width * d, picture->height * d, W, H, t, false);
        if (!fp) continue;
        media::LayerFrame f;
        // The reader delivered the whole picture; the plan's rectangle is in full-size pixels.
        const media::CropRect src{fp->src_x / d, fp->src_y / d, std::max(fp->src_w / d, 1u),
                                  std::max(fp->src_h / d, 1u)};
        if (src == media::CropRect{0, 0, picture->width, picture->height})
            f.picture = std::move(*picture);
        else
            f.picture = media::crop_to_rect(*picture, src);
        f.plan = *fp;
        f.layer = i;
        f.divisor = d;
        // As the export's decoders tell it: converted, the picture no longer says whether its
        // source had alpha, and one that has is drawn over black, never made the canvas.
        const AVFrame* decoded = reader->current_frame();
        const AVPixFmtDescriptor* format =
            decoded ? av_pix_fmt_desc_get(static_cast<AVPixelFormat>(decoded->format)) : nullptr;
        f.source_alpha =
            l.still || reader->is_still() || (format && (format->flags & AV_PIX_FMT_FLAG_ALPHA));
        items.push_back(std::move(f));
    }
    media::SpareCanvases spares;
    media::ScalerCache scalers;
    media::BgraFrame frame =
        media::compose_layers(layers, items, t, W, H, nullptr, spares, scalers);
    QImage image(frame.data.data(), int(W), int(H), int(W) * 4, QImage::Format_ARGB32);
    if (!image.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "can't write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
