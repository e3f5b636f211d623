#pragma once
// What a listening run hears, and what its "transcript" thread tells the view.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "tavelin/captions/heard_words.h"

namespace tavelin::app {

struct ListenJob {
    std::string asset_id;
    std::string path;
    double duration = 0.0;
    std::optional<std::pair<double, double>> range;
};

struct ListenResult {
    std::string asset_id;
    std::vector<captions::HeardWord> words;
};

namespace listen {
// phase 0 downloading (with the fraction), 1 preparing.
struct Stage {
    int phase = 1;
    double fraction = 0.0;
};
struct Progress {
    std::optional<double> seconds_left;
    std::string asset_id;
    std::vector<captions::HeardWord> words;  // source seconds
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    double fraction = 0.0;
};
struct Done {
    std::vector<ListenResult> results;
};
struct AskLanguage {
    std::string code;
};
struct Failed {
    std::string text;
};
}  // namespace listen

using TranscriptMessage = std::variant<listen::Stage, listen::Progress, listen::Done,
                                       listen::AskLanguage, listen::Failed>;
// Never blocks; after the receiving side is gone it drops the message.
using TranscriptSender = std::function<void(TranscriptMessage)>;

}  // namespace tavelin::app
