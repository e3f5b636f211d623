#pragma once
// The program's icons, served to the UI layer as its asset source. Paths are
// "icons/" + name + ".svg"; names are compared byte for byte.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/app.h"

namespace tavelin::app {

class IconAssets : public ui::AssetSource {
public:
    // Empty when no icon has that name.
    std::vector<uint8_t> load(std::string_view path) const override;
    // Every icon's path in table order; the argument is not looked at.
    std::vector<std::string> list(std::string_view path) const override;
};

// The drawing's bytes without a copy, or an empty span.
std::span<const unsigned char> icon_bytes(std::string_view path);
std::string icon_path(std::string_view name);
// The asset source handed to the App when it is made.
std::shared_ptr<const ui::AssetSource> icon_assets();

}  // namespace tavelin::app
