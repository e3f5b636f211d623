#pragma once
// What the "transcript" thread hands the speech engine as its progress report.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "brevel/listen_messages.h"
#include "tavelin/captions/transcribe.h"

namespace tavelin::app {

// The report for one source: each progress goes to the main thread with an estimate of the
// time left (none before any second is done or after the last part), the words moved by the
// source's offset in the whole transcript and the fraction of all sources done; it asks the
// transcription to stop once the stop flag is set.
captions::TranscribeCallback report_transcript_progress(
    TranscriptSender send, std::string label, std::chrono::steady_clock::time_point started,
    double offset, std::size_t sources_done, std::size_t sources,
    std::shared_ptr<std::atomic<bool>> stop);

}  // namespace tavelin::app
