/*
 * Keeps each asset's transcript as one JSON entry in project.transcripts and reads it back as
 * typed values. store_transcript writes a whole new entry, so set_transcript_made_with and
 * set_transcript_covers have to run after it: they add to an existing entry and do nothing for an
 * asset without one. The readers check every shape on the way down and answer with nullopt or an
 * empty list instead of failing on odd data.
 */
#include "tavelin/core/transcript/transcript_store.h"

#include <algorithm>
#include <memory>

namespace tavelin::core {

namespace {

// A transcript the setters may change: an object, or null, which becomes one.
Json* settable(Project& project, std::string_view asset_id) {
    // Looks up without inserting, so an unknown asset gives null and no entry appears for it.
    auto it = project.transcripts.find(std::string(asset_id));
    if (it == project.transcripts.end()) return nullptr;
    if (it->second.is_null()) it->second = Json::object();
    return it->second.is_object() ? &it->second.edit() : nullptr;
}

// The object's last key moves into the removed key's place, as every open map removes.
void remove_moving_last(Json& object, std::string_view key) {
    // The ordered object is a vector of pairs underneath; the cast reaches that vector so that
    // members can be replaced in place.
    auto& members = static_cast<Json::object_t::Container&>(object.get_ref<Json::object_t&>());
    auto it =
        std::find_if(members.begin(), members.end(), [&](const auto& m) { return m.first == key; });
    if (it == members.end()) return;
    if (it + 1 != members.end()) {
        // The key inside a pair is const, so the pair can't be assigned to: it is destroyed and
        // built again in the same slot. Removing "covers" from {words, covers, language, madeWith}
        // leaves {words, madeWith, language}.
        auto last_key = members.back().first;
        auto last_value = std::move(members.back().second);
        std::destroy_at(&*it);
        std::construct_at(&*it, std::move(last_key), std::move(last_value));
    }
    members.pop_back();
}

}  // namespace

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
    // Replaces the entry whole, so an earlier "madeWith" or "covers" goes with it.
    project.transcripts[std::string(asset_id)] = std::move(entry);
}

void set_transcript_made_with(Project& project, std::string_view asset_id,
                              const std::optional<std::string>& language, std::string_view model) {
    Json* t = settable(project, asset_id);
    if (t == nullptr) return;
    Json made = Json::object();
    // A missing language is written as "detect", because transcript_made_with accepts the pair
    // only when both values are strings.
    made["language"] = language ? *language : std::string("detect");
    made["model"] = std::string(model);
    (*t)["madeWith"] = std::move(made);
}

void set_transcript_covers(Project& project, std::string_view asset_id,
                           std::optional<std::pair<double, double>> range) {
    // No range means the key is removed. This path does not use settable, which would turn a null
    // entry into an object just to remove nothing from it.
    if (!range) {
        auto it = project.transcripts.find(std::string(asset_id));
        if (it != project.transcripts.end() && it->second.is_object())
            remove_moving_last(it->second.edit(), "covers");
        return;
    }
    Json* t = settable(project, asset_id);
    if (t == nullptr) return;
    Json covers = Json::array();
    covers.push_back(range->first);
    covers.push_back(range->second);
    (*t)["covers"] = std::move(covers);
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

std::optional<std::pair<double, double>> transcript_covers(const Project& project,
                                                           std::string_view asset_id) {
    auto it = project.transcripts.find(std::string(asset_id));
    if (it == project.transcripts.end() || !it->second.is_object()) return std::nullopt;
    auto covers = it->second.find("covers");
    // Elements past the second are ignored; fewer than two count as no range.
    if (covers == it->second.end() || !covers->is_array() || covers->size() < 2)
        return std::nullopt;
    const Json& a = (*covers)[0];
    const Json& b = (*covers)[1];
    if (!a.is_number() || !b.is_number()) return std::nullopt;
    return std::pair{a.get<double>(), b.get<double>()};
}

std::vector<TranscriptWord> transcript_words_of(const Project& project, std::string_view asset_id) {
    auto it = project.transcripts.find(std::string(asset_id));
    if (it == project.transcripts.end()) return {};
    return collect_transcript_words(it->second);
}

}  // namespace tavelin::core
