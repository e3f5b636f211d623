/*
 * Finds faces with an OpenCV cascade and drops hits that don't sit on a person mask. A timed
 * search samples a span of video and hands the boxes and mask of a decoded frame to a callback,
 * which either joins them into tracks or extends a single path, with a head estimated from the
 * mask as its fallback. Positions and sizes are fractions of the frame. The callbacks rely on
 * samples coming in time order and on boxes sorted largest first.
 */
#include "tavelin/media/faces.h"

#include <algorithm>
#include <cmath>
#include <opencv2/objdetect.hpp>
#include <span>
#include <string_view>

#include "tavelin/media/probe.h"
#include "tavelin/media/segment.h"
#include "tavelin/media/video_reader.h"

namespace tavelin::embedded {
struct File {
    std::string_view name;
    std::span<const unsigned char> bytes;
};
std::span<const File> face_model();
}  // namespace tavelin::embedded

namespace tavelin::media {
namespace {

struct Detector {
    cv::CascadeClassifier cascade;
};

core::Result<Detector> make_detector() {
    const auto files = embedded::face_model();
    if (files.empty()) return core::fail("the face model is missing");
    const auto bytes = files[0].bytes;
    Detector d;
    try {
        // MEMORY makes OpenCV parse the string as the document itself, not as a file name. Bad
        // data may throw instead of failing the test below, so both end in the same error.
        cv::FileStorage fs(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                           cv::FileStorage::READ | cv::FileStorage::MEMORY);
        if (!fs.isOpened() || !d.cascade.read(fs.getFirstTopLevelNode()))
            return core::fail("the face model could not be read");
    } catch (const cv::Exception&) {
        return core::fail("the face model could not be read");
    }
    return d;
}

struct Detected {
    std::vector<FaceBox> boxes;
    // The person mask the boxes were checked against, handed on so it is made once a sample.
    std::optional<std::vector<float>> person;
};

// Keeps the cascade hits that weigh enough and pass face_on_person. If the cascade throws, the
// result has neither boxes nor mask, so follow_face adds no head for that sample.
Detected detect(Detector& d, const BgraFrame& frame, double time) {
    const std::uint32_t W = frame.width, H = frame.height;
    cv::Mat grey(int(H), int(W), CV_8UC1);
    for (std::uint32_t y = 0; y < H; ++y) {
        const std::uint8_t* p = frame.row(y);
        std::uint8_t* g = grey.ptr<std::uint8_t>(int(y));
        // Pixels are B, G, R, A. The weights add up to 256, so shifting by 8 keeps white at 255.
        for (std::uint32_t x = 0; x < W; ++x, p += 4)
            g[x] = std::uint8_t((77 * p[2] + 150 * p[1] + 29 * p[0]) >> 8);
    }
    std::vector<cv::Rect> rects;
    std::vector<int> levels;
    std::vector<double> weights;
    try {
        // Scale factor 1.25 is a pyramid step of 0.8; the window step is fixed by OpenCV.
        d.cascade.detectMultiScale(grey, rects, levels, weights, 1.25, 3, 0, cv::Size(24, 24),
                                   cv::Size(), true);
    } catch (const cv::Exception&) {
        return {};
    }
    Detected out;
    // Made even when the cascade found nothing, since follow_face then estimates a head from it.
    out.person = segment_person(frame);
    const auto& scores = out.person;
    std::vector<FaceBox>& boxes = out.boxes;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (i < weights.size() && weights[i] < 1.0) continue;
        const cv::Rect& r = rects[i];
        const FaceRect face{r.x, r.y, std::uint32_t(r.width), std::uint32_t(r.height)};
        if (!face_on_person(scores, face, W, H)) continue;
        boxes.push_back(
            {time, (r.x + r.width / 2.0) / W, (r.y + r.height / 2.0) / H, double(r.height) / H});
    }
    // Without an earlier face, pick_followed_face takes the first box, so this order makes it
    // start on the largest. strong_order stays a valid ordering even with NaN.
    std::stable_sort(boxes.begin(), boxes.end(), [](const FaceBox& a, const FaceBox& b) {
        return std::strong_order(a.size, b.size) > 0;
    });
    return out;
}

core::Result<void> check_span(double step) {
    // A step that is not a positive finite number would never reach the end.
    if (!(step > 0.0) || !std::isfinite(step))
        return core::fail("the face search step must be positive");
    return {};
}

// Calls per_frame in time order for the samples that could be decoded; the others are skipped and
// not counted. A cancel, or progress returning false, ends the loop without an error, so callers
// return what they have so far.
template <class PerFrame>
core::Result<void> search(const std::filesystem::path& path, double start, double end, double step,
                          const FollowControl& control, PerFrame&& per_frame) {
    if (auto ok = check_span(step); !ok) return ok;
    auto detector = make_detector();
    if (!detector) return std::unexpected(detector.error());
    auto reader = VideoReader::open(path, 640, 640);
    if (!reader) return core::fail("could not open the video: " + av_error_text(reader.error()));
    // A span past the file's end (an asset that recorded no length) would seek there for
    // nothing, up to millions of times.
    if (const auto info = probe_media_file(path); info && info->duration > 0.0)
        end = std::min(end, std::max(start, info->duration));
    const std::vector<double> times = face_sample_times(start, end, step);
    const double n = double(std::max<std::size_t>(times.size(), 2) - 1);
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (control.cancel && control.cancel->load()) break;
        if (control.progress && !control.progress(double(i) / n)) break;
        const double t = times[i];
        auto frame = reader->frame_at(t);
        if (!frame || frame->width == 0 || frame->height == 0) continue;
        Detected found = detect(*detector, *frame, t);
        per_frame(t, found.boxes, found.person);
    }
    return {};
}

}  // namespace

// Steps from start and ends on end itself: 0.3 to 2.0 by 0.5 gives 0.3, 0.8, 1.3, 1.8 and 2.0. An
// empty or reversed span still gives two samples, both at end.
std::vector<double> face_sample_times(double start, double end, double step) {
    double n = std::ceil((end - start) / step);
    // The negated test turns a NaN count into 1 as well, and the cap keeps the later cast to an
    // integer in range.
    if (!(n >= 1.0)) n = 1.0;
    n = std::min(n, 1e7);
    std::vector<double> out;
    for (std::uint64_t j = 0; j <= std::uint64_t(n); ++j) {
        double t = start + double(j) * step;
        if (t > end) t = end;
        out.push_back(t);
    }
    return out;
}

// Accepts a face whose centre is on a person cell and in the upper 45% of that column's person
// rows. Without a mask of the expected size nothing can be checked, so the face passes.
bool face_on_person(const std::optional<std::vector<float>>& scores, const FaceRect& face,
                    std::uint32_t W, std::uint32_t H) {
    if (!scores || scores->size() != std::size_t(kPersonGrid) * kPersonGrid) return true;
    const double u = (face.x + face.width / 2.0) / W;
    const double v = (face.y + face.height / 2.0) / H;
    const auto cell = [](double f) {
        // 0.5 falls in cell 128, while 1.0 would give 256 and is held to 255. Negative and NaN
        // values go to 0, so the index stays inside the mask.
        const double c = std::trunc(f * 256.0);
        return c > 0.0 ? std::uint32_t(std::min(c, 255.0)) : 0u;
    };
    const std::uint32_t c = cell(u), r = cell(v);
    const auto& s = *scores;
    if (!(s[r * 256 + c] > 0.5f)) return false;
    std::uint32_t top = 0, bottom = 0;
    bool any = false;
    for (std::uint32_t y = 0; y < 256; ++y)
        if (s[y * 256 + c] > 0.5f) {
            if (!any) top = y;
            bottom = y;
            any = true;
        }
    // Person rows 40 to 240 allow centres down to row 40 + 45 * 200 / 100 = 130.
    return r <= top + 45 * (bottom - top) / 100;
}

// Takes the top 35% of the person's height as the head and centres it on the mean column of the
// person cells there. A person under 32 rows tall gives nothing.
std::optional<FaceBox> head_box_from_person(std::span<const float> s, double time) {
    if (s.size() != std::size_t(kPersonGrid) * kPersonGrid) return std::nullopt;
    std::optional<std::uint32_t> top, bottom;
    for (std::uint32_t y = 0; y < 256; ++y) {
        std::uint32_t count = 0;
        for (std::uint32_t x = 0; x < 256; ++x) count += s[y * 256 + x] > 0.5f;
        // Rows with five person cells or fewer are ignored, so stray specks don't stretch the
        // extent.
        if (count > 5) {
            if (!top) top = y;
            bottom = y;
        }
    }
    if (!top) return std::nullopt;
    const std::uint32_t extent = *bottom - *top;
    if (extent < 32) return std::nullopt;
    // Rows 40 to 240 give a band of 70, so the centre is (80 + 70) / 2 / 256, about 0.293, and the
    // size about 0.273.
    const std::uint32_t band = 35 * extent / 100;
    double sum = 0.0;
    std::uint64_t count = 0;
    for (std::uint32_t y = *top; y <= *top + band; ++y)
        for (std::uint32_t x = 0; x < 256; ++x)
            if (s[y * 256 + x] > 0.5f) {
                sum += x;
                ++count;
            }
    if (count == 0) return std::nullopt;
    return FaceBox{time, sum / double(count) / 256.0, (2.0 * *top + band) / 2.0 / 256.0,
                   band / 256.0};
}

// Gives each box to the nearest free track, or starts a new one. The boxes must all come from one
// sample, as a track takes at most one per call.
void join_face_tracks(std::vector<FaceTrack>& tracks, const std::vector<FaceBox>& boxes,
                      double step) {
    std::vector<bool> served(tracks.size(), false);
    for (const FaceBox& b : boxes) {
        std::optional<std::size_t> best;
        double best_d = 0.0;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            if (served[i]) continue;
            const FaceBox& last = tracks[i].back();
            // At a step of 0.5 the limit is 2.01 seconds, so a track survives three missed samples
            // in a row.
            if (b.time - last.time > 4 * step + 0.01) continue;
            const double d = std::abs(b.cx - last.cx) + std::abs(b.cy - last.cy);
            if (!(d < 0.3)) continue;
            if (!best || d < best_d) {
                best = i;
                best_d = d;
            }
        }
        if (best) {
            tracks[*best].push_back(b);
            served[*best] = true;
        } else {
            tracks.push_back({b});
            // Keeps served in step with tracks and stops a later box of this sample from joining
            // the new track.
            served.push_back(true);
        }
    }
}

// The result points into boxes and is valid only as long as they are. A lone face is taken however
// far it is from prev.
const FaceBox* pick_followed_face(const std::vector<FaceBox>& boxes, const FaceBox* prev) {
    if (boxes.empty()) return nullptr;
    if (!prev || boxes.size() == 1) return &boxes[0];
    const FaceBox* best = nullptr;
    double best_s = 0.0;
    for (const FaceBox& b : boxes) {
        // The lowest score wins, and size makes up for distance: size 0.6 at distance 0.25 scores
        // -0.05 and beats size 0.2 at 0.1, which scores 0.
        const double s = std::abs(b.cx - prev->cx) + std::abs(b.cy - prev->cy) - 0.5 * b.size;
        if (!best || s < best_s) {
            best = &b;
            best_s = s;
        }
    }
    return best;
}

core::Result<std::vector<FaceBox>> faces_in_frame(const BgraFrame& frame, double time) {
    auto detector = make_detector();
    if (!detector) return std::unexpected(detector.error());
    if (frame.width == 0 || frame.height == 0) return std::vector<FaceBox>{};
    return detect(*detector, frame, time).boxes;
}

core::Result<FaceSearch> find_faces(const std::filesystem::path& path, double start, double end,
                                    double step) {
    FaceSearch out;
    auto ok = search(path, start, end, step, FollowControl{},
                     [&](double, const std::vector<FaceBox>& boxes, const auto&) {
                         ++out.frames_searched;
                         if (boxes.empty()) ++out.frames_without_face;
                         join_face_tracks(out.tracks, boxes, step);
                     });
    if (!ok) return std::unexpected(ok.error());
    // Must wait until the search is over, because a new track has one box and may gain its second
    // several samples later.
    std::erase_if(out.tracks, [](const FaceTrack& t) { return t.size() < 2; });
    return out;
}

// The path has at most one box a sample and may have gaps. An estimated head also becomes the
// previous box for the next choice, so it can carry the path over samples the cascade misses.
core::Result<std::vector<FaceBox>> follow_face(const std::filesystem::path& path, double start,
                                               double end, double step,
                                               const FollowControl& control) {
    std::vector<FaceBox> path_boxes;
    auto ok = search(path, start, end, step, control,
                     [&](double t, const std::vector<FaceBox>& boxes,
                         const std::optional<std::vector<float>>& person) {
                         if (const FaceBox* b = pick_followed_face(
                                 boxes, path_boxes.empty() ? nullptr : &path_boxes.back())) {
                             path_boxes.push_back(*b);
                             return;
                         }
                         if (person)
                             if (auto head = head_box_from_person(*person, t))
                                 path_boxes.push_back(*head);
                     });
    if (!ok) return std::unexpected(ok.error());
    return path_boxes;
}

}  // namespace tavelin::media
