/*
 * Builds what the caption choices offer: the style presets, the spoken languages and the wording
 * for a speech model. Styles come from three sources joined in a fixed order: the built-in table,
 * the add-on folders, then one style made from the brand kit when that kit holds something of its
 * own. The language functions share one table whose first entry is the only one without a code,
 * and they rely on that position. Apart from the add-on cache, nothing here keeps changing state.
 */
#include "tavelin/captions/caption_choices.h"

#include <algorithm>
#include <array>
#include <chrono>
#include "tavelin/core/records/addon_lists.h"
#include "tavelin/core/transcript/words.h"

namespace tavelin::captions {
namespace {

using core::Anim;
using core::BoxShape;
using core::TextStyle;

// One built-in style as plain literals. A null background, highlight or highlight_box means the
// style has none, while name and font must be set. shape comes last with a default, so a row names
// it only when it isn't Rounded, as "Dark pill" does.
struct Row {
    const char* name;
    const char* font;
    float size;
    const char* color;
    const char* background;
    const char* highlight;
    const char* highlight_box;
    bool outline;
    bool shadow;
    bool uppercase;
    Anim anim_in;
    BoxShape shape = BoxShape::Rounded;
};

constexpr Anim none = Anim::None;
constexpr Anim pw = Anim::PopWords;

// The order here is the order the presets are listed in. The count must match the rows: a larger
// count would compile and leave zeroed rows at the end, with a null name and font.
const std::array<Row, 30> rows = {{
    {"Classic", "inter-black", 0.044f, "#ffffff", nullptr, nullptr, nullptr, true, false, true,
     none},
    {"Yellow", "inter-black", 0.044f, "#ffd400", nullptr, nullptr, nullptr, true, false, true,
     none},
    {"Boxed", "inter", 0.04f, "#ffffff", "#000000", nullptr, nullptr, false, false, false, none},
    {"Big", "bebas", 0.07f, "#ffffff", nullptr, nullptr, nullptr, false, true, true, none},
    {"Spoken word yellow", "anton", 0.055f, "#ffffff", nullptr, "#ffd400", nullptr, true, false,
     true, none},
    {"Word pop", "anton", 0.06f, "#ffffff", nullptr, "#ffd400", nullptr, true, false, true, pw},
    {"Pop box", "inter-black", 0.052f, "#ffffff", nullptr, nullptr, "#1e6bff", true, false, true,
     pw},
    {"Green box", "inter-black", 0.05f, "#ffffff", nullptr, nullptr, "#22c55e", true, false, true,
     none},
    {"Red box", "anton", 0.055f, "#ffffff", nullptr, nullptr, "#ef4444", true, false, true, none},
    {"Karaoke pink", "inter-black", 0.05f, "#ffffff", nullptr, "#ff4fd8", nullptr, true, false,
     true, none},
    {"Neon", "inter-black", 0.048f, "#ffffff", nullptr, "#39ff14", nullptr, false, true, true,
     none},
    {"Comic", "bangers", 0.065f, "#ffffff", nullptr, "#00e5ff", nullptr, true, false, true,
     Anim::Pop},
    {"Minimal", "inter", 0.038f, "#ffffff", nullptr, nullptr, nullptr, false, true, false, none},
    {"Story", "inter-black", 0.042f, "#111111", "#ffffff", "#e11d48", nullptr, false, false, false,
     none},
    {"Bold punch yellow", "oswald", 0.065f, "#ffffff", nullptr, "#ffd400", nullptr, true, false,
     true, pw},
    {"Block highlight cyan", "rubik", 0.055f, "#ffffff", nullptr, nullptr, "#00e5ff", true, false,
     true, pw},
    {"Heavy stroke", "archivo-black", 0.06f, "#ffffff", nullptr, "#ff3b30", nullptr, true, false,
     true, none},
    {"Chunky bounce", "titan-one", 0.065f, "#ffffff", nullptr, "#ffd400", nullptr, true, false,
     true, Anim::Bounce},
    {"Rounded friendly", "fredoka", 0.055f, "#ffffff", nullptr, "#32d4ff", nullptr, true, false,
     false, none},
    {"Soft bubble", "comfortaa", 0.052f, "#ffffff", "#222222", nullptr, "#ff9f1c", true, false,
     false, none},
    {"Marker emphasis", "permanent-marker", 0.058f, "#ffffff", nullptr, "#ffd400", nullptr, true,
     false, true, none},
    {"Karaoke gold", "bebas", 0.065f, "#d8d8d8", nullptr, "#ffd400", nullptr, true, false, true,
     none},
    {"Karaoke blue", "montserrat", 0.052f, "#d8d8d8", nullptr, "#32d4ff", nullptr, true, false,
     true, none},
    {"Teal pop box", "rubik", 0.052f, "#ffffff", nullptr, nullptr, "#0f9d8a", true, false, true,
     pw},
    {"Orange pop box", "inter-black", 0.052f, "#ffffff", nullptr, nullptr, "#f97316", true, false,
     true, pw},
    {"Dark pill", "montserrat", 0.045f, "#ffffff", "#000000", "#ffd400", nullptr, true, false, true,
     none, BoxShape::Pill},
    {"Tech mono", "space-mono", 0.045f, "#ffffff", "#111111", "#22c55e", nullptr, false, false,
     false, none},
    {"Compact uppercase", "fjalla", 0.07f, "#ffffff", nullptr, "#ffd400", nullptr, false, true,
     true, none},
    {"Poster outline", "league-spartan", 0.06f, "#ffffff", nullptr, "#ff4d3d", nullptr, true, false,
     true, none},
    {"Cyber wave", "orbitron", 0.05f, "#32d4ff", nullptr, "#ffffff", nullptr, true, true, true,
     none},
}};

// The null check has to come first, because a std::string can't be built from a null pointer.
std::optional<std::string> maybe(const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// Only the first entry may lack a code: language_choices_for starts at the second one and reads
// each code without checking it. The order also decides how the South Asian languages follow one
// another there.
constexpr std::array<CaptionLanguage, 14> languages = {{
    {"Detect automatically", std::nullopt},
    {"English", "en"},
    {"Hindi", "hi"},
    {"Marathi", "mr"},
    {"Tamil", "ta"},
    {"Telugu", "te"},
    {"Bengali", "bn"},
    {"Gujarati", "gu"},
    {"Punjabi", "pa"},
    {"Kannada", "kn"},
    {"Malayalam", "ml"},
    {"Spanish", "es"},
    {"French", "fr"},
    {"Portuguese", "pt"},
}};

}  // namespace

std::vector<CaptionStylePreset> caption_style_presets() {
    std::vector<CaptionStylePreset> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        // Starting from the default style gives fields the table doesn't cover their usual values.
        TextStyle s = core::default_text_style();
        s.font = r.font;
        s.size = r.size;
        s.color = r.color;
        s.background = maybe(r.background);
        s.highlight = maybe(r.highlight);
        s.highlight_box = maybe(r.highlight_box);
        s.outline = r.outline;
        s.shadow = r.shadow;
        s.uppercase = r.uppercase;
        s.anim_in = r.anim_in;
        s.shape = r.shape;
        out.push_back({r.name, std::move(s)});
    }
    return out;
}

// Reads styles from the "caption styles" folder under each given parent; parents that are none are
// skipped. The list goes through the shared add-on cache under that kind and the folders'
// fingerprint, and the lambda does the reading. Files that don't yield a preset are left out
// without a report, and the rest keep folder order.
std::vector<CaptionStylePreset> load_caption_style_addons(
    const std::vector<std::optional<std::filesystem::path>>& parents) {
    static const std::string kind = "caption styles";
    std::vector<std::filesystem::path> folders;
    for (const auto& parent : parents)
        if (parent) folders.push_back(*parent / kind);
    return core::AddonListCache::shared().get_or_load<std::vector<CaptionStylePreset>>(
        kind, core::addon_fingerprint(folders), [&] {
            std::vector<CaptionStylePreset> presets;
            for (const auto& folder : folders)
                for (const auto& file : core::addon_folder_entries(folder))
                    if (auto preset = core::read_caption_style_file(file))
                        presets.push_back(std::move(*preset));
            return presets;
        });
}

// A null kit gives just the built-in and add-on styles, so "My brand", when there is one, is the
// last entry.
std::vector<CaptionStylePreset> all_caption_style_presets(
    const core::BrandKit* kit, const std::vector<std::optional<std::filesystem::path>>& parents) {
    auto out = caption_style_presets();
    for (auto& preset : load_caption_style_addons(parents)) out.push_back(std::move(preset));
    if (!kit) return out;
    // A kit counts as filled in when its name is more than white space, one of its first three
    // colours is set, or its font is something other than "inter-black". A kit with only the font
    // "inter-black" adds no style; one with only "anton" does.
    bool own = !core::trim_unicode_space(kit->name).empty();
    for (std::size_t i = 0; i < kit->colors.size() && i < 3; ++i)
        own = own || !kit->colors[i].empty();
    own = own || (!kit->font.empty() && kit->font != "inter-black");
    if (own) out.push_back({"My brand", core::brand_caption_style(*kit)});
    return out;
}

std::span<const CaptionLanguage> caption_languages() {
    return languages;
}

// Also names three languages that the offered table doesn't hold. An empty or unknown code gives
// "another language", so the answer can go into a sentence as it is.
std::string caption_language_name(std::string_view code) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> extra = {
        {{"ur", "Urdu"}, {"or", "Odia"}, {"as", "Assamese"}}};
    for (const auto& [c, name] : extra)
        if (c == code) return std::string(name);
    for (const auto& lang : languages)
        if (lang.code && *lang.code == code) return std::string(lang.label);
    return "another language";
}

// Puts the likeliest choices first: the given language when it is in the table, then Hindi, then
// the table's South Asian languages, then English, without repeats. "es" gives es, hi, the South
// Asian ones, en. "ur" is not in the table, so it is left out and the list starts with hi. The
// result is never empty.
std::vector<std::string> language_choices_for(std::string_view code) {
    std::vector<std::string> out;
    // Skips the automatic entry, which has no code to dereference.
    const bool offered =
        std::any_of(languages.begin() + 1, languages.end(),
                    [&](const CaptionLanguage& l) { return !code.empty() && *l.code == code; });
    if (offered) {
        out.emplace_back(code);
        if (code != "hi") out.emplace_back("hi");
    } else {
        out.emplace_back("hi");
    }
    // Keeps the first place of a code already listed, so the given language isn't repeated further
    // down.
    auto add = [&](std::string_view c) {
        if (std::find(out.begin(), out.end(), c) == out.end()) out.emplace_back(c);
    };
    for (const auto& lang : languages)
        if (lang.code && is_south_asian_language(std::string(*lang.code))) add(*lang.code);
    add("en");
    return out;
}

// A model already in the folder shows its name alone; otherwise the download size follows. With
// 800 megabytes, "Best" reads "Most accurate (one-time 800 MB download)", and a row labelled
// "Small" reads "Small · 800 MB".
std::string speech_model_choice_label(const SpeechModel& row, bool present) {
    const std::string name = row.label == "Best" ? "Most accurate" : row.label;
    if (present) return name;
    const auto mb = std::to_string(row.megabytes);
    // Tests the row's label, not name, which has been replaced by now.
    if (row.label == "Best") return name + " (one-time " + mb + " MB download)";
    return name + " \u00B7 " + mb + " MB";
}

}  // namespace tavelin::captions
