// Hearing six minutes of espeak-ng speech with the tiny generated speech model: one part at
// a time on 6 threads against 2 parts x 3 threads and 3 parts x 2 threads, and one part at a
// time on the whole budget beside them; then the same three without the voice detection that
// runs on the whole sound before any part is heard (-nv), and that detection alone. The
// arrangements take turns in every round (at least 5 rounds, the order turning each round),
// so a change in the machine's load falls on all of them; the medians and ratios are printed
// with the load average of each round, and the words every part gave (text and times) must be
// the same in every arrangement, and a fingerprint of them is printed to compare builds by.
// Beside each median, how many processors the run kept busy on average. Then how long a run
// takes to end once asked to stop.
// The hand-set model decodes a fixed number of tokens per window as a real one would; the
// random one can wander through hundreds of short windows and fallbacks per part.
//   captions_bench [rounds]   BREVEL_BENCH_MINUTES: the length of the speech;
//                             BREVEL_BENCH_LAYERS=8: a model with that many encoder blocks,
//                             to see the ratios once hearing outweighs the voice detection;
//                             BREVEL_BENCH_ONLY=3x2-nv: only that arrangement, to profile it
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../captions/tests/spoken_sound.h"
#include "../captions/tests/tiny_models.h"
#include "tavelin/captions/transcribe.h"
#include "tavelin/captions/voice_detection.h"
#include "tavelin/captions/worker_counts.h"

namespace cap = tavelin::captions;
namespace test = tavelin::test;

namespace {

constexpr double kPartSeconds = 30.0;
constexpr unsigned kSharedThreads = 6;

struct Fixture {
    test::TempDir dir;
    std::string model;
    std::vector<float> sound;
    double seconds = 0.0;
    Fixture(double minutes, int layers) {
        const auto bytes = test::tiny_whisper_model(test::TinyWhisper::parrot, false, 2, layers);
        model = test::write_model(dir / "tiny.bin", bytes).string();
        const std::string sentence =
            "The quick brown fox jumps over the lazy dog while the band plays on. ";
        std::string text;
        for (int i = 0; i < 16; ++i) text += sentence;
        const auto spoken = test::spoken_sound(text);
        if (spoken.empty()) return;
        const auto length = static_cast<size_t>(minutes * 60.0 * 16000);
        const std::vector<float> pause(16000, 0.0f);
        while (sound.size() < length) {
            sound.insert(sound.end(), spoken.begin(), spoken.end());
            sound.insert(sound.end(), pause.begin(), pause.end());
        }
        sound.resize(length);
        seconds = minutes * 60.0;
    }
};

struct Arrangement {
    unsigned workers;
    unsigned threads;
    bool voice = true;  // off: every part is heard whole, without the voice detection first
    std::string counts() const { return std::to_string(workers) + "x" + std::to_string(threads); }
    std::string name() const { return counts() + (voice ? "" : "-nv"); }
};

// Each part's words as the part gave them, before the run's cleaning joins them.
using PartWords = std::map<std::uint64_t, std::vector<cap::HeardWord>>;

struct Heard {
    double wall = 0.0, user = 0.0, system = 0.0;
    size_t parts = 0;
    PartWords words;
    std::string error;
};

double seconds_of(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

Heard hear(const Fixture& f, const Arrangement& a) {
    const std::string counts = a.counts();
    setenv("BREVEL_CAPTION_WORKERS", counts.c_str(), 1);
    if (!a.voice) setenv("BREVEL_CAPTION_NO_VAD", "1", 1);
    Heard out;
    rusage r0{}, r1{};
    getrusage(RUSAGE_SELF, &r0);
    const auto t0 = std::chrono::steady_clock::now();
    auto heard = cap::transcribe(f.model, f.sound, "en", kPartSeconds, false, {},
                                 [&](const cap::TranscribeProgress& p) {
                                     if (p.part) out.words[p.part->start] = p.words;
                                     out.parts = p.total;
                                     return true;
                                 });
    out.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    getrusage(RUSAGE_SELF, &r1);
    unsetenv("BREVEL_CAPTION_WORKERS");
    unsetenv("BREVEL_CAPTION_NO_VAD");
    out.user = seconds_of(r1.ru_utime) - seconds_of(r0.ru_utime);
    out.system = seconds_of(r1.ru_stime) - seconds_of(r0.ru_stime);
    if (!heard) out.error = heard.error().message;
    return out;
}

bool same_words(const PartWords& a, const PartWords& b) {
    if (a.size() != b.size()) return false;
    for (const auto& [start, words] : a) {
        auto it = b.find(start);
        if (it == b.end() || it->second.size() != words.size()) return false;
        for (size_t i = 0; i < words.size(); ++i) {
            const auto &x = words[i], &y = it->second[i];
            if (x.text != y.text || x.start != y.start || x.end != y.end) return false;
        }
    }
    return true;
}

// A fingerprint of every part's words and their exact times, to compare builds by.
std::uint64_t words_digest(const PartWords& words) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<const unsigned char*>(data)[i];
            h *= 1099511628211ull;
        }
    };
    for (const auto& [start, list] : words) {
        mix(&start, sizeof start);
        for (const auto& w : list) {
            mix(w.text.data(), w.text.size());
            mix(&w.start, sizeof w.start);
            mix(&w.end, sizeof w.end);
        }
    }
    return h;
}

size_t word_count(const PartWords& words) {
    size_t n = 0;
    for (const auto& [start, list] : words) n += list.size();
    return n;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

std::string load_average() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3) return "?";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

// From the progress callback's "stop" to the run's return.
double stop_latency(const Fixture& f) {
    std::chrono::steady_clock::time_point asked;
    auto heard = cap::transcribe(f.model, f.sound, "en", kPartSeconds, false, {},
                                 [&](const cap::TranscribeProgress&) {
                                     asked = std::chrono::steady_clock::now();
                                     return false;
                                 });
    (void)heard;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
}

}  // namespace

int main(int argc, char** argv) {
    // The speech library's OpenMP threads busy-wait by default, which on a shared machine
    // costs far more than the work; measure with passive waiting unless told otherwise
    // (OMP_WAIT_POLICY=active to see the other side).
    if (std::getenv("OMP_WAIT_POLICY") == nullptr) {
        setenv("OMP_WAIT_POLICY", "passive", 1);
        execv("/proc/self/exe", argv);
    }
    const int rounds = std::max(5, argc > 1 ? std::atoi(argv[1]) : 5);
    double minutes = 6.0;
    if (const char* m = std::getenv("BREVEL_BENCH_MINUTES")) minutes = std::max(1.0, std::atof(m));
    int layers = 1;
    if (const char* l = std::getenv("BREVEL_BENCH_LAYERS"))
        layers = std::clamp(std::atoi(l), 1, 32);

    const unsigned cores = cap::available_cores();
    const unsigned budget = std::max(2u, cores > 2 ? cores - 2 : 1u);
    std::printf("OpenMP wait policy: %s; %u processors, budget %u\n",
                std::getenv("OMP_WAIT_POLICY"), cores, budget);
    std::printf("speech model: %d encoder block%s\n", layers, layers == 1 ? "" : "s");
    Fixture f(minutes, layers);
    if (f.sound.empty()) {
        std::printf("espeak-ng or ffmpeg is missing\n");
        return 1;
    }

    const Arrangement one{1, kSharedThreads}, two{2, kSharedThreads / 2},
        three{3, kSharedThreads / 3}, whole{1, budget};
    std::vector<Arrangement> arrangements = {one, two, three, whole};
    // The same without the voice detection, which runs on the whole sound before any part
    // is heard: what the parts alone gain side by side.
    for (auto a : {one, two, three}) {
        a.voice = false;
        arrangements.push_back(a);
    }
    // One arrangement only, to profile it (its name as printed, e.g. "3x2-nv").
    if (const char* only = std::getenv("BREVEL_BENCH_ONLY")) {
        std::erase_if(arrangements, [&](const Arrangement& a) { return a.name() != only; });
        for (int round = 0; round < rounds; ++round) {
            if (arrangements.empty()) break;
            Heard h = hear(f, arrangements.front());
            std::printf(
                "%s %.2f s, user %.2f s, system %.2f s, load %s, %zu words, digest %016llx\n", only,
                h.wall, h.user, h.system, load_average().c_str(), word_count(h.words),
                static_cast<unsigned long long>(words_digest(h.words)));
        }
        return 0;
    }
    std::map<std::string, std::vector<double>> wall, user, system;
    std::map<bool, PartWords> reference;
    std::vector<double> voice;
    bool same = true;
    size_t parts = 0;

    std::printf(
        "%.0f s of speech in parts of %.0f s, %d rounds; -nv: without the voice "
        "detection\n",
        f.seconds, kPartSeconds, rounds);
    for (int round = 0; round < rounds; ++round) {
        std::printf("round %d, load %s:", round + 1, load_average().c_str());
        for (size_t k = 0; k < arrangements.size(); ++k) {
            const auto& a = arrangements[(k + static_cast<size_t>(round)) % arrangements.size()];
            Heard h = hear(f, a);
            if (!h.error.empty()) {
                std::printf("\n%s failed: %s\n", a.name().c_str(), h.error.c_str());
                return 1;
            }
            wall[a.name()].push_back(h.wall);
            user[a.name()].push_back(h.user);
            system[a.name()].push_back(h.system);
            auto& ref = reference[a.voice];
            if (ref.empty()) {
                ref = h.words;
                if (a.voice) parts = h.parts;
            } else if (!same_words(ref, h.words)) {
                same = false;
                std::printf(" [%s heard other words]", a.name().c_str());
            }
            std::printf("  %s %.2f s", a.name().c_str(), h.wall);
            std::fflush(stdout);
        }
        const auto v0 = std::chrono::steady_clock::now();
        auto spans = cap::detect_voice_spans(f.sound);
        voice.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - v0).count());
        std::printf("  voice %.2f s%s\n", voice.back(), spans ? "" : " (failed)");
    }
    std::printf("load at the end %s\n\n", load_average().c_str());

    std::printf("%u parts, %zu words; the same words in every arrangement: %s\n", unsigned(parts),
                word_count(reference[true]), same ? "yes" : "NO");
    std::printf("words digest %016llx, without the voice detection %016llx\n",
                static_cast<unsigned long long>(words_digest(reference[true])),
                static_cast<unsigned long long>(words_digest(reference[false])));
    // Busy: processors kept at work on average, of the arrangement's workers x threads.
    std::printf("medians        wall s  real-time factor  user s  system s  busy\n");
    for (const auto& a : arrangements) {
        const auto n = a.name();
        std::printf("%-12s %8.3f  %16.4f  %6.2f  %8.2f  %4.1f of %u\n", n.c_str(), median(wall[n]),
                    median(wall[n]) / f.seconds, median(user[n]), median(system[n]),
                    (median(user[n]) + median(system[n])) / median(wall[n]), a.workers * a.threads);
    }
    std::printf("voice alone  %8.3f  %16.4f\n", median(voice), median(voice) / f.seconds);
    auto ratio = [&](const Arrangement& a, const Arrangement& b) {
        return median(wall[a.name()]) / median(wall[b.name()]);
    };
    for (bool v : {true, false}) {
        Arrangement a = one, b = two, c = three;
        a.voice = b.voice = c.voice = v;
        const double r2 = ratio(a, b), r3 = ratio(a, c);
        std::printf("%s: one part at a time (%s) / %s = %.2f, / %s = %.2f; best %.2f\n",
                    v ? "listening" : "parts alone, without the voice detection", a.name().c_str(),
                    b.name().c_str(), r2, c.name().c_str(), r3, std::max(r2, r3));
    }
    std::printf("one part at a time on the whole budget (%s) / best parallel = %.2f\n",
                whole.name().c_str(), std::max(ratio(whole, two), ratio(whole, three)));
    const auto def = cap::caption_worker_counts();
    std::printf("this machine's own counts: %ux%d\n", def.workers, def.threads);

    std::vector<double> stops;
    for (int i = 0; i < 3; ++i) stops.push_back(stop_latency(f));
    std::printf("from the callback's stop to the run's return, median of 3: %.1f ms\n",
                median(stops) * 1000.0);
    return same ? 0 : 1;
}
