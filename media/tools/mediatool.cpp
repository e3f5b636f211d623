// A command-line door into the picture code for tests and reviewers; built with the tests,
// never installed.
//   mediatool effect '<ClipEffect JSON>' in.png out.png [--tau T]
// renders the effect as a project stores it on the picture, writes the result and prints the
// FNV-1a digest of its BGRA bytes.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tavelin/core/json/record.h"
#include "tavelin/core/records/clip_effect.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/png.h"

namespace {

using namespace tavelin;

int usage() {
    std::fprintf(stderr, "usage: mediatool effect '<ClipEffect JSON>' in.png out.png [--tau T]\n");
    return 2;
}

int fail(const std::string& what) {
    std::fprintf(stderr, "mediatool: %s\n", what.c_str());
    return 1;
}

int effect_command(int argc, char** argv) {
    if (argc != 5 && argc != 7) return usage();
    double tau = 0.0;
    if (argc == 7) {
        if (std::string_view(argv[5]) != "--tau") return usage();
        char* end = nullptr;
        tau = std::strtod(argv[6], &end);
        if (end == argv[6] || *end != '\0') return fail("--tau takes a number of seconds");
    }
    auto effect = core::json::from_text<core::ClipEffect>(argv[2]);
    if (!effect) return fail("effect: " + effect.error().message);
    // The box is the largest picture a frame may be; pictures are never enlarged to fit it.
    auto reader = media::VideoReader::open(argv[3], 16384, 16384);
    if (!reader) return fail(std::string(argv[3]) + ": " + media::av_error_text(reader.error()));
    auto frame = reader->frame_at(0.0);
    if (!frame) return fail(std::string(argv[3]) + ": " + media::av_error_text(frame.error()));
    media::apply_clip_effect(*effect, *frame, tau);
    if (!test::write_png(argv[4], frame->data.data(), frame->width, frame->height)) {
        return fail(std::string("cannot write ") + argv[4]);
    }
    std::printf("%016" PRIx64 "\n", test::fnv1a(frame->data.data(), frame->data.size()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "effect") return effect_command(argc, argv);
    return usage();
}
