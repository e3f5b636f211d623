// The speech reads and the listening range of the editor from the command line:
//   range DURATION SOURCEIN,DURATION,SPEED...   "FROM TO" or "none"
//   read FILE RATE FROM TO                      "COUNT RMS"
//   read-file FILE RATE SECONDS                 "COUNT RMS"
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "brevel/captions.h"

namespace {

using tavelin::app::read_speech_file;
using tavelin::app::read_speech_range;
using tavelin::app::speech_source_range;

// The isfinite check turns away "inf" and "nan", and also "1e999", which strtod returns as
// infinity, so errno isn't needed.
bool number(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

int usage() {
    std::cerr << "usage: tavelin_speech_probe range DURATION SOURCEIN,DURATION,SPEED...\n"
                 "       tavelin_speech_probe read FILE RATE FROM TO\n"
                 "       tavelin_speech_probe read-file FILE RATE SECONDS\n";
    return 1;
}

// Prints the count and the root mean square: samples 0.6 and 0.8 sum to 1.0 when squared, so the
// line is "2 0.707107". Squares are added as doubles to keep precision over long reads.
int print_samples(const tavelin::core::Result<std::vector<float>>& samples) {
    if (!samples) {
        std::cerr << samples.error().message << "\n";
        return 1;
    }
    double sum = 0.0;
    for (float v : *samples) sum += static_cast<double>(v) * v;
    // No samples give 0 rather than a division of zero by zero.
    const double rms =
        samples->empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples->size()));
    std::printf("%zu %.6f\n", samples->size(), rms);
    return 0;
}

// Builds a project in memory with the single asset "a" and a clip for each argument, then asks for
// the range they use. Without any clip arguments the question is still asked.
int range(int argc, char** argv) {
    double duration = 0.0;
    if (argc < 3 || !number(argv[2], duration)) return usage();
    tavelin::core::Project p;
    tavelin::core::Asset a;
    a.id = "a";
    a.duration = duration;
    p.assets.emplace(a.id, a);
    for (int i = 3; i < argc; ++i) {
        std::stringstream in(argv[i]);
        std::string part;
        std::vector<double> v;
        // "2,4,1.5" gives three parts. An empty part, as in "2,,1", is no number and ends in the
        // usage text.
        while (std::getline(in, part, ',')) {
            double x = 0.0;
            if (!number(part, x)) return usage();
            v.push_back(x);
        }
        if (v.size() != 3) return usage();
        tavelin::core::MediaClip c;
        // The argument's index keeps the ids apart, from "c3" on; emplace would drop a clip whose
        // id was already there.
        c.id = "c" + std::to_string(i);
        c.asset_id = "a";
        c.source_in = v[0];
        c.duration = v[1];
        c.speed = v[2];
        p.clips.emplace(c.id, tavelin::core::Clip(c));
    }
    if (auto r = speech_source_range(p, "a", duration))
        std::printf("%.3f %.3f\n", r->first, r->second);
    else
        std::printf("none\n");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string what = argv[1];
    if (what == "range") return range(argc, argv);
    double rate = 0.0, a = 0.0, b = 0.0;
    // The count is tested before any argument is read. The rate must be at least 1 before the
    // cast, which cuts off the fraction: 16000.9 becomes 16000. Arguments that fit neither command
    // fall through to the usage text.
    if (what == "read" && argc == 6 && number(argv[3], rate) && rate >= 1 && number(argv[4], a) &&
        number(argv[5], b))
        return print_samples(read_speech_range(argv[2], static_cast<std::uint32_t>(rate), a, b));
    if (what == "read-file" && argc == 5 && number(argv[3], rate) && rate >= 1 &&
        number(argv[4], a))
        return print_samples(read_speech_file(argv[2], static_cast<std::uint32_t>(rate), a));
    return usage();
}
