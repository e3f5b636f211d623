/*
 * Gathers the templates from three sources: those written in code, lists embedded in the program
 * and single files in the add-on folders. The first two are built once and kept for the run, while
 * the installed ones are asked for anew on each call. all_templates joins them with the built-in
 * ones in front, and that order matters because the list is then reduced to one template per key.
 * Lookups by key go through this joined list.
 */
#include "text/template_catalogue.h"

#include <string>

#include "brevel/list_filters.h"
#include "library/addon_folders.h"
#include "shell/embedded.h"
#include "tavelin/core/records/addon_lists.h"

namespace tavelin::app {

namespace {

using core::Anim;
using core::Aspect;
using core::Template;
using core::TextStyle;
using core::Title;
using core::TransitionKind;

// Takes a plain function pointer, so the lambdas passed in can't capture anything. Whatever a
// change doesn't set keeps its value from the default style.
TextStyle style(void (*change)(TextStyle&)) {
    TextStyle s = core::default_text_style();
    change(s);
    return s;
}

// The text styles the code templates share, built together so that several titles can use the same
// one.
struct CodeStyles {
    TextStyle a = style([](TextStyle& s) {
        s.size = 0.065f;
        s.anim_in = Anim::Pop;
        s.anim_out = Anim::Fade;
    });
    TextStyle b = style([](TextStyle& s) {
        s.font = "inter";
        s.size = 0.038f;
        s.background = "#000000";
        s.outline = false;
        s.anim_in = Anim::Slide;
    });
    TextStyle c = style([](TextStyle& s) {
        s.font = "bebas";
        s.size = 0.09f;
        s.outline = false;
        s.shadow = true;
        s.uppercase = true;
        s.anim_in = Anim::Pop;
    });
    TextStyle d = style([](TextStyle& s) {
        s.font = "inter";
        s.size = 0.05f;
        s.outline = false;
        s.shadow = true;
        s.anim_in = Anim::Fade;
    });
    TextStyle e = style([](TextStyle& s) {
        s.font = "anton";
        s.size = 0.08f;
        s.color = "#ffd400";
        s.uppercase = true;
        s.anim_in = Anim::Pop;
    });
    TextStyle f = style([](TextStyle& s) {
        s.font = "pacifico";
        s.size = 0.06f;
        s.outline = false;
        s.shadow = true;
        s.anim_in = Anim::Fade;
        s.anim_out = Anim::Fade;
    });
    // Members are initialised in the order they are declared, so this has to stay below a, which
    // it copies before changing the colour.
    TextStyle g = [this] {
        TextStyle s = a;
        s.color = "#ffd400";
        return s;
    }();
};

// Sets only the fields listed here, so the others, such as the motion, keep the defaults of
// Template.
Template code_template(const char* key, const char* name, const char* about, Aspect::Kind aspect,
                       std::vector<double> slots, TransitionKind transition,
                       std::optional<std::string> filter, std::vector<Title> titles) {
    Template t;
    t.key = key;
    t.name = name;
    t.about = about;
    t.aspect = Aspect::preset(aspect);
    t.slots = std::move(slots);
    t.transition = transition;
    t.filter = std::move(filter);
    t.titles = std::move(titles);
    return t;
}

// Looks only at the first character past the white space, which has to be an opening brace; empty
// or blank text gives false. What follows the object is left to the JSON reader.
bool only_white_space_after_object(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n\r");
    return first != std::string_view::npos && text[first] == '{';
}

}  // namespace

std::vector<Template> code_templates() {
    // Title times count from the start of the template, so they have to suit its slots. The first
    // template's slots add up to 6.5, and its titles run from 0.4 to 3.4 and from 3.6 to 6.2.
    // Changing a slot's length means looking at the titles again.
    const CodeStyles s;
    using K = Aspect::Kind;
    using T = TransitionKind;
    return {
        code_template("youtube-intro", "YouTube Intro", "Three quick shots and your channel name.",
                      K::Landscape, {2, 2, 2.5}, T::Dissolve, "cinematic",
                      {{"YOUR CHANNEL", 0.4, 3.0, 0.45, s.a},
                       {"New videos every week", 3.6, 2.6, 0.62, s.b}}),
        code_template("study", "Study Presentation", "Four steady sections with clear headings.",
                      K::Landscape, {6, 6, 6, 6}, T::Fade, std::nullopt,
                      {{"Topic", 0.3, 5.4, 0.15, s.d},
                       {"Point 1", 6.3, 5.4, 0.85, s.b},
                       {"Point 2", 12.3, 5.4, 0.85, s.b},
                       {"Summary", 18.3, 5.4, 0.85, s.b}}),
        code_template("travel", "Travel Reel", "Six fast shots with sunny colour.", K::Portrait,
                      {1.6, 1.4, 1.4, 1.6, 1.4, 2.2}, T::Slide, "sunset",
                      {{"WEEKEND AWAY", 0.2, 3.0, 0.2, s.c}}),
        code_template("gaming", "Gaming Clip", "One big moment, punchy title.", K::Portrait, {20},
                      T::None, "vibrant", {{"INSANE CLUTCH", 0.2, 3.5, 0.15, s.e}}),
        code_template("reel", "Instagram Reel", "Five soft shots, warm and calm.", K::Portrait,
                      {2, 2, 2, 2, 2.5}, T::Dissolve, "warm",
                      {{"a little moment", 0.5, 3.0, 0.5, s.f}}),
        code_template("promo", "Product Promo", "Square post: reveal, details, call to action.",
                      K::Square, {2.5, 2.5, 2.5, 3}, T::Zoom, "bright",
                      {{"NEW", 0.2, 2.2, 0.2, s.c},
                       {"Your product name", 2.7, 4.6, 0.8, s.b},
                       {"ORDER NOW", 7.7, 2.8, 0.5, s.g}}),
    };
}

// Expects a JSON list of templates. Text that doesn't read as one gives an empty list and no
// error, so a caller can't tell it from a list without entries.
std::vector<Template> read_template_catalogue(std::string_view text) {
    auto read = core::json::from_text<std::vector<Template>>(text);
    return read ? std::move(*read) : std::vector<Template>{};
}

const std::vector<Template>& builtin_templates() {
    // A static local's initialisation is the once-only guard: other callers wait for it.
    static const std::vector<Template> list = [] {
        // The code templates go in first and so stay ahead of the embedded ones.
        auto out = code_templates();
        for (const auto& file : embedded::templates()) {
            // A view onto the embedded bytes with their length, so they need no terminating zero.
            const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()),
                                        file.bytes.size());
            for (auto& t : read_template_catalogue(text)) out.push_back(std::move(t));
        }
        return out;
    }();
    return list;
}

// Reads one template per file, unlike the embedded files, which hold lists. A file that can't be
// read or parsed gives nullopt, and the caller goes on with the next.
std::optional<Template> read_template_file(const std::filesystem::path& file) {
    const auto text = core::read_addon_text(file);
    // The test for the brace comes before parsing, so a file that starts with a list is refused
    // here.
    if (!text || !only_white_space_after_object(*text)) return std::nullopt;
    auto read = core::json::from_text<Template>(*text);
    if (!read) return std::nullopt;
    return std::move(*read);
}

// A folder that can't be determined is left out, so the result may be empty. Downloads come before
// add-ons, and their templates are listed in that order.
std::vector<std::filesystem::path> template_folders() {
    std::vector<std::filesystem::path> out;
    if (auto d = library_downloads_dir()) out.push_back(*d / "templates");
    if (auto d = addons_dir()) out.push_back(*d / "templates");
    return out;
}

// The loader borrows folders by reference and returns the list by value. The fingerprint is worked
// out on every call, before the cache is asked, and files that aren't templates are skipped
// without failing the rest.
std::vector<Template> installed_templates_in(const std::vector<std::filesystem::path>& folders) {
    return core::AddonListCache::shared().get_or_load<std::vector<Template>>(
        "templates", core::addon_fingerprint(folders), [&] {
            std::vector<Template> out;
            for (const auto& folder : folders)
                for (const auto& file : core::addon_folder_entries(folder))
                    if (auto t = read_template_file(file)) out.push_back(std::move(*t));
            return out;
        });
}

std::vector<Template> installed_templates() {
    return installed_templates_in(template_folders());
}

std::vector<Template> all_templates() {
    // A copy, because the built-in list is shared for the whole run and must not change when the
    // installed ones are added.
    std::vector<Template> out = builtin_templates();
    for (auto& t : installed_templates()) out.push_back(std::move(t));
    // A built-in key can't be taken over by an add-on.
    first_template_per_key(out);
    return out;
}

// An unknown key gives an empty string, the same as a template whose name is empty.
std::string template_name(std::string_view key) {
    const auto t = find_template(key);
    return t ? t->name : std::string();
}

// Puts the whole joined list together on each call, so a caller with many keys does better to
// fetch all_templates once. The match is moved out of that temporary list, and the caller may
// change it without touching the built-in ones.
std::optional<Template> find_template(std::string_view key) {
    for (auto& t : all_templates())
        if (t.key == key) return std::move(t);
    return std::nullopt;
}

}  // namespace tavelin::app
