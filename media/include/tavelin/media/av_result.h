#pragma once
// Failures on the picture roads carry FFmpeg's own error code; whoever shows one turns it into
// text with av_error_text.
#include <expected>
#include <string>

namespace tavelin::media {

template <class T>
using AvResult = std::expected<T, int>;

std::string av_error_text(int code);

}  // namespace tavelin::media
