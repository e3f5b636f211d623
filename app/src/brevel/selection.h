#pragma once
// The steps every list of selected clips is built from, so commands that gather their own
// list keep the primary-first, id-order rule.
#include <string>
#include <vector>

namespace tavelin::app {

class Brevel;

// The view's further selected clips in id order, the primary clip left out.
void append_selected_ids(std::vector<std::string>& ids, const Brevel& b);
// Only the ids whose clip is still in the open project, in their order.
void retain_existing_clip_ids(std::vector<std::string>& ids, const Brevel& b);

}  // namespace tavelin::app
