#pragma once
// The names of preview copies: a finished copy ends in ".mp4", one still being written in
// ".part.mp4".
#include <string_view>

namespace tavelin::app {

enum class PreviewCopyKind { Finished, Unfinished, None };

inline PreviewCopyKind preview_copy_file_kind(std::string_view name) {
    if (name.ends_with(".part.mp4")) return PreviewCopyKind::Unfinished;
    if (name.ends_with(".mp4")) return PreviewCopyKind::Finished;
    return PreviewCopyKind::None;
}

}  // namespace tavelin::app
