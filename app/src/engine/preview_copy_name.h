#pragma once
// Which of the two kinds of preview copy a file name is; the name test itself lives with the
// copies.
#include <string_view>

#include "tavelin/media/preview_copy.h"

namespace tavelin::app {

enum class PreviewCopyKind { Finished, Unfinished, None };

inline PreviewCopyKind preview_copy_file_kind(std::string_view name) {
    if (!media::is_preview_copy_name(name)) return PreviewCopyKind::None;
    return name.ends_with(".part.mp4") ? PreviewCopyKind::Unfinished : PreviewCopyKind::Finished;
}

using media::is_preview_copy_name;

}  // namespace tavelin::app
