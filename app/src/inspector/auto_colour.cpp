// Auto colour and Match colour: curves worked out on the background executor from a small
// picture of the clip (and of the clip before it), which land on the clip the job was started
// for. A newer job replaces a running one; the busy line can stop it.
#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "brevel/brevel.h"
#include "brevel/clip_records.h"
#include "inspector/grading.h"
#include "tavelin/core/edit/queries.h"
#include "tavelin/media/curves.h"
#include "tavelin/media/curves_analysis.h"
#include "tavelin/media/grade.h"
#include "tavelin/media/look.h"
#include "tavelin/media/look_presets.h"
#include "tavelin/media/shape.h"
#include "tavelin/media/video_reader.h"
#include "tools/clip_commands.h"
#include "tools/state.h"  // the busy line's colour slot

namespace tavelin::app {

namespace {

constexpr std::uint32_t kPictureBox = 256;
// The reference is the clip before's frame this long before its end.
constexpr double kBeforeEnd = 0.05;

constexpr const char* kAutoDone =
    "Auto colour: contrast stretched and colour cast evened out. Fine-tune it in the curves "
    "below.";
constexpr const char* kMatchDone = "Matched to the clip before. Fine-tune it in the curves below.";
constexpr const char* kNoClipBefore =
    "Match colour copies the colour of the clip just before this one; there isn't one.";
constexpr const char* kUnreadable = "Couldn't read this clip's picture.";

// What the background needs to read one clip's picture: everything copied from the project.
struct ColourProbe {
    std::string path;
    double time = 0.0;
    core::Crop crop;
    core::Look look;
    std::optional<core::Curves> curves;
    std::optional<core::Grade> grade;
};

core::Look effective_look(const core::Clip& clip) {
    const core::ClipLook look = clip_look(clip);
    return media::find_look_preset(
        look.adjust, look.filter ? std::optional<std::string_view>(*look.filter) : std::nullopt,
        look.strength);
}

// The clip's file at time, its crop and its look; an image or a freeze frame is read at its
// in-point.
std::optional<ColourProbe> probe_at(const core::Project& project, const core::Clip& clip,
                                    double timeline_time) {
    const auto* m = clip.as<core::MediaClip>();
    if (!m) return std::nullopt;
    auto asset = project.assets.find(m->asset_id);
    if (asset == project.assets.end()) return std::nullopt;
    ColourProbe p;
    p.path = asset->second.src;
    if (asset->second.kind == core::AssetKind::Image || core::is_freeze_frame(clip)) {
        p.time = m->source_in;
    } else {
        p.time = m->source_time_at(
            std::clamp(timeline_time, m->start, m->start + std::max(m->duration, 0.0)));
    }
    p.crop = m->crop;
    p.look = effective_look(clip);
    return p;
}

// The frame under the playhead, held inside the clip.
std::optional<ColourProbe> colour_probe(const Brevel& view, const std::string& clip_id) {
    auto it = view.project.clips.find(clip_id);
    if (it == view.project.clips.end()) return std::nullopt;
    return probe_at(view.project, it->second, view.playhead);
}

std::optional<media::BgraFrame> probe_picture(const ColourProbe& p) {
    auto reader = media::VideoReader::open(p.path, kPictureBox, kPictureBox);
    if (!reader) return std::nullopt;
    auto frame = reader->frame_at(p.time);
    if (!frame) return std::nullopt;
    media::BgraFrame picture = media::crop_frame(*frame, p.crop);
    if (picture.data.empty()) return std::nullopt;
    media::apply_look(picture, p.look);
    if (p.curves) media::apply_curves(*p.curves, picture);
    if (p.grade) media::apply_grade(*p.grade, picture, 0, 0, p.time);
    return picture;
}

void start_colour_job(Brevel& view, ui::Ctx<Brevel>& cx, std::string clip_id,
                      std::function<std::optional<core::Curves>()> work, std::string done) {
    TaskSlot& slot = view.tools->background_slots.colour;
    // The handle replaced here cancels the job it held.
    slot.task = cx.background<std::optional<core::Curves>>(
        std::move(work), [clip_id = std::move(clip_id), done = std::move(done)](
                             Brevel& v, std::optional<core::Curves> curves, ui::Ctx<Brevel>& lcx) {
            on_colour_analysed(v, clip_id, curves, done);
            lcx.notify();
        });
    slot.state = SlotState::Running;
}

}  // namespace

bool colour_job_running(const Brevel& view) {
    return view.tools->background_slots.colour.state == SlotState::Running;
}

core::Curves match_curves(const media::BgraFrame& target, const media::BgraFrame& reference) {
    static constexpr std::array<float, 3> kFractions = {0.05f, 0.5f, 0.95f};
    const auto t = media::channel_percentiles(target.data, kFractions);
    const auto r = media::channel_percentiles(reference.data, kFractions);
    const auto three = [](const std::vector<float>& v) {
        return std::array<float, 3>{v.at(0), v.at(1), v.at(2)};
    };
    core::Curves out;
    out.red = media::match_curve_points(three(t.red), three(r.red));
    out.green = media::match_curve_points(three(t.green), three(r.green));
    out.blue = media::match_curve_points(three(t.blue), three(r.blue));
    return out;
}

void on_colour_analysed(Brevel& view, const std::string& clip_id,
                        const std::optional<core::Curves>& curves, const std::string& done_text) {
    TaskSlot& slot = view.tools->background_slots.colour;
    slot.state = SlotState::Empty;
    slot.task = {};
    if (!curves) {
        view.show_status_str(kUnreadable);
        return;
    }
    // A clip deleted meanwhile is simply left out: the edit finds no change.
    apply_auto_curves(view, clip_id, *curves);
    view.show_status_str(done_text);
}

void auto_colour(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.selected_clip) return;
    auto probe = colour_probe(view, *view.selected_clip);
    if (!probe) return;
    start_colour_job(
        view, cx, *view.selected_clip,
        [p = std::move(*probe)]() -> std::optional<core::Curves> {
            auto picture = probe_picture(p);
            if (!picture) return std::nullopt;
            return media::auto_colour_curves(picture->data);
        },
        kAutoDone);
}

void match_colour(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.selected_clip) return;
    const std::string id = *view.selected_clip;
    auto it = view.project.clips.find(id);
    const std::optional<std::string> before =
        it != view.project.clips.end() && it->second.as<core::MediaClip>() ? clip_before(view, id)
                                                                           : std::nullopt;
    if (!before) {
        view.show_status_str(kNoClipBefore);
        return;
    }
    const core::Clip& previous = view.project.clips.at(*before);
    auto target = colour_probe(view, id);
    if (!previous.as<core::MediaClip>() || !target) return;
    // Its last frame as it plays: look, curves and grade on.
    auto reference =
        probe_at(view.project, previous, previous.start() + previous.duration() - kBeforeEnd);
    if (!reference) return;
    reference->curves = read_clip_curves(previous);
    reference->grade = read_clip_grade(previous);
    start_colour_job(
        view, cx, id,
        [t = std::move(*target), r = std::move(*reference)]() -> std::optional<core::Curves> {
            auto current = probe_picture(t);
            auto wanted = probe_picture(r);
            if (!current || !wanted) return std::nullopt;
            return match_curves(*current, *wanted);
        },
        kMatchDone);
}

}  // namespace tavelin::app
