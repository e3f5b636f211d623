#pragma once
// The Look tool's panel ("Filters"): every filter as a tile on the clip's own picture, its
// strength, the green screen, LUT files and saved looks.
#include <memory>
#include <optional>
#include <string>

#include "brevel/brevel.h"
#include "tools/clip_commands.h"

namespace tavelin::app {

struct LooksState;

// "LUT: " and the file's name without its extension, or "LUT…" without a LUT.
std::string lut_chip_label(const std::optional<std::string>& lut_path);

// The shown preview of a filter key ("none" the unfiltered one), when the previews on show
// were made from the asset's file; none otherwise.
std::shared_ptr<const ui::Picture> filter_preview_picture(const LooksState& state,
                                                          const std::string& asset_id,
                                                          const std::string& filter);

void add_filters_section(ui::Box& panel, Brevel& view, const ToolClip& clip, bool compact,
                         ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
