// A command-line face on the engine's sound analyses and window raise, for end-to-end tests
// and for checking figures by hand. Results go to standard output; errors to standard error
// with exit code 1.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tavelin/media/audio/beats.h"
#include "tavelin/media/audio/loudness.h"
#include "tavelin/media/audio/sound_alignment.h"
#include "tavelin/media/av_result.h"
#include "tavelin/media/record/recording_bar.h"

using namespace tavelin::media;

namespace {

int usage() {
    std::fputs(
        "usage: tavelin_sound_probe loudness FILE START END\n"
        "       tavelin_sound_probe beats FILE SECONDS\n"
        "       tavelin_sound_probe align FIRST SECOND\n"
        "       tavelin_sound_probe cuts SHORTEST FILE...\n"
        "       tavelin_sound_probe raise WINDOW-ID\n",
        stderr);
    return 1;
}

// Takes the engine's error number and prints its text after the file or files concerned.
int fail(const std::string& what, int code) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), av_error_text(code).c_str());
    return 1;
}

// Takes the whole text as a number but sets no range, so "-3" passes and "3s" doesn't. Limits are
// left to the analysis that gets the value.
bool number(const char* text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && errno != ERANGE;
}

int loudness(const std::vector<std::string>& args) {
    double start = 0, end = 0;
    if (args.size() != 3 || !number(args[1].c_str(), start) || !number(args[2].c_str(), end)) {
        return usage();
    }
    // The result has two layers: an error when the measuring failed, and inside a success an
    // optional figure. A file without a figure prints "none" and exits 0.
    const auto r = measure_loudness(args[0], start, end);
    if (!r) return fail(args[0], r.error());
    if (*r)
        std::printf("%.2f\n", **r);
    else
        std::puts("none");
    return 0;
}

int beats(const std::vector<std::string>& args) {
    double seconds = 0;
    if (args.size() != 2 || !number(args[1].c_str(), seconds)) return usage();
    const auto r = find_beats_in_file(args[0], seconds);
    if (!r) return fail(args[0], r.error());
    std::printf("tempo %.4f\n", r->tempo);
    for (double t : r->times) std::printf("%.4f\n", t);
    return 0;
}

int align(const std::vector<std::string>& args) {
    if (args.size() != 2) return usage();
    const auto r = align_by_sound(args[0], args[1]);
    // One error code covers both files, so both are named.
    if (!r) return fail(args[0] + ", " + args[1], r.error());
    std::printf("%.4f\n", *r);
    return 0;
}

// SHORTEST comes first so that the list of files can have any length from one up. The tracks keep
// the order of the arguments, with the first file at index 0, and a file that can't be read ends
// the command before any cut is printed.
int cuts(const std::vector<std::string>& args) {
    double shortest = 0;
    if (args.size() < 2 || !number(args[0].c_str(), shortest)) return usage();
    std::vector<std::vector<float>> tracks;
    for (std::size_t i = 1; i < args.size(); ++i) {
        auto track = sound_level_track(args[i]);
        if (!track) return fail(args[i], track.error());
        tracks.push_back(std::move(*track));
    }
    for (const auto& cut : who_talks_when(tracks, shortest)) {
        // The casts make the arguments match %llu whatever the width of the fields.
        std::printf("%llu %llu\n", static_cast<unsigned long long>(cut.index),
                    static_cast<unsigned long long>(cut.camera));
    }
    return 0;
}

int raise(const std::vector<std::string>& args) {
    if (args.size() != 1) return usage();
    char* end = nullptr;
    errno = 0;
    // Base 0 lets the prefix choose: "0x10" is 16, "010" is 8 and "10" is 10.
    const unsigned long id = std::strtoul(args[0].c_str(), &end, 0);
    // The id is cast to 32 bits below, so anything larger is refused; 0x100000001 would otherwise
    // become window 1. The minus sign needs its own check because strtoul accepts it and wraps the
    // value round to a positive one.
    if (end == args[0].c_str() || *end != '\0' || errno == ERANGE || id > 0xffffffffUL ||
        args[0][0] == '-') {
        std::fprintf(stderr, "not a window id: %s\n", args[0].c_str());
        return 1;
    }
    // Nothing comes back from the call, so exit 0 says only that the raise was asked for.
    raise_x11_window(NativeWindow{NativeWindow::Kind::x11, static_cast<std::uint32_t>(id)});
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    // Held until standard output has been checked, so a failed write turns a command's 0 into 1.
    int code = 1;
    if (command == "loudness")
        code = loudness(args);
    else if (command == "beats")
        code = beats(args);
    else if (command == "align")
        code = align(args);
    else if (command == "cuts")
        code = cuts(args);
    else if (command == "raise")
        code = raise(args);
    else
        return usage();
    // A full disk or a closed pipe must not pass for a printed answer.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("could not write the answer\n", stderr);
        return 1;
    }
    return code;
}
