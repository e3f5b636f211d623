#pragma once
// The small pictures and sound outlines the editor shows for its media: a thumbnail of a file,
// the evenly spaced pictures of a filmstrip, and a list of sound peaks.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tavelin/media/av_result.h"
#include "tavelin/media/frame.h"

namespace tavelin::media {

// The picture at t, fitted into 256 x 160.
AvResult<BgraFrame> thumbnail_picture(const std::filesystem::path& path, double t);

// The times a filmstrip of a video lasting `duration` seconds shows: about 48 over a long
// video, one a second over a short one, never past 0.05 s before the end.
std::vector<double> filmstrip_times(double duration);

// Hands each filmstrip picture (160 x 100 box) to `take` with its index; stops at the first
// picture that can't be had, or when `take` returns false. False when the file can't be opened.
bool filmstrip_pictures(const std::filesystem::path& path, double duration,
                        const std::function<bool(std::uint32_t, BgraFrame)>& take);

// The sound's loudest absolute value in each window of 1/per_second s, capped at 1; trailing
// silence is left off.
AvResult<std::vector<float>> waveform_peaks(const std::filesystem::path& path,
                                            std::uint32_t per_second);

// "strip:" + key + ":" + index: the key of a filmstrip picture.
std::string filmstrip_key(const std::string& key, std::uint32_t index);

}  // namespace tavelin::media
