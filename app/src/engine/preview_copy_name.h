#pragma once
// Which of the two kinds of preview copy a file name is; the name test itself lives with the
// copies.
#include <string_view>

#include "tavelin/media/preview_copy.h"

namespace tavelin::app {

using media::is_preview_copy_name;
using media::preview_copy_file_kind;
using media::PreviewCopyKind;

}  // namespace tavelin::app
