// Test-only: the beat markers of a project file from the command line. Each prints its answer;
// errors go to standard error with exit 1.
//   beats PROJECT T...          makes the times the project's beat markers
//   sync PROJECT N              cuts the main track to every N-th beat, prints how many clips
//                               moved or were re-timed
//   clear PROJECT               clears the beat markers
// The three commands write the project back in place.
#include <cstdio>
#include <string>
#include <vector>

#include "probe_project.h"
#include "tavelin/core/edit/beat_sync.h"

namespace {

using namespace tavelin;

int usage() {
    std::fprintf(stderr,
                 "usage: tavelin_tool_probe beats PROJECT T... | sync PROJECT N | clear PROJECT\n");
    return 2;
}

int fail(const std::string& what) {
    std::fprintf(stderr, "tavelin_tool_probe: %s\n", what.c_str());
    return 1;
}

bool number_of(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
}

// The beat commands on the project file a[1].
int beat_command(const std::vector<std::string>& a) {
    auto project = test::read_project_file(a[1]);
    if (!project) return fail("can't read the project " + a[1]);
    if (a[0] == "beats") {
        std::vector<double> times;
        for (std::size_t i = 2; i < a.size(); ++i) {
            double t = 0;
            if (!number_of(a[i], t)) return fail("not a time: " + a[i]);
            times.push_back(t);
        }
        core::set_beat_markers(*project, times);
    } else if (a[0] == "sync") {
        double n = 0;
        if (a.size() != 3 || !number_of(a[2], n) || n < 1 || n != double(std::size_t(n)))
            return usage();
        std::printf("%zu\n", core::sync_to_beats(*project, std::size_t(n)));
    } else {
        if (a.size() != 2) return usage();
        core::clear_beat_markers(*project);
    }
    return test::write_project_file(*project, a[1]) ? 0 : fail("can't write " + a[1]);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() >= 2 && (a[0] == "beats" || a[0] == "sync" || a[0] == "clear"))
        return beat_command(a);
    return usage();
}
