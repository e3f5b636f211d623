/*
 * Serves the embedded icon drawings to the UI layer by path. icon_path and icon_name are
 * opposites, so each path that list gives can be passed to load, which looks the bare name up
 * through icon_bytes and returns a copy.
 */
#include "shell/icon_assets.h"

#include <cstring>

#include "shell/embedded.h"

namespace tavelin::app {

namespace {

// Both "icons/play.svg" and "play" give "play"; repeated prefixes and suffixes are stripped too.
std::string_view icon_name(std::string_view path) {
    constexpr std::string_view prefix = "icons/";
    constexpr std::string_view suffix = ".svg";
    while (path.starts_with(prefix)) path.remove_prefix(prefix.size());
    while (path.ends_with(suffix)) path.remove_suffix(suffix.size());
    return path;
}

}  // namespace

std::span<const unsigned char> icon_bytes(std::string_view path) {
    const std::string_view name = icon_name(path);
    for (const auto& f : embedded::icons()) {
        if (f.name.size() == name.size() &&
            std::memcmp(f.name.data(), name.data(), name.size()) == 0)
            return f.bytes;
    }
    // An unknown name gives an empty span, which load turns into an empty vector.
    return {};
}

std::vector<uint8_t> IconAssets::load(std::string_view path) const {
    auto bytes = icon_bytes(path);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::string> IconAssets::list(std::string_view) const {
    std::vector<std::string> out;
    out.reserve(embedded::icons().size());
    for (const auto& f : embedded::icons()) out.push_back(icon_path(f.name));
    return out;
}

std::string icon_path(std::string_view name) {
    std::string s;
    // The 10 covers "icons/" (6) and ".svg" (4), so the string is allocated at most once.
    s.reserve(name.size() + 10);
    s.append("icons/").append(name).append(".svg");
    return s;
}

std::shared_ptr<const ui::AssetSource> icon_assets() {
    // Made on the first call and shared by all later ones.
    static const auto source = std::make_shared<const IconAssets>();
    return source;
}

}  // namespace tavelin::app
