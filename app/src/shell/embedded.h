#pragma once
// Files linked into the program at build time (see cmake/TavelinEmbed.cmake): the icon
// drawings and the fonts, each a name and bytes that live as long as the program.
#include <span>
#include <string_view>

namespace tavelin::embedded {

struct File {
    std::string_view name;
    std::span<const unsigned char> bytes;
};

// The 58 icons, in the order the asset source lists them.
std::span<const File> icons();
// The UI faces (Inter Regular, Medium, SemiBold), then the script fonts.
std::span<const File> fonts();
// The text engine's display fonts in their table order, then its nine fallbacks.
std::span<const File> title_fonts();
// The licence texts of those fonts, named by font id or by the Debian package they come from.
std::span<const File> font_licences();
// The template catalogue document.
std::span<const File> templates();

}  // namespace tavelin::embedded
