#include "tavelin/core/transcript/timeline_words.h"

#include <cmath>

namespace tavelin::core {

void dedupe_timeline_words(std::vector<TimelineWord>& words) {
    std::vector<TimelineWord> kept;
    kept.reserve(words.size());
    for (auto& w : words) {
        if (!kept.empty() && kept.back().text == w.text &&
            std::abs(kept.back().start - w.start) < 0.05)
            continue;
        kept.push_back(std::move(w));
    }
    words = std::move(kept);
}

}  // namespace tavelin::core
