#pragma once
// Caption words under a bleep, written as the project's "bleepMask" says: "first" (the
// default) keeps the first letter and stars the rest, "tag" writes "[bleep]", "none" leaves
// every word as said.
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/project/project.h"

namespace tavelin::core {

// Whether a bleep covers at least half of the word (less 1e-6 s); word times count from the
// caption clip's start.
bool bleep_covers_word(const Project& project, const CaptionClip& clip, const CaptionWord& word);

// The five bleep sound ids, exactly ("tone", "silence", "boing", "quack", "scratch").
bool is_bleep_sound(std::string_view id);
// Display label of a sound id; any other text reads as the tone's "TV beep".
std::string_view bleep_sound_label(std::string_view id);

std::string mask_bleeped_word(std::string_view text, std::string_view mode);

// The clip's word texts in word order, covered words masked.
std::vector<std::string> mask_bleeped_words(const Project& project, const CaptionClip& clip);

}  // namespace tavelin::core
