/*
 * Turns the caption settings into JSON and back, settles which language and model a transcription
 * uses, and words its progress line. In memory the settings hold positions in the language and
 * model tables, while the file holds codes and ids, so reading and writing translate between the
 * two. Missing or unknown input falls back to defaults instead of an error. The pair that
 * caption_choice returns has the same form as the record that transcript_is_stale compares it
 * with.
 */
#include "tavelin/captions/caption_settings.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include "tavelin/captions/caption_choices.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::captions {
namespace fs = std::filesystem;

CaptionSettings read_caption_settings(std::string_view text) {
    CaptionSettings s;
    const auto parsed = core::json::parse(text);
    if (!parsed || !parsed->is_object()) return s;
    const auto& j = *parsed;
    if (auto l = j.find("language"); l != j.end() && l->is_string()) {
        const auto code = l->get<std::string>();
        const auto langs = caption_languages();
        // The search starts at 1 because position 0 means no chosen language: the writer stores
        // null for it and caption_choice answers "detect". An unknown code leaves the default in
        // place.
        for (std::size_t i = 1; i < langs.size(); ++i)
            if (code.size() == 2 && *langs[i].code == code) s.language = i;
    }
    if (auto m = j.find("model"); m != j.end() && m->is_string()) {
        const auto id = m->get<std::string>();
        if (id == "trained") {
            s.use_language_model = true;
            s.model = 0;
        } else {
            // An id other than "turbo" or "tiny" gives 0, so an unfamiliar id in the file still
            // yields a valid position.
            s.model = id == "turbo" ? 2 : id == "tiny" ? 1 : 0;
        }
    }
    return s;
}

std::string caption_settings_text(const CaptionSettings& s) {
    core::json::TextWriter w(core::json::Layout::Compact);
    w.begin_object();
    w.key("language");
    const auto langs = caption_languages();
    if (s.language > 0 && s.language < langs.size())
        w.string(std::string(*langs[s.language].code));
    else
        w.null();
    w.key("model");
    w.string(s.use_language_model ? "trained"
                                  : standard_speech_models()[std::min<std::size_t>(s.model, 2)].id);
    w.end_object();
    return w.take();
}

fs::path caption_settings_path(const fs::path& projects_dir) {
    // The file sits beside the projects folder: "data/projects" gives "data/captions.json". A bare
    // "projects" has no parent, so the file goes inside it.
    const auto parent = projects_dir.parent_path();
    return (parent.empty() ? projects_dir : parent) / "captions.json";
}

CaptionSettings load_caption_settings(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return read_caption_settings(text.str());
}

void save_caption_settings(const fs::path& file, const CaptionSettings& settings) {
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // The text goes to a temporary neighbour that then replaces the real file by rename, so a
    // failed write leaves the earlier settings as they were. The caller isn't told of a failure.
    fs::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << caption_settings_text(settings);
        out.flush();
        if (!out) {
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, file, ec);
    if (ec) fs::remove(temp, ec);
}

std::pair<std::string, std::string> caption_choice(const CaptionSettings& s) {
    const auto langs = caption_languages();
    const std::string code = s.language > 0 && s.language < langs.size()
                                 ? std::string(*langs[s.language].code)
                                 : "detect";
    if (code != "detect" && s.use_language_model) {
        // The language's own model is taken only if it is on disk or can be fetched; otherwise the
        // choice falls through to the standard model.
        if (const auto* row = language_speech_model(code);
            row && (is_speech_model_present(*row) || row->can_download()))
            return {code, row->id};
    }
    return {code, standard_speech_models()[std::min<std::size_t>(s.model, 2)].id};
}

bool transcript_is_stale(const std::optional<std::pair<std::string, std::string>>& made_with,
                         const std::pair<std::string, std::string>& choice) {
    if (made_with) return *made_with != choice;
    // A transcript without a record is treated as made with "detect" and "base", so it is stale
    // under every other choice.
    return !(choice.first == "detect" && choice.second == "base");
}

std::string listening_status_text(const ListenProgress& p) {
    if (!p.seconds_left || p.total <= 1) return "Listening\u2026";
    const auto part = std::min(p.done + 1, p.total);
    std::string suffix;
    // The optional is nested: an empty outer one gave the plain text above, an empty inner one
    // shows the part without a time.
    if (const auto& left = *p.seconds_left) {
        const double x = *left;
        auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
        // Times round up: 100 s reads as 2 min and 41 s as 45 s.
        if (x >= 90)
            suffix = " \u00B7 about " + whole(std::ceil(x / 60)) + " min left";
        else if (x >= 8)
            suffix = " \u00B7 about " + whole(std::ceil(x / 5) * 5) + " s left";
        else
            suffix = " \u00B7 nearly done";
    }
    return "Listening\u2026 part " + std::to_string(part) + " of " + std::to_string(p.total) +
           suffix;
}

double overall_listening_fraction(std::size_t i, std::size_t n, double seconds_done,
                                  double seconds_total) {
    // A part without length counts as finished. With i = 1, n = 4 and 30 of 60 s done, the result
    // is (1 + 0.5) / 4 = 0.375.
    const double within = seconds_total > 0 ? seconds_done / seconds_total : 1.0;
    return (static_cast<double>(i) + within) / static_cast<double>(std::max<std::size_t>(n, 1));
}

}  // namespace tavelin::captions
