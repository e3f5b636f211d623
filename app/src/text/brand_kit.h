#pragma once
// The user's one brand kit on disk (brand.json in the data root) and what the panels say of it.
#include <filesystem>
#include <string>

#include "tavelin/core/records/brand_kit.h"
#include "tavelin/core/result.h"

namespace tavelin::app {

class Brevel;

// brand.json beside the projects folder, or inside it when it has no parent.
std::filesystem::path brand_kit_path(const std::filesystem::path& projects_dir);
// The kit a missing or unreadable file gives: no files, no name, no colours, "inter-black".
core::BrandKit fallback_brand_kit();
// Never fails and never writes: anything but one readable kit object gives the fallback kit.
core::BrandKit load_brand_kit(const std::filesystem::path& file);
// Creates the folders, then replaces the file in one step through a temporary file beside
// it, so a failed write leaves the old file whole. A path that is not UTF-8 is written with
// its bad bytes replaced.
core::Result<void> save_brand_kit(const core::BrandKit& kit, const std::filesystem::path& file);
// The kit has a look of the user's own: a name, a colour, or a font other than the default.
bool brand_kit_is_set(const core::BrandKit& kit);
// "Adds your intro, your outro and your logo (bottom-left)." for what the kit has.
std::string brand_kit_summary(const core::BrandKit& kit);

// brand.json after a change; a failed save keeps the kit for the run and logs one line.
void save_brand_kit_file(const Brevel& view);

// Asks the picture worker for the small pictures of the kit's files that exist ("brand:logo",
// "brand:intro", "brand:outro" in the view's picture cache), each once until it changes.
void request_brand_pictures(Brevel& view);
// Asks off the window's thread which of the kit's files are gone; the dialog says so.
void check_brand_files(Brevel& view);

}  // namespace tavelin::app
