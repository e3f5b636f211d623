#pragma once
// Fetching a model file over HTTP into the models folder. Bytes already received wait in a
// ".part" file beside the destination, so a cut connection or a stop carries on where it was;
// only a complete file that passed its check ever gets the final name.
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
// Whether a finished file holds what was asked for; run before the file gets its final name.
using DownloadCheck = std::function<bool(const std::filesystem::path&)>;

enum class RedirectHosts { Any, Same };
inline constexpr int kMaxRedirects = 5;
// Whether a redirect may be followed: only to an http or https address, never from https down
// to http, and with Same only to the host it came from (any port).
bool redirect_allowed(const std::string& from, const std::string& to, RedirectHosts hosts);

// Once per process, before the first download; download_model calls it too.
void init_downloads();

// `expected_bytes` divides the fraction when the server gives no usable length; when not 0, a
// body that runs past it by more than 1 % is cut off and refused. A file that fails `check`
// is removed, the partial file too, so the next download starts over.
core::Result<std::filesystem::path> download_model(const std::string& url,
                                                   const std::filesystem::path& destination,
                                                   std::uint64_t expected_bytes,
                                                   const std::atomic<bool>& stop,
                                                   const DownloadProgress& progress,
                                                   const DownloadCheck& check = {});

// The row's file from its address, checked by size and digest before it gets its name.
core::Result<std::filesystem::path> download_speech_model(const std::filesystem::path& dir,
                                                          const SpeechModel& row,
                                                          const std::atomic<bool>& stop,
                                                          const DownloadProgress& progress);

// The row's file ready for use: the one in the folder when it passes its check, else
// downloaded. A file that fails is removed and the answer says so, so that the next start
// finds it missing and asks before downloading it again.
core::Result<std::filesystem::path> ready_speech_model(const std::filesystem::path& dir,
                                                       const SpeechModel& row,
                                                       const std::atomic<bool>& stop,
                                                       const DownloadProgress& progress);

}  // namespace tavelin::captions
