#pragma once
// Fetching a model file over HTTP into the models folder. Bytes already received wait in a
// ".part" file beside the destination, so a cut connection or a stop carries on where it was;
// only a complete file ever gets the final name.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "tavelin/captions/speech_models.h"
#include "tavelin/core/result.h"

namespace tavelin::captions {

// Receives the fraction done, 0..1, after every chunk written.
using DownloadProgress = std::function<void(double)>;

// Once per process, before the first download; download_model calls it too.
void init_downloads();

// `expected_bytes` only divides the fraction when the server gives no usable length.
core::Result<std::filesystem::path> download_model(const std::string& url,
                                                   const std::filesystem::path& destination,
                                                   std::uint64_t expected_bytes,
                                                   const std::atomic<bool>& stop,
                                                   const DownloadProgress& progress);

// The row's file from its address, checked by size and digest; a damaged file is removed.
core::Result<std::filesystem::path> download_speech_model(const std::filesystem::path& dir,
                                                          const SpeechModel& row,
                                                          const std::atomic<bool>& stop,
                                                          const DownloadProgress& progress);

}  // namespace tavelin::captions
