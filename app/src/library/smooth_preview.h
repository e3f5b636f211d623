#pragma once
// A video's smooth-preview setting: automatic, off or on.
#include <string>

#include "brevel/timeline_types.h"

namespace tavelin::app {

class Brevel;

// One undoable edit when the value changes; a picture, a sound or an unchanged value is left
// alone. The video's old copy goes, and a new one is asked for unless it is now off.
void set_smooth_preview(Brevel& b, const std::string& asset_id, SmoothPreviewMode mode);

}  // namespace tavelin::app
