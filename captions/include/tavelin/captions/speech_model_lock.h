#pragma once
// One speech model loaded in the process at a time, and the switch that stops all speech
// work when the program quits.
#include <chrono>
#include <mutex>
#include <string>

#include "tavelin/captions/whisper_context.h"
#include "tavelin/core/result.h"

namespace tavelin::captions {

// A loaded model holds the process-wide speech-model lock for as long as it lives; the
// context is freed before the lock is released.
class LoadedSpeechModel {
public:
    LoadedSpeechModel(std::unique_lock<std::mutex> lock, WhisperContext context)
        : lock_(std::move(lock)), context_(std::move(context)) {}
    LoadedSpeechModel(LoadedSpeechModel&&) = default;
    LoadedSpeechModel& operator=(LoadedSpeechModel&&) = default;

    whisper_context* context() const { return context_.get(); }

private:
    std::unique_lock<std::mutex> lock_;
    WhisperContext context_;
};

// Waits while another model is loaded anywhere in the process.
core::Result<LoadedSpeechModel> load_speech_model(const std::string& path);

// The lock alone, for a run that hears through the worker process instead of loading here.
std::unique_lock<std::mutex> hold_speech_model_lock();

bool speech_closing();
bool speech_model_idle();

// Aborts every running recognition and refuses new loads; answers whether the engine became
// idle within the limit.
bool shut_down_speech(std::chrono::milliseconds limit);

}  // namespace tavelin::captions
