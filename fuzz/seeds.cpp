// Writes each fuzz target's seed corpus as <dir>/<target>/<n>: texts of the right shape, most
// of them produced by core's own writers, so the fuzzers start inside the formats.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "records_fuzz.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/json/writer.h"

namespace {

using Seeds = std::map<std::string, std::vector<std::string>>;

namespace json = tavelin::core::json;
using tavelin::core::Json;

// Values of every kind and layout, and the float and string forms the writer has rules for.
std::vector<std::string> json_texts() {
    Json floats = Json::array();
    for (double f : {0.0, -0.0, 30.0, 0.1, 0.00001, 1e15, 1e16, 1.5e17, 1e-6, 2.5e-7, -1e308})
        floats.push_back(f);
    Json numbers = Json::array({0u, 18446744073709551615u, -1, -9223372036854775807 - 1});
    Json texts = Json::array({"", "\u0001 \" \\ / \n\t", "\xc3\xa9", "\xf0\x9f\x98\x80"});
    Json nested = Json::object();
    nested["b"] = Json::object({{"z", nullptr}, {"a", true}});
    nested["a"] = Json::array({Json::array(), Json::object(), false});
    Json deep = Json::array();
    for (int i = 0; i < 126; ++i) deep = Json::array({deep});
    std::vector<std::string> out;
    for (const Json* v : {&floats, &numbers, &texts, &nested, &deep}) {
        out.push_back(json::write(*v, json::Layout::Pretty));
        out.push_back(json::write(*v, json::Layout::Compact));
    }
    return out;
}

std::string with_choice(std::size_t choice, std::string text) {
    return static_cast<char>(choice) + std::move(text);
}

// Each record as it starts out, and a few settings that differ from it.
std::vector<std::string> record_texts() {
    using tavelin::core::Aspect;
    using tavelin::core::Settings;
    std::vector<std::string> out;
    auto both_layouts = [&]<class T>(std::size_t index, const T& record) {
        out.push_back(with_choice(index + 1, json::to_text(record)));
        out.push_back(with_choice(index + 1, json::to_text(record, json::Layout::Compact)));
    };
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
    both_layouts(0, custom);
    both_layouts(0, open);
    const auto aspect = tavelin::fuzz::aspect_text_choice;
    for (auto kind : {Aspect::Kind::Portrait, Aspect::Kind::Square, Aspect::Kind::Feed,
                      Aspect::Kind::Landscape})
        out.push_back(with_choice(aspect, Aspect::preset(kind).to_stored_text()));
    out.push_back(with_choice(aspect, Aspect::custom(2, 65535).to_stored_text()));
    return out;
}

std::vector<std::string> request_texts() {
    Json one = Json::array({Json::object({{"user", "Write a title."}})});
    Json two = Json::array(
        {Json::object({{"system", "You write short titles."},
                       {"user", "A video about \"tea\"\n\u00e9"},
                       {"max_tokens", 40},
                       {"seed", 7},
                       {"later", Json::object({{"a", Json::array({nullptr, true, -1.5e-3})}})}}),
         Json::object({{"user", "\xf0\x9f\x8d\xb5"}, {"seed", 4294967295u}})});
    return {json::write(one), json::write(two, json::Layout::Compact), "[]"};
}

Seeds all_seeds() {
    Seeds seeds;
    seeds["json_text_fuzz"] = json_texts();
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
        if (argc == 3 && target != argv[2]) continue;
        const fs::path dir = fs::path(argv[1]) / target;
        fs::create_directories(dir);
        for (std::size_t i = 0; i < texts.size(); ++i) {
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
