// A command-line door into the picture code for tests and reviewers; built with the tests,
// never installed.
//   mediatool effect '<ClipEffect JSON>' in.png out.png [--tau T]
// renders the effect as a project stores it on the picture, writes the result and prints the
// FNV-1a digest of its BGRA bytes. The analysis commands print JSON:
//   mediatool steady video START END STRENGTH      corrections and zoom
//   mediatool faces video START END STEP           face tracks
//   mediatool follow video X Y W H [START END]     the tracked box per sampled frame
//   mediatool person picture                       whether a model ran, and the mean coverage
//   mediatool key picture --guess                  the key guessed from the border
//   mediatool key '<ChromaKey JSON>' in.png out.png
//   mediatool scopes picture                       the six scope lists
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tavelin/core/json/record.h"
#include "tavelin/core/records/chroma_key.h"
#include "tavelin/core/records/clip_effect.h"
#include "tavelin/media/effect.h"
#include "tavelin/media/faces.h"
#include "tavelin/media/mask.h"
#include "tavelin/media/scopes.h"
#include "tavelin/media/segment.h"
#include "tavelin/media/stabilize.h"
#include "tavelin/media/track.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/png.h"

namespace {

using namespace tavelin;

// Returns 2 where fail() returns 1, so a script can tell a command line of the wrong shape from a
// command that failed. The text goes to standard error, which keeps standard output for results
// alone.
int usage() {
    std::fprintf(stderr,
                 "usage: mediatool effect '<ClipEffect JSON>' in.png out.png [--tau T]\n"
                 "       mediatool steady|faces video START END STRENGTH|STEP\n"
                 "       mediatool follow video X Y W H [START END]\n"
                 "       mediatool person|scopes picture\n"
                 "       mediatool key picture --guess | key '<ChromaKey JSON>' in.png out.png\n");
    return 2;
}

// Returns the exit status as well as printing, so a command can end with "return fail(...)" and
// main passes the 1 on.
int fail(const std::string& what) {
    std::fprintf(stderr, "mediatool: %s\n", what.c_str());
    return 1;
}

// argc counts the program and the command word: 5 is JSON, input and output, and 7 adds "--tau"
// with its value. Six is refused, since the flag would have no number.
int effect_command(int argc, char** argv) {
    if (argc != 5 && argc != 7) return usage();
    double tau = 0.0;
    if (argc == 7) {
        if (std::string_view(argv[5]) != "--tau") return usage();
        char* end = nullptr;
        tau = std::strtod(argv[6], &end);
        // strtod leaves end at the start when it reads no number, and at the first character it
        // can't use otherwise. The first test refuses "abc" or an empty argument, the second
        // refuses "1.5s".
        if (end == argv[6] || *end != '\0') return fail("--tau takes a number of seconds");
    }
    auto effect = core::json::from_text<core::ClipEffect>(argv[2]);
    if (!effect) return fail("effect: " + effect.error().message);
    // The box is the largest picture a frame may be; pictures are never enlarged to fit it.
    auto reader = media::VideoReader::open(argv[3], 16384, 16384);
    if (!reader) return fail(std::string(argv[3]) + ": " + media::av_error_text(reader.error()));
    // A still picture goes through the video reader too, so the picture is the frame at time 0.
    auto frame = reader->frame_at(0.0);
    if (!frame) return fail(std::string(argv[3]) + ": " + media::av_error_text(frame.error()));
    // Changes the frame in place; the file and the digest below are both taken from these same
    // bytes.
    media::apply_clip_effect(*effect, *frame, tau);
    if (!test::write_png(argv[4], frame->data.data(), frame->width, frame->height)) {
        return fail(std::string("cannot write ") + argv[4]);
    }
    // Reached only once the PNG has been written, so a digest on standard output also means the
    // output file was made. The width of 16 keeps leading zeros, so digests compare as plain text.
    std::printf("%016" PRIx64 "\n", test::fnv1a(frame->data.data(), frame->data.size()));
    return 0;
}

}  // namespace

// Accepts the text only if strtod uses all of it, so "2" passes while "2x" and "" fail. out is
// written even on failure and must not be used then.
bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

// Reads argv[from] up to argv[from + count - 1] without knowing argc, so callers check argc first,
// in the same condition. It stops at the first bad argument, leaving the later entries at 0.
bool numbers(char** argv, int from, int count, std::vector<double>& out) {
    out.resize(std::size_t(count));
    for (int i = 0; i < count; ++i)
        if (!number(argv[from + i], out[std::size_t(i)])) return false;
    return true;
}

// Fills error only when it returns nullopt; the caller passes that text to fail().
std::optional<media::BgraFrame> read_picture(const char* path, std::string& error) {
    auto reader = media::VideoReader::open(path, 16384, 16384);
    if (!reader) {
        error = std::string(path) + ": " + media::av_error_text(reader.error());
        return std::nullopt;
    }
    auto frame = reader->frame_at(0.0);
    if (!frame) {
        error = std::string(path) + ": " + media::av_error_text(frame.error());
        return std::nullopt;
    }
    // *frame names a value inside the reader's result, so without the move the whole picture would
    // be copied into the optional.
    return std::move(*frame);
}

// Prints one member of a JSON object with its trailing comma. The final member must pass last as
// true, or the object ends in a comma and is no longer valid JSON.
void print_list(const char* name, const std::vector<float>& v, bool last = false) {
    std::printf("\"%s\":[", name);
    // Index 0 picks the format without a comma: the values 1 and 0.5 print as 1,0.5 and an empty
    // list prints nothing between the brackets.
    for (std::size_t i = 0; i < v.size(); ++i) std::printf(i ? ",%.6g" : "%.6g", double(v[i]));
    std::printf(last ? "]" : "],");
}

// The six arguments are the program, the command, the video and three numbers, so n holds START,
// END and STRENGTH in that order.
int steady_command(int argc, char** argv) {
    std::vector<double> n;
    if (argc != 6 || !numbers(argv, 3, 3, n)) return usage();
    auto path = media::steady_clip(argv[2], n[0], n[1], n[2]);
    if (!path) return fail(std::string(argv[2]) + ": " + media::av_error_text(path.error()));
    std::printf("{\"zoom\":%.9g,\"corrections\":[", path->zoom);
    for (std::size_t i = 0; i < path->corrections.size(); ++i) {
        const auto& c = path->corrections[i];
        std::printf("%s{\"time\":%.9g,\"x\":%.9g,\"y\":%.9g,\"turn\":%.9g}", i ? "," : "", c.time,
                    c.offset_x, c.offset_y, c.turn);
    }
    std::printf("]}\n");
    return 0;
}

int faces_command(int argc, char** argv) {
    std::vector<double> n;
    if (argc != 6 || !numbers(argv, 3, 3, n)) return usage();
    auto found = media::find_faces(argv[2], n[0], n[1], n[2]);
    if (!found) return fail(std::string(argv[2]) + ": " + found.error().message);
    // The casts make the counters match %llu whatever integer type they have.
    std::printf("{\"searched\":%llu,\"withoutFace\":%llu,\"tracks\":[",
                (unsigned long long)found->frames_searched,
                (unsigned long long)found->frames_without_face);
    // Tracks print as an array of arrays, each level placing its own commas: tracks of two boxes
    // and one box give [[{...},{...}],[{...}]].
    for (std::size_t t = 0; t < found->tracks.size(); ++t) {
        std::printf(t ? ",[" : "[");
        for (std::size_t i = 0; i < found->tracks[t].size(); ++i) {
            const auto& b = found->tracks[t][i];
            std::printf("%s{\"time\":%.9g,\"cx\":%.9g,\"cy\":%.9g,\"size\":%.9g}", i ? "," : "",
                        b.time, b.cx, b.cy, b.size);
        }
        std::printf("]");
    }
    std::printf("]}\n");
    return 0;
}

// argc - 3 is how many numbers follow the video: 4 for the box alone, 6 with START and END. Eight
// arguments are refused, as START would come without END.
int follow_command(int argc, char** argv) {
    std::vector<double> n;
    if ((argc != 7 && argc != 9) || !numbers(argv, 3, argc - 3, n)) return usage();
    const double start = argc == 9 ? n[4] : 0.0;
    // Without a given range the end is a number far beyond the length of ordinary clips, so
    // sampling runs on to the end of the video.
    const double end = argc == 9 ? n[5] : 1e9;
    auto frames = media::sample_steady_frames(argv[2], 320, start, end);
    if (!frames) return fail(std::string(argv[2]) + ": " + media::av_error_text(frames.error()));
    std::vector<media::GreyImage> greys;
    // Only the images move out. The frames stay alive because their times are read again when
    // printing, and both lists keep the same order, so index i means the same sample in each.
    for (auto& f : *frames) greys.push_back(std::move(f.image));
    const auto boxes = media::track_point(greys, 0, {n[0], n[1], n[2], n[3]});
    std::printf("[");
    for (std::size_t i = 0; i < boxes.size(); ++i)
        std::printf("%s{\"time\":%.9g,\"x\":%.9g,\"y\":%.9g,\"scale\":%.9g,\"found\":%s}",
                    i ? "," : "", (*frames)[i].time, boxes[i].x, boxes[i].y, boxes[i].scale,
                    boxes[i].found ? "true" : "false");
    std::printf("]\n");
    return 0;
}

// With no model the output is model false and coverage 1. An empty coverage also leaves the mean
// at 1, but reports model true.
int person_command(int argc, char** argv) {
    if (argc != 3) return usage();
    std::string error;
    auto frame = read_picture(argv[2], error);
    if (!frame) return fail(error);
    const auto cov = media::person_coverage(*frame);
    double mean = 1.0;
    if (cov && !cov->empty()) {
        double sum = 0;
        for (auto b : *cov) sum += b;
        // Divides by the count, then by 255 to bring bytes into 0 to 1: the bytes 255 and 0 sum to
        // 255, average 127.5 and print as 0.5.
        mean = sum / double(cov->size()) / 255.0;
    }
    std::printf("{\"model\":%s,\"coverage\":%.6g}\n", cov ? "true" : "false", mean);
    return 0;
}

// Two forms share the command. When guessing, argv[2] is the picture; when applying a key, argv[2]
// is the JSON and the picture moves to argv[3].
int key_command(int argc, char** argv) {
    std::string error;
    if (argc == 4 && std::string_view(argv[3]) == "--guess") {
        auto frame = read_picture(argv[2], error);
        if (!frame) return fail(error);
        const auto key = media::guess_key_color(*frame);
        // Finding no key is an answer, not a failure: it prints null and exits 0, so callers must
        // read the output and not just the status.
        if (!key) {
            std::printf("null\n");
            return 0;
        }
        std::printf("%s\n", core::json::to_text(*key, core::json::Layout::Compact).c_str());
        return 0;
    }
    if (argc != 5) return usage();
    auto key = core::json::from_text<core::ChromaKey>(argv[2]);
    if (!key) return fail("the key is not a chroma key: " + key.error().message);
    auto frame = read_picture(argv[3], error);
    if (!frame) return fail(error);
    media::chroma_key(*frame, *key);
    if (!test::write_png(argv[4], frame->data.data(), frame->width, frame->height))
        return fail(std::string("cannot write ") + argv[4]);
    std::printf("%016" PRIx64 "\n", test::fnv1a(frame->data.data(), frame->data.size()));
    return 0;
}

int scopes_command(int argc, char** argv) {
    if (argc != 3) return usage();
    std::string error;
    auto frame = read_picture(argv[2], error);
    if (!frame) return fail(error);
    const auto s = media::video_scopes(*frame);
    std::printf("{");
    print_list("waveform", s.waveform);
    print_list("vectorscope", s.vectorscope);
    print_list("red", s.red);
    print_list("green", s.green);
    print_list("blue", s.blue);
    print_list("luma", s.luma, true);
    std::printf("}\n");
    return 0;
}

int main(int argc, char** argv) {
    if (argc >= 2) {
        // The argc test must come first, because argv[1] is null when no command is given and a
        // string_view can't be built from null. An unknown command falls through to usage() and
        // exits 2.
        const std::string_view cmd = argv[1];
        if (cmd == "effect") return effect_command(argc, argv);
        if (cmd == "steady") return steady_command(argc, argv);
        if (cmd == "faces") return faces_command(argc, argv);
        if (cmd == "follow") return follow_command(argc, argv);
        if (cmd == "person") return person_command(argc, argv);
        if (cmd == "key") return key_command(argc, argv);
        if (cmd == "scopes") return scopes_command(argc, argv);
    }
    return usage();
}
