#pragma once
// Selections over plain lists that need no project.
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/edit/edit_types.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/project/clip.h"

namespace tavelin::core {

std::vector<std::string> track_ids_of(const std::vector<Clip>& clips);

// Each range put on the frame grid; kept when still at least min_length long.
std::vector<Span> snap_ranges_to_frames(const std::vector<Span>& ranges, double min_length,
                                        double fps);

// The readable [asset id, start, end] items of a JSON array; anything else gives nothing.
std::vector<HiddenWordEntry> read_hidden_word_entries(const Json& values);

// The entries sorted for look-up: a word is matched when its asset is the same and both its
// source times lie within a millisecond of an entry's, in O(log n) instead of a walk.
class HiddenWordIndex {
public:
    explicit HiddenWordIndex(std::vector<HiddenWordEntry> entries);
    bool contains(std::string_view asset_id, double start, double end) const;
    // Where the last look-up ended. Words come in time order, which for a take cut in order is
    // the order of their source times too: the next search then starts a step or two on.
    struct Hint {
        std::size_t asset = static_cast<std::size_t>(-1);
        std::size_t at = 0;
    };
    bool contains(std::string_view asset_id, double start, double end, Hint& hint) const;
    bool empty() const { return empty_; }

private:
    // One list a source, by start: a look-up compares the asset's text once, not at every step
    // of the search. Entries with a NaN time never match and are left out.
    struct Times {
        double start = 0.0;
        double end = 0.0;
    };
    std::vector<std::pair<std::string, std::vector<Times>>> by_asset_;
    bool empty_ = true;
};

}  // namespace tavelin::core
