// Writes each fuzz target's seed corpus as <dir>/<target>/<n>: texts of the right shape, most
// of them produced by core's own writers, so the fuzzers start inside the formats.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "golden_projects.h"
#include "records_fuzz.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/project/project.h"

namespace {

using Seeds = std::map<std::string, std::vector<std::string>>;

namespace json = tavelin::core::json;
using tavelin::core::Json;

// Values of every kind and layout, and the float and string forms the writer has rules for.
std::vector<std::string> json_texts() {
    // Pushed as doubles, so 30.0 enters as a float and not as an integer, and -0.0 keeps its sign;
    // same_json tells both apart.
    Json floats = Json::array();
    for (double f : {0.0, -0.0, 30.0, 0.1, 0.00001, 1e15, 1e16, 1.5e17, 1e-6, 2.5e-7, -1e308})
        floats.push_back(f);
    // The ends of the 64-bit ranges: the largest unsigned value and the smallest signed one. The
    // latter is written as a subtraction because 9223372036854775808 does not fit a signed 64-bit
    // literal.
    Json numbers = Json::array({0u, 18446744073709551615u, -1, -9223372036854775807 - 1});
    // An empty string, characters that JSON must or may escape, then a two-byte and a four-byte
    // UTF-8 character.
    Json texts = Json::array({"", "\u0001 \" \\ / \n\t", "\xc3\xa9", "\xf0\x9f\x98\x80"});
    // Keys are put in out of alphabetical order, b before a and z before a, and an empty array and
    // an empty object sit inside.
    Json nested = Json::object();
    nested["b"] = Json::object({{"z", nullptr}, {"a", true}});
    nested["a"] = Json::array({Json::array(), Json::object(), false});
    Json deep = Json::array();
    // Each turn wraps the value in one more array, so 126 turns around the empty one give 127
    // levels of nesting.
    for (int i = 0; i < 126; ++i) deep = Json::array({deep});
    std::vector<std::string> out;
    // Pointers, so that the list does not copy the values; the five of them give ten texts.
    for (const Json* v : {&floats, &numbers, &texts, &nested, &deep}) {
        out.push_back(json::write(*v, json::Layout::Pretty));
        out.push_back(json::write(*v, json::Layout::Compact));
    }
    return out;
}

// Puts the byte in front that records_fuzz takes off as data[0]. The choice has to fit in one
// byte, and while it is below choice_count the modulo there leaves it as it is.
std::string with_choice(std::size_t choice, std::string text) {
    return static_cast<char>(choice) + std::move(text);
}

template <class T>
constexpr std::size_t index_of() {
    // Records::index_of returns the list's size for a type it lacks. The assertion turns that into
    // a build error, where otherwise the seed would carry a choice byte that belongs to no record.
    constexpr std::size_t i = tavelin::fuzz::Records::index_of<T>();
    static_assert(i < tavelin::fuzz::Records::size, "a record records_fuzz does not read");
    return i;
}

// The file and download records with every field away from its default, so the fuzzer starts
// with each key present.
template <class Add>
void filled_records(Add&& add) {
    namespace core = tavelin::core;
    core::BrandKit kit;
    kit.logo = "/home/u/logo.png";
    kit.name = "Tea \u00e9 \"shop\"";
    kit.font = "inter";
    kit.colors = {"#112233", "", "#ffffff"};
    kit.intro = "/home/u/intro.mp4";
    kit.outro = "";
    kit.logo_corner = core::LogoCorner::BottomLeft;
    kit.logo_size = core::LogoSize::Large;
    kit.logo_opacity = 0.35f;
    // Add receives the index in Records, not the choice byte: BrandKit is index 14, and
    // both_layouts writes byte 15 for it.
    add(index_of<core::BrandKit>(), kit);

    // Filled by position, as are the other brace-built records below, so a change in the order of
    // the members changes which field each value lands in.
    core::Memory memory{1700000000, "2.1.0", "crash-7", 12, true, true, 1690000000, true};
    add(index_of<core::Memory>(), memory);

    core::Outgoing review;
    review.kind = "review";
    review.rating = 5;
    review.title = "Great";
    review.message = "Line one\nline two";
    review.display_name = "Ann";
    review.allow_public = true;
    review.app_version = "1.0.0";
    review.os = "linux";
    review.os_version = "6.1";
    review.local_id = "l1";
    // Starts as a copy, so the fields not set again below, such as the title and the message, are
    // the same in both.
    core::Outgoing problem = review;
    problem.kind = "problem";
    // Takes the copied rating away, so the list below holds one entry with a rating and one
    // without.
    problem.rating.reset();
    problem.allow_public = false;
    problem.contact_email = "ann@example.org";
    problem.diagnostics = "log\n\u00e9";
    problem.local_id = "l2";
    add(index_of<core::Outgoing>(), problem);
    // The first entry is seeded only here, inside the list; the second one also goes in alone
    // above.
    add(index_of<std::vector<core::Outgoing>>(), std::vector<core::Outgoing>{review, problem});

    add(index_of<core::AiSettings>(), core::AiSettings{core::AiProvider::Gemini, "model-x"});
    add(index_of<core::CursorFx>(),
        core::CursorFx{true, core::CursorSize::Huge, core::ClickFx::Spotlight, true, true});
    add(index_of<core::RecordWith>(), core::RecordWith{true, true, false, false});

    core::Title title;
    title.text = "Day one";
    title.start = 0.5;
    title.duration = 2.25;
    title.y = 0.8;
    title.style.background = "#000000";
    title.style.uppercase = true;
    core::Template clip_row;
    clip_row.key = "trip";
    clip_row.name = "Trip";
    clip_row.about = "Four shots";
    clip_row.aspect = core::Aspect::preset(core::Aspect::Kind::Square);
    clip_row.slots = {1.5, 2.0, 0.75, 3.0};
    clip_row.transition = core::TransitionKind::Dissolve;
    clip_row.filter = "warm";
    clip_row.titles = {title, title};
    clip_row.motion = "drift";
    clip_row.category = "Travel";
    add(index_of<core::Title>(), title);
    add(index_of<core::Template>(), clip_row);
    // The second element is a default Template, so the list reader meets a filled entry next to a
    // bare one.
    add(index_of<std::vector<core::Template>>(),
        std::vector<core::Template>{clip_row, core::Template{}});

    core::LibraryItem song{"Calm", "music/calm.mp3", "calm", "piano", 93.5, std::nullopt};
    core::LibraryItem pop{"Pop", "sounds/pop.wav", "", "ui", 0.25, std::nullopt};
    core::FreeLibrary library;
    library.music = {song};
    // The same item twice, so the seeds include a list with equal entries.
    library.sounds = {pop, pop};
    library.stickers = {core::LibraryItem{"Star", "stickers/star.png", "", "", 0.0, {}}};
    add(index_of<core::LibraryItem>(), song);
    add(index_of<core::FreeLibrary>(), library);

    core::CatalogItem pack;
    pack.id = "trip-pack";
    pack.kind = core::ContentKind::Template;
    pack.name = "Trip";
    pack.about = "A template";
    // The whole template goes in as a Json value, so the catalog seeds carry one record's form
    // nested inside another.
    pack.data = json::to_value(clip_row);
    pack.files = {"trip.json", "music/a.mp3"};
    pack.license = "CC0";
    // One entry for each of the two names in files, each 64 characters long, the length of a
    // SHA-256 digest in hex.
    pack.sha256 = {std::string(64, 'a'), std::string(64, '0')};
    core::CatalogItem stickers = pack;
    stickers.id = "stickers";
    stickers.kind = core::ContentKind::Stickers;
    // Replaces the template copied from the first item, so the catalog holds one item with data
    // and one with null.
    stickers.data = nullptr;
    add(index_of<core::CatalogItem>(), pack);
    add(index_of<core::Catalog>(), core::Catalog{{pack, stickers}});
}

// Each record as it starts out, and a few settings that differ from it.
std::vector<std::string> record_texts() {
    using tavelin::core::Aspect;
    using tavelin::core::Settings;
    std::vector<std::string> out;
    // The + 1 steps over choice 0, the aspect text. Every record goes in twice, in the writer's
    // default layout and compact, under the same choice byte.
    auto both_layouts = [&]<class T>(std::size_t index, const T& record) {
        out.push_back(with_choice(index + 1, json::to_text(record)));
        out.push_back(with_choice(index + 1, json::to_text(record, json::Layout::Compact)));
    };
    // Walks the list itself, so a record appended to Records gets its two default seeds without a
    // change here. This needs each type to be default constructible.
    for (std::size_t i = 0; i < tavelin::fuzz::Records::size; ++i) {
        tavelin::fuzz::Records::with(i,
                                     [&]<class T>(std::type_identity<T>) { both_layouts(i, T{}); });
    }
    Settings custom;
    custom.aspect = Aspect::custom(1280, 720);
    custom.fps = 0;
    custom.magnetic.reset();
    Settings open;
    open.aspect = Aspect::preset(Aspect::Kind::Landscape);
    open.background = "#ffffff";
    (void)json::set_open_key(open, "future", Json::object({{"k", Json::array({1, 2.5})}}));
    // Index 0 is Settings, the first type in Records, so these seeds start with byte 1; they reach
    // the right reader as long as Settings stays first.
    both_layouts(0, custom);
    both_layouts(0, open);
    const auto aspect = tavelin::fuzz::aspect_text_choice;
    // Aspect texts are not JSON records and have no layouts, so each gives one seed, with choice
    // byte 0.
    for (auto kind : {Aspect::Kind::Portrait, Aspect::Kind::Square, Aspect::Kind::Feed,
                      Aspect::Kind::Landscape})
        out.push_back(with_choice(aspect, Aspect::preset(kind).to_stored_text()));
    out.push_back(with_choice(aspect, Aspect::custom(2, 65535).to_stored_text()));
    filled_records(both_layouts);
    return out;
}

std::vector<std::string> request_texts() {
    Json one = Json::array({Json::object({{"user", "Write a title."}})});
    // The first request has all four fields that requests_fuzz compares, plus a nested "later" key
    // that it does not; the second has the largest unsigned 32-bit number as its seed.
    Json two = Json::array(
        {Json::object({{"system", "You write short titles."},
                       {"user", "A video about \"tea\"\n\u00e9"},
                       {"max_tokens", 40},
                       {"seed", 7},
                       {"later", Json::object({{"a", Json::array({nullptr, true, -1.5e-3})}})}}),
         Json::object({{"user", "\xf0\x9f\x8d\xb5"}, {"seed", 4294967295u}})});
    // The last text is a list with no requests in it.
    return {json::write(one), json::write(two, json::Layout::Compact), "[]"};
}

// The project tests' files, and a new project as the program makes it.
std::vector<std::string> project_texts() {
    namespace core = tavelin::core;
    namespace test_projects = tavelin::core::test_projects;
    const char* const texts[] = {test_projects::golden_project, test_projects::edge_values_project,
                                 test_projects::unknown_keys_project,
                                 test_projects::byte_order_project,
                                 test_projects::reordered_project};
    // The texts go in exactly as the tests hold them, with their own key order and spacing; the
    // loop below adds what the compact writer makes of each.
    std::vector<std::string> out(std::begin(texts), std::end(texts));
    for (const char* text : texts) {
        auto project = core::parse_project_json(text);
        // A test project that no longer reads stops the program before main has written a file,
        // since all_seeds runs to its end first.
        if (!project) {
            std::fprintf(stderr, "fuzz_seeds: a test project does not read: %s\n",
                         project.error().message.c_str());
            std::exit(1);
        }
        out.push_back(core::project_to_compact_json(*project));
    }
    const core::Project fresh = core::new_project("Tea");
    out.push_back(core::project_to_json(fresh));
    out.push_back(core::project_to_compact_json(fresh));
    // Stored words of every shape the lenient word reader passes over or trims.
    core::Project heard = fresh;
    // Six stored elements, so project_fuzz allows at most six words. The first needs spaces beyond
    // ASCII trimmed from both ends. The second is a space alone, which leaves nothing and so may
    // not come back as a word. Then come a start that is a string, a missing start, an array and a
    // null.
    heard.transcripts["A1"] = Json::object(
        {{"words",
          Json::array(
              {Json::object({{"text", " \u00a0tea\u2019s\u3000"}, {"start", 0.5}, {"end", 1}}),
               Json::object({{"text", "\u2003"}, {"start", 1}, {"end", 2}}),
               Json::object({{"text", "cup"}, {"start", "1"}, {"end", 2}}),
               Json::object({{"text", "pot"}, {"end", 3}}), Json::array({1, 2}), nullptr})}});
    // Not an object, so project_fuzz counts no stored words here and the word reader must return
    // none.
    heard.transcripts["A2"] = Json::array();
    out.push_back(core::project_to_json(heard));
    return out;
}

// Projects that take the editor's road somewhere: bleeps of each sound, a compound clip, a
// compound that holds itself, frame settings no encoder takes.
std::vector<std::string> road_texts() {
    namespace core = tavelin::core;
    std::vector<std::string> out = project_texts();
    core::Project road = core::new_project("Road");
    // at() throws if the track is not there, so this relies on new_project making at least three
    // tracks.
    const std::string video = road.tracks.at(1).id, audio = road.tracks.at(2).id;
    core::Asset a;
    a.id = "asset00001";
    a.kind = core::AssetKind::Video;
    a.name = "talk.mp4";
    a.duration = 10;
    a.has_audio = true;
    // No such file is needed: the decoder in no_media_files.cpp refuses every path, and the clip
    // mixes as silence.
    a.src = "/nowhere/talk.mp4";
    road.assets[a.id] = a;
    const char* sounds[] = {"tone", "silence", "boing", "quack", "scratch"};
    for (int i = 0; i < 5; ++i) {
        core::BleepClip b;
        b.id = "bleep0000" + std::to_string(i);
        b.track_id = audio;
        b.start = i * 1.5;
        // The first four last a second and start at 0, 1.5, 3 and 4.5, with half a second between
        // them. The fifth starts at 6 and lasts 1e9 seconds, so planning and mixing must stay
        // bounded on a very long project.
        b.duration = i == 4 ? 1e9 : 1.0;
        b.sound = sounds[i];
        road.clips.emplace(b.id, core::Clip(b));
    }
    core::MediaClip m;
    m.id = "media00001";
    m.track_id = video;
    m.asset_id = a.id;
    m.duration = 4;
    road.clips.emplace(m.id, core::Clip(m));
    road.add_text_clip("Hello", 0.5, 2);
    out.push_back(core::project_to_json(road));

    // A copy, so that road itself keeps its plain clips for the last seed below.
    core::Project packed = road;
    // If the clip cannot be packed, both compound seeds are left out and the rest are still
    // written.
    if (auto made = core::make_compound_clip(packed, {"media00001"})) {
        out.push_back(core::project_to_json(packed));
        // The compound then holds a clip of itself.
        const core::Clip& outer = packed.clips.at(*made);
        const std::string key = *core::compound_key_of(outer);
        if (auto inside = core::compound_contents(packed, key)) {
            inside->clips.push_back(outer);
            // Stored under the key that the outer clip already uses, so opening the compound leads
            // back to the same compound without end. project_road_fuzz then checks that flattening
            // stays within kMaxFlattenedClips.
            core::put_compound_entry(packed, key, "Loop", inside->tracks, inside->clips);
            out.push_back(core::project_to_json(packed));
        }
    }
    // project_road_fuzz fits these settings before it flattens, and then requires a frame rate
    // between kMinFrameRate and kMaxFrameRate.
    core::Project wild = road;
    wild.settings.fps = 100000;
    wild.settings.aspect = core::Aspect::custom(65535, 2);
    out.push_back(core::project_to_json(wild));
    return out;
}

Seeds all_seeds() {
    // The keys become directory names and are what the optional target argument is compared with,
    // so they must match the fuzz targets' names.
    Seeds seeds;
    seeds["json_text_fuzz"] = json_texts();
    seeds["project_fuzz"] = project_texts();
    seeds["project_road_fuzz"] = road_texts();
    seeds["records_fuzz"] = record_texts();
    seeds["requests_fuzz"] = request_texts();
    return seeds;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: fuzz_seeds <dir> [target]\n", stderr);
        return 2;
    }
    namespace fs = std::filesystem;
    for (const auto& [target, texts] : all_seeds()) {
        // Every target's texts are built before this filter runs; a name that matches none writes
        // nothing and ends with 0.
        if (argc == 3 && target != argv[2]) continue;
        const fs::path dir = fs::path(argv[1]) / target;
        // Makes missing parents too and accepts a directory that exists. Files are replaced by
        // number, so higher-numbered ones from an earlier, longer list stay.
        fs::create_directories(dir);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Binary, so that the choice byte and the newlines reach the file unchanged on every
            // platform.
            std::ofstream out(dir / std::to_string(i), std::ios::binary);
            out << texts[i];
            if (!out) {
                std::fprintf(stderr, "fuzz_seeds: cannot write %s\n",
                             (dir / std::to_string(i)).c_str());
                return 1;
            }
        }
    }
    return 0;
}
