/*
 * Checks the built-in template list, the parsing of its document and the templates installed as
 * files in two folders. The built-in list is compared with fixed counts, sets of permitted values
 * and three entries written out in full. For installed templates, DataRoot points the library at a
 * temporary folder, addon writes small JSON files into it, and installed_templates, all_templates
 * and find_template are then asked what they see. The folder setting is shared by the whole
 * process, so DataRoot must outlive the calls that depend on it.
 */
#include "text/template_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "library/addon_folders.h"
#include "tavelin_test/support.h"

using namespace tavelin::app;
using namespace tavelin::core;
using tavelin::test::TempDir;
using tavelin::test::write_file;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> keys(const std::vector<Template>& list) {
    std::vector<std::string> out;
    for (const auto& t : list) out.push_back(t.key);
    return out;
}

TEST(TemplateCatalogue, CodeTemplatesThenTheDocumentInOrder) {
    const auto& list = builtin_templates();
    // The total is six templates made in code plus 116 from the document. Tests below slice the
    // list at 6 and at 122, so adding a built-in template means changing those numbers too.
    ASSERT_EQ(list.size(), 122u);
    const auto k = keys(list);
    // Seven keys are compared so that the seam is covered: the first six come from code, and
    // "top-5" is the first entry of the document.
    EXPECT_EQ(std::vector<std::string>(k.begin(), k.begin() + 7),
              (std::vector<std::string>{"youtube-intro", "study", "travel", "gaming", "reel",
                                        "promo", "top-5"}));
    EXPECT_EQ(k.back(), "year-in-review");
    // A set drops repeats, so equal sizes prove that no key occurs twice. find_template returns
    // one template per key, so a repeated key would hide an entry.
    EXPECT_EQ(std::set<std::string>(k.begin(), k.end()).size(), k.size());
    EXPECT_EQ(list[2].titles.at(0).style.font, "bebas");
    EXPECT_EQ(list[5].titles.at(2).style.color, "#ffd400");
    EXPECT_EQ(list[5].titles.at(2).style.anim_out, Anim::Fade);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_FALSE(list[i].category.has_value());
        EXPECT_FALSE(list[i].motion.has_value());
    }
}

TEST(TemplateCatalogue, TheDocumentHasItsCountsAndOnlyItsValues) {
    const auto& all = builtin_templates();
    const std::vector<Template> doc(all.begin() + 6, all.end());
    ASSERT_EQ(doc.size(), 116u);
    // A vector of pairs keeps the order in which categories first appear, which is part of what is
    // checked. A map would sort them by name.
    std::vector<std::pair<std::string, int>> categories;
    std::map<std::string, int> aspects;
    int transitions = 0, filters = 0, motions = 0, titles = 0;
    const std::set<std::string> filter_names = {"bright",    "vibrant", "dramatic", "warm",
                                                "fade",      "vintage", "cool",     "sunset",
                                                "cinematic", "moody",   "bw"};
    const std::set<std::string> motion_names = {"zoom-in", "zoom-out", "pan-right", "pan-left",
                                                "pop-in"};
    const std::set<TransitionKind> transition_kinds = {
        TransitionKind::Slide, TransitionKind::Dissolve, TransitionKind::Blur,
        TransitionKind::Zoom,  TransitionKind::Flash,    TransitionKind::Wipe,
        TransitionKind::Fade,  TransitionKind::Spin,     TransitionKind::Whip};
    const std::set<std::string> fonts = {"inter-black", "inter", "bangers",
                                         "pacifico",    "anton", "bebas"};
    const std::set<std::string> style_keys = {"font",       "size",    "color",
                                              "background", "outline", "shadow",
                                              "uppercase",  "animIn",  "animOut"};
    const TextStyle plain = default_text_style();
    for (const auto& t : doc) {
        SCOPED_TRACE(t.key);
        ASSERT_TRUE(t.category.has_value());
        // In order of first appearance, each with its count over the whole document.
        auto seen = std::find_if(categories.begin(), categories.end(),
                                 [&](const auto& c) { return c.first == *t.category; });
        // Inserting may move the vector's storage, so seen must take the iterator that insert
        // returns. The increment below would otherwise write through a stale one.
        if (seen == categories.end()) seen = categories.insert(seen, {*t.category, 0});
        ++seen->second;
        // The aspect is counted by its JSON text, which is why the expected keys further down
        // carry quotation marks inside the string.
        ++aspects[json::to_text(t.aspect, json::Layout::Compact)];
        if (t.transition != TransitionKind::None) {
            ++transitions;
            EXPECT_TRUE(transition_kinds.contains(t.transition));
        }
        if (t.filter) {
            ++filters;
            EXPECT_TRUE(filter_names.contains(*t.filter));
        }
        if (t.motion) {
            ++motions;
            EXPECT_TRUE(motion_names.contains(*t.motion));
        }
        EXPECT_GE(t.slots.size(), 1u);
        EXPECT_LE(t.slots.size(), 14u);
        for (double s : t.slots) {
            EXPECT_GE(s, 0.8);
            EXPECT_LE(s, 40.0);
        }
        EXPECT_GE(t.titles.size(), 1u);
        EXPECT_LE(t.titles.size(), 14u);
        titles += int(t.titles.size());
        for (const auto& title : t.titles) {
            EXPECT_TRUE(fonts.contains(title.style.font));
            EXPECT_TRUE(title.style.anim_in == Anim::None || title.style.anim_in == Anim::Slide ||
                        title.style.anim_in == Anim::Pop || title.style.anim_in == Anim::Fade);
            EXPECT_TRUE(title.style.anim_out == Anim::None || title.style.anim_out == Anim::Fade);
            // Every key the style writes away from the default is one of the listed ones.
            const Json written = json::to_value(title.style);
            const Json base = json::to_value(plain);
            // Comparing the written JSON, not the struct fields, also catches a key the default
            // style doesn't write at all. Values equal to the default pass without being listed.
            for (auto it = written.begin(); it != written.end(); ++it)
                if (!base.contains(it.key()) || base[it.key()] != it.value()) {
                    EXPECT_TRUE(style_keys.contains(it.key())) << it.key();
                }
        }
    }
    // Both tallies must add up to the 116 document entries: the ten category counts do, and so do
    // the aspects, 84 + 15 + 9 + 8. A template added to the document changes one number in each.
    EXPECT_EQ(categories, (std::vector<std::pair<std::string, int>>{{"Social", 19},
                                                                    {"Fun", 12},
                                                                    {"Business", 18},
                                                                    {"Lifestyle", 14},
                                                                    {"Education", 13},
                                                                    {"Travel", 10},
                                                                    {"Food", 10},
                                                                    {"Fitness", 8},
                                                                    {"Gaming", 6},
                                                                    {"Events", 6}}));
    EXPECT_EQ(aspects, (std::map<std::string, int>{
                           {"\"9:16\"", 84}, {"\"16:9\"", 15}, {"\"4:5\"", 9}, {"\"1:1\"", 8}}));
    EXPECT_EQ(transitions, 110);
    EXPECT_EQ(filters, 100);
    EXPECT_EQ(motions, 43);
    EXPECT_EQ(titles, 561);
}

// Starts from the default style and changes only what the caller names. A null colour keeps the
// default colour, and the entrance is Pop unless another is given, as for most of the titles
// below.
Title title(const char* text, double start, double duration, double y, const char* font, float size,
            const char* colour = nullptr, bool uppercase = false, Anim in = Anim::Pop) {
    TextStyle s = default_text_style();
    s.font = font;
    s.size = size;
    if (colour) s.color = colour;
    s.uppercase = uppercase;
    s.anim_in = in;
    return {text, start, duration, y, s};
}

TEST(TemplateCatalogue, ThreeEntriesAsWrittenOut) {
    Template top;
    top.key = "top-5";
    top.name = "Top 5 Countdown";
    top.about = "Five quick picks counting down to number one.";
    top.category = "Social";
    top.aspect = Aspect::preset(Aspect::Kind::Portrait);
    // The slots start at 0, 3, 6, 9 and 12, and each number's title comes in 0.2 s later. The
    // first four last 2.8 s and so end with their slot; the last runs from 12.2 to 15.8, inside a
    // total of 16.
    top.slots = {3, 3, 3, 3, 4};
    top.transition = TransitionKind::Zoom;
    top.filter = "vibrant";
    top.titles = {title("TOP 5", 0, 2.5, 0.18, "anton", 0.09f, "#ffd400", true),
                  title("#5", 0.2, 2.8, 0.82, "anton", 0.07f),
                  title("#4", 3.2, 2.8, 0.82, "anton", 0.07f),
                  title("#3", 6.2, 2.8, 0.82, "anton", 0.07f),
                  title("#2", 9.2, 2.8, 0.82, "anton", 0.07f),
                  title("#1", 12.2, 3.6, 0.82, "anton", 0.09f, "#ffd400")};
    Template pov;
    pov.key = "pov";
    pov.name = "POV";
    pov.about = "One clip with a POV line on top.";
    pov.category = "Social";
    pov.aspect = Aspect::preset(Aspect::Kind::Portrait);
    pov.slots = {8};
    pov.motion = "zoom-in";
    // The null colour and the false are there only to reach the last argument, since this title
    // fades in instead of popping.
    pov.titles = {title("POV: you finally tried it", 0.2, 7.6, 0.22, "inter-black", 0.045f, nullptr,
                        false, Anim::Fade)};
    Template hype;
    hype.key = "hype-montage";
    hype.name = "Hype Montage";
    hype.about = "Eight fast cuts with flashes, for sports and gaming.";
    hype.category = "Fun";
    hype.aspect = Aspect::preset(Aspect::Kind::Portrait);
    // Seven cuts of 0.8 s put the start of the long last slot at 5.6, and the only title comes in
    // 0.2 s after it.
    hype.slots = {0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 2.0};
    hype.transition = TransitionKind::Flash;
    hype.filter = "vibrant";
    hype.titles = {title("LET'S GO", 5.8, 2.0, 0.5, "bangers", 0.11f, "#ffd400")};
    for (const Template& want : {top, pov, hype}) {
        SCOPED_TRACE(want.key);
        const auto got = find_template(want.key);
        ASSERT_TRUE(got.has_value());
        // The whole template is compared, so fields not set above, such as the transition and
        // filter of pov, must come back at their defaults.
        EXPECT_EQ(*got, want);
    }
}

TEST(TemplateCatalogue, UnknownKeysAndAnUnreadableDocument) {
    // Keys are matched exactly, including case, and an unknown key gives an empty optional, not a
    // default template.
    for (const char* key : {"Study", "STUDY", "", "no-such-template"})
        EXPECT_FALSE(find_template(key).has_value()) << key;
    EXPECT_EQ(find_template("study")->name, "Study Presentation");
    EXPECT_TRUE(read_template_catalogue("not json").empty());
    // An entry with a key but without the other required fields leaves the list empty, just as
    // text that isn't JSON does, and neither case throws.
    EXPECT_TRUE(read_template_catalogue(R"([{"key":"a"}])").empty());
}

// The downloads folder for the test, put back to one that doesn't exist afterwards.
struct DataRoot {
    TempDir root;
    DataRoot() {
        // Both template folders are created before the library is pointed at them, so the first
        // read already finds them, though empty.
        fs::create_directories(downloads());
        fs::create_directories(addons());
        set_library_downloads_dir(root / "Library downloads");
    }
    // The setting outlives the test, so it is moved to a path that doesn't exist. Later tests then
    // see the built-in templates alone, not leftovers from this folder.
    ~DataRoot() { set_library_downloads_dir("/nonexistent/tavelin/Library downloads"); }
    fs::path downloads() const { return root / "Library downloads" / "templates"; }
    fs::path addons() const { return root / "Add-ons" / "templates"; }
};

// The extra text goes in just before the closing brace, so it must begin with a comma. Nothing is
// escaped, which lets a test put broken bytes into a name.
std::string addon(const std::string& key, const std::string& name, const std::string& more = "") {
    return R"({"key":")" + key + R"(","name":")" + name +
           R"(","about":"A","aspect":"1:1","slots":[2])" + more + "}";
}

TEST(InstalledTemplates, FoldersInOrderAndBrokenFilesSkipped) {
    DataRoot data;
    // Only the downloads folder was set; the add-ons folder is derived from it as a sibling named
    // "Add-ons".
    EXPECT_EQ(addons_dir(), data.root / "Add-ons");
    // Written before a.json on purpose: "Downloads a" must still come first, so the order follows
    // file names and not the time of writing.
    write_file(data.downloads() / "b.json", addon("twin", "Downloads b"));
    write_file(data.downloads() / "a.json",
               addon("twin", "Downloads a", R"(,"category":"Road Trip")"));
    write_file(data.addons() / "0.json", addon("twin", "Add-ons"));
    write_file(data.addons() / "1.json", addon("pov", "Not the built-in"));
    write_file(data.addons() / "2.json", addon("plain", "No titles"));
    write_file(data.addons() / "3.json",
               R"({"key":"no-aspect","name":"N","about":"A","slots":[2]})");
    write_file(data.addons() / "4.json",
               R"({"key":"no-slots","name":"N","about":"A","aspect":"1:1"})");
    // After the closing brace only white space may follow. A second value makes the file unusable,
    // while the blanks and line ends in 6.json do no harm.
    write_file(data.addons() / "5.json", addon("trailing", "T") + " \n{}");
    write_file(data.addons() / "6.json", addon("spaces", "S") + " \t\r\n");
    // The padding is 5 × 1,048,576 spaces, valid JSON like 6.json, so it is the size alone that
    // gets this file skipped.
    write_file(data.addons() / "7.json", addon("big", "B") + std::string(5u << 20, ' '));
    // The lone byte E9 is not valid UTF-8, so the file is skipped instead of yielding a damaged
    // name.
    write_file(data.addons() / "8.json", addon("latin", "caf\xe9"));
    // The values are those of a good entry in the right order, but in an array. Fields are read by
    // name, so only an object will do.
    write_file(data.addons() / "9.json", "[\"array\",\"N\",\"A\",\"1:1\",[2]]");
    fs::create_directories(data.addons() / "folder");

    const auto installed = installed_templates();
    // This list still holds repeated keys and one that clashes with a built-in template. Downloads
    // come before add-ons, and files that can't be used leave no gap or placeholder.
    EXPECT_EQ(keys(installed),
              (std::vector<std::string>{"twin", "twin", "twin", "pov", "plain", "spaces"}));
    EXPECT_EQ(installed[0].name, "Downloads a");
    EXPECT_TRUE(installed[4].titles.empty());

    const auto all = all_templates();
    // Of the six installed templates three are added to the 122: the first "twin" stands for all
    // three, and "pov" gives way to the built-in one.
    ASSERT_EQ(all.size(), 125u);
    EXPECT_EQ(keys({all.begin() + 122, all.end()}),
              (std::vector<std::string>{"twin", "plain", "spaces"}));
    // The category is set only in a.json, so finding it here shows which of the three twins was
    // kept.
    EXPECT_EQ(all[122].category, "Road Trip");
    EXPECT_EQ(find_template("pov")->name, "POV");
    EXPECT_EQ(find_template("twin")->name, "Downloads a");
}

TEST(InstalledTemplates, ReadAgainOnlyWhenAFolderChanges) {
    DataRoot data;
    write_file(data.addons() / "a.json", addon("mine", "Old"));
    // Taken after the file is written, so it is the folder time that the first read below will see
    // and remember.
    const auto mtime = fs::last_write_time(data.addons());
    EXPECT_EQ(installed_templates().at(0).name, "Old");

    // Edited in place with the folder's time put back: the cached list stays.
    write_file(data.addons() / "a.json", addon("mine", "New"));
    fs::last_write_time(data.addons(), mtime);
    // The old name proves that the files were not read again: the folder's time is what decides,
    // not the content of the files. find_template must go through the same cached list.
    EXPECT_EQ(installed_templates().at(0).name, "Old");
    EXPECT_EQ(find_template("mine")->name, "Old");

    // One second is a step that file systems with coarse timestamps can also record. The files
    // themselves are not touched, so the new time alone triggers the read.
    fs::last_write_time(data.addons(), mtime + std::chrono::seconds(1));
    EXPECT_EQ(installed_templates().at(0).name, "New");
    fs::remove_all(data.addons());
    // A folder that disappears counts as a change too and gives an empty list, not an error or the
    // cached entries.
    EXPECT_TRUE(installed_templates().empty());
}

}  // namespace
