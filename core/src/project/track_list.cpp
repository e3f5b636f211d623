#include "tavelin/core/project/track_list.h"

#include <algorithm>

namespace tavelin::core {

void remove_track_entry(std::vector<Track>& tracks, std::string_view id) {
    std::erase_if(tracks, [&](const Track& t) { return t.id == id; });
}

}  // namespace tavelin::core
