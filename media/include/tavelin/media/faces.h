#pragma once
// Face finding over a span of a video: faces found on grey pictures, checked against the person
// in the picture so faces on posters and shirts drop out, and followed from sample to sample.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "tavelin/core/result.h"
#include "tavelin/media/frame.h"

namespace tavelin::media {

struct FaceBox {
    double time = 0.0;
    double cx = 0.0;  // centre, fractions of the picture
    double cy = 0.0;
    double size = 0.0;  // face height over picture height

    bool operator==(const FaceBox&) const = default;
};

using FaceTrack = std::vector<FaceBox>;

struct FaceSearch {
    std::vector<FaceTrack> tracks;  // two boxes or more, in the order they were started
    std::uint64_t frames_searched = 0;
    std::uint64_t frames_without_face = 0;
};

struct FaceRect {
    std::int32_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
};

// What a caller sees of a face following and how it stops it. Both are read before every
// sample: progress gets the share of samples done so far (i / n) and stops the run by
// answering false; a raised cancel flag stops it too. The points found so far come back.
struct FollowControl {
    std::function<bool(double done)> progress;
    const std::atomic<bool>* cancel = nullptr;
};

core::Result<FaceSearch> find_faces(const std::filesystem::path& path, double start, double end,
                                    double step);
core::Result<std::vector<FaceBox>> follow_face(const std::filesystem::path& path, double start,
                                               double end, double step,
                                               const FollowControl& control = {});

// The times sampled from start to end, the last lowered to end.
std::vector<double> face_sample_times(double start, double end, double step);

// Whether the face sits in the upper part of a person; true without person scores.
bool face_on_person(const std::optional<std::vector<float>>& scores, const FaceRect& face,
                    std::uint32_t width, std::uint32_t height);

// The head estimated from the top of the person when no face is found.
std::optional<FaceBox> head_box_from_person(std::span<const float> scores, double time);

// Adds one frame's boxes (largest first) to the tracks.
void join_face_tracks(std::vector<FaceTrack>& tracks, const std::vector<FaceBox>& boxes,
                      double step);

// The box the followed face moves to; boxes are largest first.
const FaceBox* pick_followed_face(const std::vector<FaceBox>& boxes, const FaceBox* previous);

// The face boxes of one picture, largest first.
core::Result<std::vector<FaceBox>> faces_in_frame(const BgraFrame& frame, double time);

// The centres of the faces found from 0.3 s to 2.0 s every 0.5 s, as fractions of the picture;
// empty when none were found or the file can't be read.
std::vector<std::array<double, 2>> sample_face_centres(const std::filesystem::path& path);

}  // namespace tavelin::media
