/*
 * Turns a layer's settings into a finished picture: claims a reader, decodes the frame, applies
 * the edits in a fixed order and wraps the result for the view. begin_render must run before the
 * layers of each render, because it clears the shared decodes and notes which frames are wanted
 * more than once. The run keeps readers, finished pictures and mask states from one render to the
 * next. A picture is used again only while its settings and its frame stay the same.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/preview_run.h"
#include "tavelin/media/cursor_overlay.h"
#include "tavelin/media/curves.h"
#include "tavelin/media/effect_ease.h"
#include "tavelin/media/frame_ops.h"
#include "tavelin/media/grade.h"
#include "tavelin/media/look.h"
#include "tavelin/media/lut.h"
#include "tavelin/media/mask.h"
#include "tavelin/media/render_layer.h"

namespace tavelin::app {

namespace {

// A timeless effect without easing looks the same on every frame.
bool cacheable_effect(const media::ClipEffect& e) {
    return media::effect_is_timeless(e.kind) && e.ease <= 0.0f;
}

// Layers whose picture depends only on their settings and the frame shown.
bool settings_cacheable(const PreviewLayer& l) {
    if (l.cursor || l.grade) return false;
    return std::all_of(l.adjustments.begin(), l.adjustments.end(), [](const PreviewAdjustment& a) {
        if (a.color && a.color->grade) return false;
        return !a.effect || cacheable_effect(*a.effect);
    });
}

// The test is written so that NaN also gives 0. Converting a double that is out of range would be
// undefined, so 5e9 becomes 4294967295 instead.
std::uint32_t saturate_u32(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= double(std::numeric_limits<std::uint32_t>::max()))
        return std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(v);
}

}  // namespace

std::uint32_t blur_decode_box(const core::Crop& crop, std::uint32_t preview_size) {
    const media::KeptFraction kept = media::crop_kept_fraction(crop);
    const double wanted = std::ceil(384.0 / std::max(std::min(kept.w, kept.h), 0.05));
    // A tight crop would otherwise ask for pictures far larger than the stage ever shows.
    return std::min(saturate_u32(wanted), std::max(preview_size, 1u));
}

// The radius is a share of the width, so the blur looks alike at any size: 192 wide at 0.05 gives
// 9.6, rounded to 10. It never falls below 1.
std::uint32_t preview_blur_radius(std::uint32_t width, float blur) {
    const double r = std::round(double(width) * double(blur));
    return std::max<std::uint32_t>(saturate_u32(r), 1);
}

void begin_render(PreviewRun& run, const std::vector<PreviewLayer>& layers) {
    ++run.renders;
    run.read_twice.clear();
    run.shared_decodes.clear();
    for (std::size_t i = 0; i < layers.size(); ++i)
        for (std::size_t j = i + 1; j < layers.size(); ++j)
            if (layers[i].source == layers[j].source &&
                layers[i].source_time == layers[j].source_time) {
                // Three layers on one frame add the same entry twice, which does no harm as the
                // list is only searched.
                run.read_twice.emplace_back(layers[i].source, layers[i].source_time);
                break;
            }
}

std::optional<LayerPicture> draw_preview_layer(PreviewRun& run, const PreviewLayer& l,
                                               std::uint32_t box, PreviewShared& shared,
                                               media::PreviewCopyShared* copies) {
    std::string path = l.source;
    if (copies)
        if (auto copy = copies->copy_of(l.source)) path = *copy;
    media::VideoReader* reader = claim_clip_reader(run.readers, path, box, l.source_time,
                                                   run.renders, &run.failed_opens, &shared.opens);

    std::optional<double> frame_time;
    bool cacheable = false;
    if (reader && settings_cacheable(l)) {
        // Asks which frame the reader would show, without a drawn picture yet. If it can't tell,
        // the layer is drawn anew and not kept.
        frame_time = reader->prepare_at(l.source_time);
        cacheable = frame_time.has_value();
    }
    // The key leaves out the source time, since the frame's own time is compared instead: at 25
    // frames a second, 1.01 and 1.03 s both show the frame at 1.00. It holds the path really read,
    // so a switch to a preview copy causes a new drawing.
    PreviewLayer key = l;
    key.source = path;
    key.source_time = 0.0;
    if (cacheable) {
        // A picture whose released flag is set can't be handed out again, even when key and frame
        // match.
        auto it = run.pictures.find(l.id);
        if (it != run.pictures.end() && it->second.key == key &&
            std::abs(it->second.frame_time - *frame_time) < 1e-9 &&
            !it->second.picture.released->load())
            return it->second.picture;
    }
    if (!reader) return std::nullopt;

    if (shared.before_draw) shared.before_draw(l);
    // Counts real drawings only; a reused picture has already returned above.
    shared.draws.fetch_add(1);
    double factor = 1.0;
    media::AvResult<media::BgraFrame> decoded = std::unexpected(0);
    // 0 means a full-size decode. A blur between 0 and 0.01 takes that way too, though it is still
    // applied further down.
    const std::uint32_t small = l.blur < 0.01f ? 0 : blur_decode_box(l.crop, box);
    // The box must match as well: a sharp layer and a blurred one on the same frame need decodes
    // of different sizes.
    auto done = std::find_if(run.shared_decodes.begin(), run.shared_decodes.end(),
                             [&](const SharedDecode& d) {
                                 return d.path == path && d.time == l.source_time && d.box == small;
                             });
    if (done != run.shared_decodes.end()) {
        decoded = done->picture;
        factor = done->factor;
    } else {
        if (small == 0) {
            decoded = reader->frame_at(l.source_time);
        } else {
            decoded = reader->preview_frame_at(l.source_time, small, small);
            // Leads from the small decode back to full size: 1920 decoded at 384 gives 5, and the
            // sizes reported at the end are multiplied by it.
            if (decoded)
                factor = double(reader->output_size().first) / double(std::max(decoded->width, 1u));
        }
        // Searched by the layer's source, as begin_render noted it, while shared decodes are filed
        // under the path really read.
        const bool again = std::find(run.read_twice.begin(), run.read_twice.end(),
                                     std::pair{l.source, l.source_time}) != run.read_twice.end();
        // Stored before any edit, so the next layer starts from the plain frame.
        if (decoded && again)
            run.shared_decodes.push_back({path, l.source_time, small, *decoded, factor});
    }
    if (!decoded) {
        run.pictures.erase(l.id);
        return std::nullopt;
    }
    media::BgraFrame pic = std::move(*decoded);
    const std::uint32_t decoded_w = pic.width, decoded_h = pic.height;

    if (l.steady)
        pic =
            media::steady_transform(pic, l.steady->x, l.steady->y, l.steady->turn, l.steady->zoom);
    // Each of these returns a new picture; a layer that needs neither keeps its own.
    const bool cropped = l.crop.left > 0 || l.crop.top > 0 || l.crop.right > 0 || l.crop.bottom > 0;
    if (cropped) pic = media::crop_frame(pic, l.crop);
    if (l.chroma_key) media::chroma_key(pic, *l.chroma_key);
    std::optional<media::BgraFrame> clean;
    // Taken after the crop and the chroma key, so that it matches the picture in size and keying
    // when the colour is limited to the mask.
    if (l.mask && l.mask->effect == core::MaskEffect::Colour) clean = pic;
    // The export's colour chain, measured on the layer's own picture.
    media::ClipColor color;
    color.look = l.look;
    if (l.curves) color.curves = *l.curves;
    color.lut = l.lut;
    color.grade = l.grade;
    std::optional<media::TimedEffect> own;
    if (l.effect) own = media::TimedEffect{l.effect->effect, l.effect->time};
    media::apply_clip_color(color, pic, 0, 0, pic.width, pic.height, l.source_time, own);
    if (clean) media::limit_colour_to_mask(pic, *clean, *l.mask);
    // These run after the mask has limited the layer's own colour, so they reach the whole
    // picture.
    for (const auto& a : l.adjustments) {
        if (!a.color) continue;
        std::optional<media::TimedEffect> fx;
        if (a.effect) fx = media::TimedEffect{*a.effect, a.effect_time};
        media::apply_clip_color(*a.color, pic, 0, 0, pic.width, pic.height, l.source_time, fx);
    }
    media::flash_white(pic, l.flash);
    if (l.cursor)
        media::overlay_cursor(pic, 0, 0, pic.width, pic.height, l.crop, l.source_time, *l.cursor);
    if (l.mask) {
        // The state lives in the run under the layer's id and so carries over to later renders; a
        // null pointer means that none is kept.
        media::PersonMaskCache* state = l.keep_mask_state ? &run.mask_states[l.id] : nullptr;
        media::apply_mask(pic, *l.mask, 0, 0, pic.width, pic.height, state);
    }
    for (const auto& m : l.extra_masks) media::apply_mask(pic, m, 0, 0, pic.width, pic.height);
    if (l.bubble) media::cut_bubble_shape(pic, 0, 0, pic.width, pic.height, l.bubble);
    std::shared_ptr<const media::VideoScopes> scopes;
    // Measured after colour and masks, but before the flip, transition, turn and blur.
    if (l.scopes) scopes = std::make_shared<const media::VideoScopes>(media::video_scopes(pic));
    if (l.flip) media::flip_horizontal(pic);
    media::render_transition(pic, l.transition);
    const float content_w = float(pic.width), content_h = float(pic.height);
    // fmod keeps the sign, so -90 becomes 270. Turns under 0.01 degrees are skipped, as are
    // infinite and NaN ones, which fail the isfinite test.
    double turn = std::fmod(l.rotation, 360.0);
    if (turn < 0) turn += 360.0;
    if (std::isfinite(turn) && turn >= 0.01) pic = media::rotate_frame(pic, l.rotation);
    const float rotated_w = float(pic.width), rotated_h = float(pic.height);
    if (l.blur > 0.0f) {
        // Blurring at most 192 pixels across keeps the work small: 768 x 432 shrinks to 192 x 108.
        // The reported sizes were taken above, so they don't shrink with it.
        if (pic.width > 192) {
            const auto h = static_cast<std::uint32_t>(
                std::max(std::round(double(pic.height) * 192.0 / double(pic.width)), 1.0));
            pic = media::resize_frame(pic, 192, h);
        }
        pic = media::blur_frame(pic, preview_blur_radius(pic.width, l.blur));
    }

    LayerPicture out;
    out.id = l.id;
    out.picture = wrap_picture(std::move(pic));
    // The returned picture and the cached one share this flag, so setting it through either makes
    // the next lookup draw again.
    out.released = std::make_shared<std::atomic<bool>>(false);
    // Content is the size before the turn and box the size after it, both in full-size pixels.
    out.content_width = float(content_w * factor);
    out.content_height = float(content_h * factor);
    out.box_width = float(rotated_w * factor);
    out.box_height = float(rotated_h * factor);
    out.scopes = std::move(scopes);
    out.decoded_width = decoded_w;
    out.decoded_height = decoded_h;
    if (cacheable)
        run.pictures[l.id] = CachedPicture{std::move(key), *frame_time, out};
    else
        run.pictures.erase(l.id);
    // By now the cache holds this very picture or nothing for the layer, so an outdated one can't
    // linger.
    return out;
}

std::shared_ptr<const ui::Picture> wrap_picture(media::BgraFrame frame) {
    auto p = std::make_shared<ui::Picture>();
    p->id = ui::next_picture_id();
    p->format = ui::Picture::Format::Bgra;
    // Widened before multiplying, so that large sizes don't overflow 32 bits.
    const std::size_t want = std::size_t(frame.width) * frame.height * 4;
    // A frame with too few bytes or no area becomes a zero-filled picture of at least 1 x 1, so
    // the view gets bytes that fit the stated size.
    if (frame.data.size() < want || want == 0) {
        p->width = int(std::max(frame.width, 1u));
        p->height = int(std::max(frame.height, 1u));
        p->bytes.assign(std::size_t(p->width) * std::size_t(p->height) * 4, 0);
        return p;
    }
    p->width = int(frame.width);
    p->height = int(frame.height);
    // Drops bytes past the last row, then hands the buffer over without copying the pixels.
    frame.data.resize(want);
    p->bytes = std::move(frame.data);
    return p;
}

}  // namespace tavelin::app
