// Test-only: `tavelin_tool_probe addon DATA PATH` imports PATH as an add-on into the add-ons
// folder under the data root DATA (an empty DATA has none) and prints what it said.
#include <cstdio>
#include <string>

#include "library/addons.h"

int main(int argc, char** argv) {
    if (argc != 4 || std::string(argv[1]) != "addon") {
        std::fprintf(stderr, "usage: tavelin_tool_probe addon DATA PATH\n");
        return 2;
    }
    const auto done = tavelin::app::import_addon_path(tavelin::app::addons_dir(argv[2]), argv[3]);
    std::printf("%s\n", done ? done->c_str() : done.error().message.c_str());
    return done ? 0 : 1;
}
