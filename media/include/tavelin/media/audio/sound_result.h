#pragma once
// Failures on the sound roads carry FFmpeg's own error code; whoever shows one turns it into
// text with sound_error_text.
#include <expected>
#include <string>

namespace tavelin::media {

template <class T>
using SoundResult = std::expected<T, int>;

std::string sound_error_text(int code);

}  // namespace tavelin::media
