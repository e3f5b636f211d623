#include "tavelin/core/transcript/transcript_store.h"

namespace tavelin::core {

void store_transcript(Project& project, std::string_view asset_id,
                      const std::vector<TranscriptWord>& words,
                      const std::optional<std::string>& language) {
    Json list = Json::array();
    for (const auto& w : words) {
        Json item = Json::object();
        item["text"] = w.text;
        item["start"] = w.start;
        item["end"] = w.end;
        list.push_back(std::move(item));
    }
    Json entry = Json::object();
    entry["words"] = std::move(list);
    if (language) entry["language"] = *language;
    project.transcripts[std::string(asset_id)] = std::move(entry);
}

void set_transcript_made_with(Project& project, std::string_view asset_id,
                              const std::optional<std::string>& language, std::string_view model) {
    auto it = project.transcripts.find(std::string(asset_id));
    if (it == project.transcripts.end() || !it->second.is_object()) return;
    Json made = Json::object();
    made["language"] = language ? *language : std::string("detect");
    made["model"] = std::string(model);
    it->second["madeWith"] = std::move(made);
}

void set_transcript_covers(Project& project, std::string_view asset_id,
                           std::optional<std::pair<double, double>> range) {
    auto it = project.transcripts.find(std::string(asset_id));
    if (it == project.transcripts.end() || !it->second.is_object()) return;
    if (!range) {
        it->second.erase("covers");
        return;
    }
    Json covers = Json::array();
    covers.push_back(range->first);
    covers.push_back(range->second);
    it->second["covers"] = std::move(covers);
}

std::optional<std::pair<std::string, std::string>> transcript_made_with(const Project& project,
                                                                        std::string_view asset_id) {
    auto it = project.transcripts.find(std::string(asset_id));
    if (it == project.transcripts.end() || !it->second.is_object()) return std::nullopt;
    auto made = it->second.find("madeWith");
    if (made == it->second.end() || !made->is_object()) return std::nullopt;
    auto l = made->find("language");
    auto m = made->find("model");
    if (l == made->end() || m == made->end() || !l->is_string() || !m->is_string())
        return std::nullopt;
    return std::pair{l->get<std::string>(), m->get<std::string>()};
}

}  // namespace tavelin::core
