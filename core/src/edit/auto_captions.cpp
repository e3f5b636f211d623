#include "tavelin/core/edit/captions.h"
#include "tavelin/core/edit/collections.h"

namespace tavelin::core {

std::size_t Project::manual_caption_clip_count() const {
    return manual_caption_ids().size();
}

std::vector<HiddenWordEntry> Project::hidden_caption_words() const {
    const Json* stored = extra.find("hiddenCaptionWords");
    if (!stored) return {};
    return read_hidden_word_entries(*stored);
}

void Project::clear_hidden_caption_words() {
    extra.erase("hiddenCaptionWords");
}

}  // namespace tavelin::core
