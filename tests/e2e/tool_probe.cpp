// Test-only:
//   `tavelin_tool_probe addon DATA PATH` imports PATH as an add-on into the add-ons folder under
//   the data root DATA (an empty DATA has none) and prints what it said;
//   `tavelin_tool_probe beats PROJECT T...` makes the times the project's beat markers;
//   `tavelin_tool_probe sync PROJECT N` cuts the main track to every N-th beat and prints how many
//   clips moved or were re-timed;
//   `tavelin_tool_probe clear PROJECT` clears the beat markers.
// The three beat commands write the project back in place.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "library/addons.h"
#include "probe_project.h"
#include "tavelin/core/edit/beat_sync.h"

namespace {

using namespace tavelin;

int usage() {
    std::fprintf(stderr,
                 "usage: tavelin_tool_probe addon DATA PATH | beats PROJECT T... | "
                 "sync PROJECT N | clear PROJECT\n");
    return 2;
}

int fail(const std::string& what) {
    std::fprintf(stderr, "tavelin_tool_probe: %s\n", what.c_str());
    return 1;
}

bool number_of(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string cmd = argv[1];
    if (cmd == "addon") {
        if (argc != 4) return usage();
        const auto done = app::import_addon_path(app::addons_dir(argv[2]), argv[3]);
        std::printf("%s\n", done ? done->c_str() : done.error().message.c_str());
        return done ? 0 : 1;
    }
    if (cmd != "beats" && cmd != "sync" && cmd != "clear") return usage();
    auto project = test::read_project_file(argv[2]);
    if (!project) return fail(std::string("can't read the project ") + argv[2]);
    if (cmd == "beats") {
        std::vector<double> times;
        for (int i = 3; i < argc; ++i) {
            double t = 0;
            if (!number_of(argv[i], t)) return fail(std::string("not a time: ") + argv[i]);
            times.push_back(t);
        }
        core::set_beat_markers(*project, times);
    } else if (cmd == "sync") {
        double n = 0;
        if (argc != 4 || !number_of(argv[3], n) || n < 1 || n != double(std::size_t(n)))
            return usage();
        std::printf("%zu\n", core::sync_to_beats(*project, std::size_t(n)));
    } else {
        if (argc != 3) return usage();
        core::clear_beat_markers(*project);
    }
    return test::write_project_file(*project, argv[2])
               ? 0
               : fail(std::string("can't write ") + argv[2]);
}
