// The export's headline figure: a 54 s cut of a 60 s 1080p30 source exported by us, by the
// ffmpeg command line and by melt, interleaved, medians of the rounds (wall seconds and the
// children's processor seconds), with each output's SSIM against the source cut. Then the cut
// with a look, a title throughout and a blurred fill behind a smaller picture, against plain
// ffmpeg. Our export runs its threads at nice 10 so the editor stays responsive; on a shared
// machine the peers would win on priority alone, so they run at nice 10 too. The processor
// seconds are the steadier figure there. export_bench [ROUNDS], or export_bench --projects DIR to
// write the project files (plain.json, dressed.json, and the caption case's bare.json and
// captioned.json) for timing by hand. Last, the plain cut packed into a compound clip two levels
// deep, against the same cut unpacked; export_bench --compound [ROUNDS] runs that case alone.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "child_timing.h"
#include "sound_bench_support.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/core/project/project.h"
#include "tavelin_test/support.h"

namespace fs = std::filesystem;
using tavelin::bench::cache_path;
using tavelin::bench::make_once;
using tavelin::bench::median;
using tavelin::bench::peer_encoding;
using tavelin::bench::timed;
using tavelin::bench::Timing;

namespace {

// The machine is shared: each round is printed with the load it ran beside.
double load_now() {
    // One sample is asked for, the one-minute average. getloadavg returns how many samples it
    // filled in, so anything but 1 is a failure, and shows as a load of -1.0 in the printed
    // rounds.
    double load[1] = {0.0};
    return getloadavg(load, 1) == 1 ? load[0] : -1.0;
}

// Processor seconds the host has given to others since boot (a virtual machine's "steal"): a
// round's wall time grows by what was taken while it ran, its processor seconds do not.
double stolen_seconds() {
    std::ifstream stat("/proc/stat");
    std::string cpu;
    double field[8] = {};
    // The first line of /proc/stat sums all processors: the label "cpu", then user, nice, system,
    // idle, iowait, irq, softirq and steal. The label is read apart because the rest are numbers.
    stat >> cpu;
    for (double& f : field) stat >> f;
    // Steal is the eighth number, in clock ticks: 250 ticks at 100 a second are 2.5 s. A failed
    // read anywhere leaves the stream false and gives 0.0, so the round counts as having lost
    // nothing.
    return stat ? field[7] / double(sysconf(_SC_CLK_TCK)) : 0.0;
}

// `command -v` is built into the shell, hence the sh. It exits with 0 when the name is found. The
// name becomes part of the shell text, so pass a plain command name.
bool on_path(const std::string& name) {
    return tavelin::test::run_quiet({"sh", "-c", "command -v " + name}) == 0;
}

// Builds the reference inside ffmpeg's filter graph: seconds 0 to 27 and 33 to 60 of the source,
// joined, then compared with the file's picture. These ranges must stay the same as in
// project_json and in the ffmpeg and melt command lines, or the score compares different frames.
double ssim_to_cut(const std::string& file, const std::string& src) {
    const auto r = tavelin::test::run_capture(
        {"ffmpeg", "-nostdin", "-i", file, "-i", src, "-lavfi",
         "[1:v]trim=0:27,setpts=PTS-STARTPTS[a];[1:v]trim=33:60,setpts=PTS-STARTPTS[b];"
         "[a][b]concat=n=2:v=1:a=0[ref];[0:v][ref]ssim",
         "-f", "null", "-"});
    // The ssim filter reports its summary on stderr, as in "All:0.987 (18.9)". The last "All:" is
    // taken, the 4 skips those characters, and atof stops at the space. Without a summary, as when
    // the output can't be opened, the score is 0.0.
    const auto at = r.err.rfind("All:");
    return at == std::string::npos ? 0.0 : std::atof(r.err.c_str() + at + 4);
}

// Writes the cut as project text: two clips of 27 s each from one asset, which leave out the
// source's seconds 27 to 33. The dressed form has the same timing, so its time can be set against
// the plain one's.
std::string project_json(const std::string& src, bool dressed) {
    auto clip = [&](const char* id, double start, double in) {
        std::string c =
            std::string("\"") + id + "\": {\"type\": \"media\", \"id\": \"" + id +
            "\", \"trackId\": \"v1\", \"start\": " + std::to_string(start) +
            ", \"duration\": 27.0, \"assetId\": \"src\", \"sourceIn\": " + std::to_string(in) +
            ", \"speed\": 1.0, \"volume\": 1.0, \"fadeIn\": 0.0, \"fadeOut\": 0.0, "
            "\"audioMuted\": false, \"transform\": {\"x\": 0.5, \"y\": 0.5, "
            "\"scale\": " +
            (dressed ? "0.85" : "1") +
            ", \"rotation\": 0.0, \"opacity\": 1.0}, \"crop\": {\"top\": 0.0, "
            "\"right\": 0.0, \"bottom\": 0.0, \"left\": 0.0}";
        // The object is still open here, so the extra keys can follow the crop; the closing brace
        // comes with the return. A plain clip has neither key.
        if (dressed)
            c += ", \"look\": {\"filter\": \"cinematic\", \"strength\": 1}, \"blurFill\": true";
        return c + "}";
    };
    // Clip b starts at 27.0, where a ends, but reads the source from 33.0. packed_json finds the
    // clips by these two ids.
    std::string clips = clip("a", 0.0, 0.0) + ", " + clip("b", 27.0, 33.0);
    // The title lasts 54.0 s, the length of both clips together. Its track t1 is declared in the
    // plain project too, where it stays empty.
    if (dressed)
        clips +=
            ", \"t\": {\"type\": \"text\", \"id\": \"t\", \"trackId\": \"t1\", \"start\": 0.0, "
            "\"duration\": 54.0, \"text\": \"Our headline\", \"style\": {\"size\": 0.089}, "
            "\"transform\": {\"x\": 0.5, \"y\": 0.8, \"scale\": 1, \"rotation\": 0.0, "
            "\"opacity\": 1.0}}";
    return "{\"schemaVersion\": 1, \"id\": \"bench\", \"name\": \"bench\", \"createdAt\": "
           "\"2026-01-01T00:00:00.000Z\", \"updatedAt\": \"2026-01-01T00:00:00.000Z\", "
           "\"settings\": {\"aspect\": \"16:9\", \"fps\": 30, \"background\": \"#000000\", "
           "\"magnetic\": true}, \"assets\": {\"src\": {\"id\": \"src\", \"kind\": \"video\", "
           "\"name\": \"src.mp4\", \"duration\": 60.0, \"width\": 1920, \"height\": 1080, "
           "\"hasAudio\": true, \"src\": \"" +
           src +
           "\"}}, \"tracks\": [{\"id\": \"t1\", \"kind\": \"text\", \"name\": \"Text\", \"muted\": "
           "false, \"solo\": false, \"locked\": false, \"hidden\": false}, {\"id\": \"v1\", "
           "\"kind\": \"video\", \"name\": \"Video 1\", \"muted\": false, \"solo\": false, "
           "\"locked\": false, \"hidden\": false}], \"clips\": {" +
           clips + "}, \"markers\": [], \"transcripts\": {}, \"coverTime\": 0.0}";
}

// 30 s of the source in a 9:16 frame, with a caption clip every 2 s or without any.
std::string captions_json(const std::string& src, bool captions) {
    std::string clips =
        "\"a\": {\"type\": \"media\", \"id\": \"a\", \"trackId\": \"v1\", \"start\": 0.0, "
        "\"duration\": 30.0, \"assetId\": \"src\", \"sourceIn\": 0.0, \"speed\": 1.0, "
        "\"volume\": 1.0, \"fadeIn\": 0.0, \"fadeOut\": 0.0, \"audioMuted\": false, "
        "\"transform\": {\"x\": 0.5, \"y\": 0.5, \"scale\": 1, \"rotation\": 0.0, "
        "\"opacity\": 1.0}, \"crop\": {\"top\": 0.0, \"right\": 0.0, \"bottom\": 0.0, "
        "\"left\": 0.0}}";
    // The flag is part of the loop's condition, so without captions the body never runs. With
    // them, 15 clips of 2 s cover the 30 s without a gap: the last starts at 28 s and ends at 30
    // s.
    for (int i = 0; captions && i < 15; ++i) {
        const std::string id = "c" + std::to_string(i);
        // The word times are the same in each clip and end at 1.9, inside its 2.0 s, while only
        // the clip's own start moves along.
        clips += ", \"" + id + "\": {\"type\": \"caption\", \"id\": \"" + id +
                 "\", \"trackId\": \"t1\", \"start\": " + std::to_string(2.0 * i) +
                 ", \"duration\": 2.0, \"preset\": \"\", \"highlightColor\": \"#ffe000\", "
                 "\"style\": {\"highlight\": \"#ffe000\"}, \"transform\": {\"x\": 0.5, "
                 "\"y\": 0.8, \"scale\": 1, \"rotation\": 0.0, \"opacity\": 1.0}, \"words\": ["
                 "{\"text\": \"these\", \"start\": 0.0, \"end\": 0.4}, "
                 "{\"text\": \"words\", \"start\": 0.5, \"end\": 0.9}, "
                 "{\"text\": \"are\", \"start\": 1.0, \"end\": 1.4}, "
                 "{\"text\": \"spoken\", \"start\": 1.5, \"end\": 1.9}]}";
    }
    return "{\"schemaVersion\": 1, \"id\": \"bench\", \"name\": \"bench\", \"createdAt\": "
           "\"2026-01-01T00:00:00.000Z\", \"updatedAt\": \"2026-01-01T00:00:00.000Z\", "
           "\"settings\": {\"aspect\": \"9:16\", \"fps\": 30, \"background\": \"#000000\"}, "
           "\"assets\": {\"src\": {\"id\": \"src\", \"kind\": \"video\", \"name\": \"src.mp4\", "
           "\"duration\": 60.0, \"width\": 1920, \"height\": 1080, \"hasAudio\": true, "
           "\"src\": \"" +
           src +
           "\"}}, \"tracks\": [{\"id\": \"t1\", \"kind\": \"text\", \"name\": \"Text\", "
           "\"muted\": false, \"solo\": false, \"locked\": false, \"hidden\": false}, "
           "{\"id\": \"v1\", \"kind\": \"video\", \"name\": \"Video 1\", \"muted\": false, "
           "\"solo\": false, \"locked\": false, \"hidden\": false}], \"clips\": {" +
           clips + "}, \"markers\": [], \"transcripts\": {}, \"coverTime\": 0.0}";
}

// The plain cut packed into a compound clip, and that into another: two levels to flatten.
std::string packed_json(const std::string& plain) {
    auto project = tavelin::core::parse_project_json(plain);
    // Each failure here and below gives back the plain text. The compound row then times the
    // unpacked cut, and its ratio comes out near 1 without having measured any packing.
    if (!project) return plain;
    auto first = tavelin::core::make_compound_clip(*project, {"a", "b"});
    if (!first) return plain;
    // The first call's result is the id of the new clip. Packing that one clip again puts a
    // compound inside a compound, with a and b at the bottom. Both calls work on the same project,
    // which is then written out.
    auto second = tavelin::core::make_compound_clip(*project, {*first});
    if (!second) return plain;
    return tavelin::core::project_to_json(*project);
}

}  // namespace

int main(int argc, char** argv) {
    // The directory is a must for this mode, hence more than two arguments.
    const bool projects_only = argc > 2 && std::string(argv[1]) == "--projects";
    // --compound [ROUNDS]: the compound case alone, ours unpacked against ours packed.
    const bool compound_only = argc > 1 && std::string(argv[1]) == "--compound";
    // The number of rounds comes after --compound if that is given, else it is the first argument.
    const char* rounds_arg = compound_only ? (argc > 2 ? argv[2] : nullptr)
                                           : (argc > 1 && !projects_only ? argv[1] : nullptr);
    // atoi gives 0 for text that isn't a number, and max lifts that to 1: every median and ratio
    // below needs at least one round.
    const int rounds = rounds_arg ? std::max(1, std::atoi(rounds_arg)) : 3;
    // export_project is looked for beside this program's own binary, so the bench can be started
    // from any working directory.
    const fs::path self = fs::canonical("/proc/self/exe");
    const std::string ours = (self.parent_path() / "export_project").string();
    // The source is needed in every mode, since the project files name it by path. With -g 60 at
    // 30 frames a second, keyframes are at most 2 s apart, which limits how far back a decoder
    // must go to reach the second clip at 33 s.
    const std::string src = make_once(cache_path("export-src-60s.mp4"),
                                      {"ffmpeg",
                                       "-nostdin",
                                       "-y",
                                       "-loglevel",
                                       "error",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "testsrc2=size=1920x1080:rate=30:duration=60",
                                       "-f",
                                       "lavfi",
                                       "-i",
                                       "sine=frequency=440:sample_rate=48000:duration=60",
                                       "-c:v",
                                       "libx264",
                                       "-preset",
                                       "veryfast",
                                       "-g",
                                       "60",
                                       "-pix_fmt",
                                       "yuv420p",
                                       "-c:a",
                                       "aac",
                                       "-shortest",
                                       cache_path("export-src-60s.mp4")});
    // Leaves before anything is timed. The directory must exist already, as ofstream doesn't
    // create one.
    if (projects_only) {
        std::ofstream(fs::path(argv[2]) / "plain.json") << project_json(src, false);
        std::ofstream(fs::path(argv[2]) / "dressed.json") << project_json(src, true);
        std::ofstream(fs::path(argv[2]) / "bare.json") << captions_json(src, false);
        std::ofstream(fs::path(argv[2]) / "captioned.json") << captions_json(src, true);
        return 0;
    }
    tavelin::test::TempDir dir;
    const std::string plain = (dir / "plain.json").string();
    const std::string dressed = (dir / "dressed.json").string();
    const std::string packed = (dir / "packed.json").string();
    std::ofstream(plain) << project_json(src, false);
    std::ofstream(dressed) << project_json(src, true);
    std::ofstream(packed) << packed_json(project_json(src, false));
    // hardware_concurrency may return 0 when the count is unknown. At least 1 keeps the division
    // by cores below valid.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // Set before the first timed run, so that the programs started from here inherit it.
    setenv("BREVEL_GPU", "0", 1);

    // One program or case to time, with its command line and its results. The four vectors run in
    // parallel: index i in each belongs to round i. run_round adds to all of them together, and
    // print_rounds relies on their equal length.
    struct Peer {
        std::string name;
        std::string out;
        std::vector<std::string> argv;
        std::vector<double> wall, cpu;
        std::vector<double> load{};  // the machine's one-minute load as each round began
        std::vector<double> taken{};  // processors the host took, on average, during each round
    };
    auto run_round = [](Peer& p) {
        // The last round's file goes first, so a run that writes nothing can't be scored on an
        // older output. It also means that SSIM is taken from the final round's file.
        fs::remove(p.out);
        p.load.push_back(load_now());
        // Read right before and right after the timed run, so the difference covers little else.
        const double stolen = stolen_seconds();
        const Timing t = timed(p.argv);
        p.wall.push_back(t.wall);
        p.cpu.push_back(t.cpu);
        // Stolen seconds per second of wall time give an average number of processors: 12 s taken
        // during a 6 s run are 2.0.
        p.taken.push_back(t.wall > 0 ? (stolen_seconds() - stolen) / t.wall : 0.0);
    };
    // The order matters, for the code below goes by index: 0 is ours, 1 is ffmpeg, and 2 is melt,
    // if it is installed.
    std::vector<Peer> peers;
    peers.push_back({"ours", (dir / "ours.mp4").string(), {}, {}, {}});
    // Filled in after the push because the command line needs the entry's own output path.
    peers.back().argv = {ours, plain, peers.back().out};
    peers.push_back({"ffmpeg", (dir / "ffmpeg.mp4").string(), {}, {}, {}});
    peers.back().argv = {"nice",
                         "-n",
                         "10",
                         "ffmpeg",
                         "-nostdin",
                         "-y",
                         "-loglevel",
                         "error",
                         "-i",
                         src,
                         "-filter_complex",
                         "[0:v]trim=0:27,setpts=PTS-STARTPTS[v0];[0:a]atrim=0:27,asetpts=PTS-"
                         "STARTPTS[a0];[0:v]trim=33:60,setpts=PTS-STARTPTS[v1];[0:a]atrim=33:60,"
                         "asetpts=PTS-STARTPTS[a1];[v0][a0][v1][a1]concat=n=2:v=1:a=1[v][a]",
                         "-map",
                         "[v]",
                         "-map",
                         "[a]"};
    // The list so far has inputs, filters and maps but no codec and no output; this call gets both
    // the list and the path to complete it.
    peer_encoding(peers.back().argv, peers.back().out);
    if (on_path("melt")) {
        peers.push_back({"melt", (dir / "melt.mp4").string(), {}, {}, {}});
        // melt counts in frames and includes the out frame: 0 to 809 are 810 frames, 27 s at 30 a
        // second, and 990 to 1799 are seconds 33 to 60. A negative real_time keeps it from
        // dropping frames and sets its number of threads.
        peers.back().argv = {"nice",
                             "-n",
                             "10",
                             "melt",
                             src,
                             "in=0",
                             "out=809",
                             src,
                             "in=990",
                             "out=1799",
                             "-consumer",
                             "avformat:" + peers.back().out,
                             "vcodec=libx264",
                             "preset=fast",
                             "vb=12M",
                             "g=60",
                             "acodec=aac",
                             "ab=192k",
                             "real_time=-" + std::to_string(cores)};
    } else {
        std::printf("melt is not installed: its row is left out\n");
    }
    // These two are our own export of other projects, so they stay out of the peers, whose
    // positions have fixed meanings.
    Peer look{"ours, look + title + blur fill", (dir / "dressed.mp4").string(), {}, {}, {}};
    look.argv = {ours, dressed, look.out};
    Peer compound{"ours, in a compound 2 deep", (dir / "packed.mp4").string(), {}, {}, {}};
    compound.argv = {ours, packed, compound.out};

    // Each round runs every program once before the next begins, so a slow change in the machine's
    // load falls on all of them alike.
    for (int r = 0; r < rounds; ++r)
        for (Peer* p : [&] {
                 std::vector<Peer*> all;
                 // By reference, since the addresses are kept and the results must land in the
                 // peers themselves. Nothing is added to that vector from here on, so the pointers
                 // stay valid.
                 for (auto& q : peers)
                     if (!compound_only || &q == &peers[0]) all.push_back(&q);
                 if (!compound_only) all.push_back(&look);
                 all.push_back(&compound);
                 return all;
             }())
            run_round(*p);

    auto print_rounds = [](const Peer& p) {
        std::printf("%s rounds:", p.name.c_str());
        for (std::size_t i = 0; i < p.wall.size(); ++i)
            std::printf(" %.1f/%.1f@%.1f~%.1f", p.wall[i], p.cpu[i], p.load[i], p.taken[i]);
        std::printf(" (wall/cpu s@load~processors the host took)\n");
    };
    auto row = [&](const Peer& p) {
        // The SSIM is worked out here, after the interleaved rounds, so its decoding doesn't
        // disturb their times. The dressed export is compared with the undressed cut too: its
        // look, title and smaller picture lower the score by design.
        std::printf("%-32s wall %7.2f s  cpu %7.2f s  SSIM %.4f\n", p.name.c_str(), median(p.wall),
                    median(p.cpu), ssim_to_cut(p.out, src));
    };
    std::printf("54 s cut of a 60 s 1080p30 source, medians of %d, %u processors, all at nice 10\n",
                rounds, cores);
    // Has to return before the ratios below: in this mode ffmpeg and melt were never run, and
    // their results are empty.
    if (compound_only) {
        row(peers[0]);
        row(compound);
        std::printf("ours in a compound / ours unpacked = %.2f wall, %.2f cpu (target <= 1.05)\n",
                    median(compound.wall) / median(peers[0].wall),
                    median(compound.cpu) / median(peers[0].cpu));
        for (const Peer* p : {&peers[0], &compound}) print_rounds(*p);
        return 0;
    }
    for (const auto& p : peers) row(p);
    row(look);
    row(compound);
    // Divides a's median by b's, so above 1 means that a took longer: 13 s against 10 s gives
    // 1.30. Targets with >= therefore have a peer on top, and those with <= have our heavier case
    // there.
    auto ratio = [](const char* name, const Peer& a, const Peer& b, const char* target) {
        std::printf("%s = %.2f wall, %.2f cpu (target %s)\n", name, median(a.wall) / median(b.wall),
                    median(a.cpu) / median(b.cpu), target);
    };
    ratio("ffmpeg / ours", peers[1], peers[0], ">= 1.3");
    // A third peer exists only when melt was found.
    if (peers.size() > 2) ratio("melt / ours", peers[2], peers[0], ">= 2.0");
    ratio("ffmpeg plain / ours with look, title and fill", peers[1], look, ">= 1.0");
    // The fastest the peer's work could go with every core busy: its processor seconds spread
    // over all of them.
    const double limit = median(peers[1].cpu) / cores;
    // If ffmpeg used 96 processor seconds on 16 cores, the limit is 6 s; an export of ours that
    // took 7.5 s then scores 0.80.
    std::printf(
        "all-cores limit (ffmpeg's cpu over %u cores) %.2f s; limit / ours = %.2f wall "
        "(target >= 0.85); the host took %.1f processors during ours\n",
        cores, limit, limit / median(peers[0].wall), median(peers[0].taken));
    // The same against only the processors the host left us in each round: what the host took
    // was not there for any program to use.
    std::vector<double> left_ratio;
    for (std::size_t i = 0; i < peers[0].wall.size(); ++i) {
        // Never below one processor, so the division that follows can't meet zero or a negative
        // number.
        const double left = std::max(1.0, double(cores) - peers[0].taken[i]);
        // limit * cores is ffmpeg's processor seconds again, now spread over what was left. With
        // 96 s, 16 cores and 4 taken, that is 96 / 12 = 8 s; a 10 s round of ours scores 0.80,
        // where the plain limit of 6 s would give 0.60.
        left_ratio.push_back(limit * cores / left / peers[0].wall[i]);
    }
    // This is the median of each round's own ratio, because the processors left differ from round
    // to round.
    std::printf("limit on the processors the host left during each round / ours = %.2f wall\n",
                median(left_ratio));
    // Captions drawn by the text engine over a 9:16 export, against the same without them.
    const std::string bare = (dir / "bare.json").string(),
                      captioned = (dir / "captioned.json").string();
    std::ofstream(bare) << captions_json(src, false);
    std::ofstream(captioned) << captions_json(src, true);
    Peer without{"ours, 9:16 without captions", (dir / "bare.mp4").string(), {}, {}, {}};
    without.argv = {ours, bare, without.out};
    Peer with{"ours, 9:16 caption every 2 s", (dir / "captioned.mp4").string(), {}, {}, {}};
    with.argv = {ours, captioned, with.out};
    // Interleaved like the rounds above, but apart from them: this pair is only compared with
    // itself.
    for (int r = 0; r < rounds; ++r)
        for (Peer* p : {&without, &with}) run_round(*p);
    // No SSIM in these rows: the reference in ssim_to_cut is the 54 s cut, while these outputs are
    // 30 s in a 9:16 frame.
    for (const Peer* p : {&without, &with})
        std::printf("%-32s wall %7.2f s  cpu %7.2f s\n", p->name.c_str(), median(p->wall),
                    median(p->cpu));
    ratio("ours with captions / without", with, without, "<= 1.3");
    // Flattening happens once per export, never per frame.
    ratio("ours in a compound / ours unpacked", compound, peers[0], "<= 1.05");
    std::vector<const Peer*> listed;
    for (const Peer& p : peers) listed.push_back(&p);
    listed.push_back(&look);
    listed.push_back(&compound);
    for (const Peer* p : listed) print_rounds(*p);
    // A missed target doesn't change the exit status; the targets are only printed beside the
    // figures.
    return 0;
}
