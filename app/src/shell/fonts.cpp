#include "shell/fonts.h"

#include "shell/embedded.h"

namespace tavelin::app {

std::vector<std::span<const uint8_t>> builtin_fonts() {
    std::vector<std::span<const uint8_t>> out;
    for (const auto& f : embedded::fonts()) out.emplace_back(f.bytes.data(), f.bytes.size());
    // The title faces, so live text on the stage and the drawer cards can name their family.
    for (const auto& f : embedded::title_fonts()) out.emplace_back(f.bytes.data(), f.bytes.size());
    return out;
}

void add_builtin_fonts(ui::App& app) {
    const auto fonts = builtin_fonts();
    (void)app.add_fonts(fonts);
}

}  // namespace tavelin::app
