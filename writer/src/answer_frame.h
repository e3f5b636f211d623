#pragma once
// The end marker that closes each answer on standard output, and the guard that keeps the
// model's own text from ever holding it: the reader splits the answers at the marker, so a
// model that wrote it would shift every later answer into the wrong post.
#include <string>
#include <string_view>

namespace tavelin::writer {

inline constexpr std::string_view kEndMarker = "<<<END>>>";
// What follows each answer's text.
inline constexpr std::string_view kAnswerEnd = "\n<<<END>>>\n";

// Passes one answer's text through in pieces. A byte that would complete the marker is
// dropped, so the written text never holds it, however the pieces cut it. Nothing is held
// back: each piece comes out at once, only ever without such a byte.
class MarkerGuard {
public:
    std::string pass(std::string_view piece);

private:
    // How many bytes at the end of the text written so far are the marker's first bytes.
    std::size_t matched_ = 0;
};

}  // namespace tavelin::writer
