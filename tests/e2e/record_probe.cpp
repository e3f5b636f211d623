// A command-line face on the recorders, for end-to-end tests and for trying them by hand.
// Results go to standard output, a line each; errors to standard error with exit code 1.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tavelin/core/records/cursor_track.h"
#include "tavelin/media/capture/camera.h"
#include "tavelin/media/capture/computer_sound.h"
#include "tavelin/media/capture/recording_handle.h"
#include "tavelin/media/capture/sound_take.h"
#include "tavelin/media/capture/voice_recorder.h"
#include "tavelin/media/record/cursor_recorder.h"
#include "tavelin/media/record/keep_on_top.h"
#include "tavelin/media/record/stop_shortcut.h"

using namespace tavelin;
using namespace tavelin::media;
using Clock = std::chrono::steady_clock;

namespace {

int usage() {
    std::fputs(
        "usage: tavelin_record_probe screen OUT SECONDS [pointer]\n"
        "       tavelin_record_probe cameras [DEVFOLDER]\n"
        "       tavelin_record_probe camera PATH OUT SECONDS\n"
        "       tavelin_record_probe preview PATH SECONDS OUT.ppm [circle|rounded|off ZOOM]\n"
        "       tavelin_record_probe mic OUT SECONDS\n"
        "       tavelin_record_probe system OUT SECONDS\n"
        "       tavelin_record_probe cursor SECONDS\n"
        "       tavelin_record_probe stop-key SECONDS\n"
        "       tavelin_record_probe keep-on-top TITLE\n"
        "       tavelin_record_probe reason\n",
        stderr);
    return 1;
}

int fail(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    return 1;
}

// Flushes after each line, because standard output to a pipe is normally buffered in blocks. A
// waiting test would otherwise not see "started" or "ready" until the probe ended.
void line(const std::string& text) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// Accepts a text that is a number as a whole, from 0 up to but not including 3600. "12x" fails
// because parsing stops at the x, an empty text because nothing is parsed, and "nan" because both
// comparisons are false. errno is cleared first since strtod sets it only on a range error. out is
// written even when the answer is false.
bool seconds_of(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0' && errno != ERANGE && out >= 0 && out < 3600;
}

// Counts from the steady clock's own epoch, so the figure compares only with other readings of
// that clock and is no time of day.
long long ns(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// Waits the seconds, or less when the recording ends by itself first.
void record_for(const RecordingHandle& h, double seconds) {
    // The end is fixed once, so the 10 ms sleeps don't add up to a longer take. With 0 seconds the
    // loop body never runs.
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end && !h.is_finished())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int finish_recording(RecordingHandle& h) {
    // Asked before finish(), so that it tells whether the recording had already ended by itself
    // during the wait.
    line(std::string("finished ") + (h.is_finished() ? "true" : "false"));
    auto take = h.finish();
    if (!take) return fail(take.error().message);
    line("path " + take->path.string());
    if (take->warning) line("warning " + *take->warning);
    return 0;
}

int screen(const std::vector<std::string>& a) {
    double seconds = 0;
    if (a.size() < 2 || a.size() > 3 || !seconds_of(a[1], seconds)) return usage();
    if (a.size() == 3 && a[2] != "pointer") return usage();
    // A third argument can only be "pointer" here, so the count alone decides the flag.
    auto h = start_screen_recorder(a[0], a.size() == 3);
    if (!h) return fail(h.error().message);
    line("started " + std::to_string(ns((*h)->started_at())));
    record_for(**h, seconds);
    return finish_recording(**h);
}

// Looks the path up for its listed name. A path not in the list isn't refused: it gets the name
// "Camera" and goes on to the recorder or the preview, whose own error is then the one reported.
CameraDevice device_of(const std::string& path) {
    for (const auto& c : list_cameras())
        if (c.path == path) return c;
    return {path, "Camera"};
}

int cameras(const std::vector<std::string>& a) {
    if (a.size() > 1) return usage();
    for (const auto& c : a.empty() ? list_cameras() : list_cameras(a[0]))
        line(c.path + "\t" + c.name);
    return 0;
}

int camera(const std::vector<std::string>& a) {
    double seconds = 0;
    if (a.size() != 3 || !seconds_of(a[2], seconds)) return usage();
    auto h = start_camera_recorder(device_of(a[0]), a[1]);
    if (!h) return fail(h.error().message);
    line("started " + std::to_string(ns((*h)->started_at())));
    record_for(**h, seconds);
    return finish_recording(**h);
}

// Runs the camera preview on a thread of its own for the given time, then writes the last image
// left in the slot as a PPM file, with the bubble outline drawn on it.
int preview(const std::vector<std::string>& a) {
    double seconds = 0;
    // Shape and zoom come as a pair, so four arguments are refused.
    if ((a.size() != 3 && a.size() != 5) || !seconds_of(a[1], seconds)) return usage();
    auto shape = core::Bubble::Shape::Off;
    double zoom = 1.0;
    if (a.size() == 5) {
        if (a[3] == "circle")
            shape = core::Bubble::Shape::Circle;
        else if (a[3] == "rounded")
            shape = core::Bubble::Shape::Rounded;
        else if (a[3] != "off")
            return usage();
        // The zoom goes through the check for seconds, so it has the same limits: "1.5" passes and
        // "-1" gives the usage text.
        if (!seconds_of(a[4], zoom)) return usage();
    }
    auto slot = std::make_shared<PreviewSlot>();
    std::atomic<bool> stop{false};
    auto [tx, rx] = core::make_channel<StartReport>();
    // The thread uses stop, slot and a by reference, so they must outlive it: nothing may return
    // between here and the join. The lambda is mutable because it moves its own tx on into the
    // preview.
    std::thread loop([&, tx = std::move(tx)]() mutable {
        run_camera_preview(device_of(a[0]), stop, std::move(tx), slot);
    });
    // Waits for the start report first, so the seconds count from a running preview and not from
    // the opening of the camera.
    auto report = rx.recv();
    if (report && report->started)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // Done after a failed start too, and before any return, since destroying a thread that is
    // still joinable ends the program.
    stop = true;
    loop.join();
    if (!report || !report->started) return fail(report ? report->message : "no report");
    std::optional<PreviewImage> image;
    {
        std::lock_guard lock(slot->mu);
        if (slot->error) return fail(*slot->error);
        // Copied out, so the outline is drawn on this function's own image and the lock isn't held
        // while the file is written.
        image = slot->image;
    }
    if (!image) return fail("no preview came");
    draw_bubble_outline(*image, shape, zoom);
    std::ofstream out(a[2], std::ios::binary);
    out << "P6\n" << image->width << " " << image->height << "\n255\n";
    // P6 wants red, green, blue, while a pixel here is four bytes with blue first. Bytes 10 20 30
    // 255 are written as 30 20 10, and the fourth is dropped. The pixels are taken as one run
    // without padding between rows.
    for (std::size_t i = 0; i < image->pixels.size(); i += 4)
        out << image->pixels[i + 2] << image->pixels[i + 1] << image->pixels[i];
    // A stream stays failed once it has failed, so a file that couldn't be opened is also caught
    // here.
    if (!out) return fail("could not write " + a[2]);
    line("seq " + std::to_string(image->seq));
    return 0;
}

std::string flag(bool b) {
    return b ? "true" : "false";
}

// Shared ending of mic and system. Whether a first sound was heard is passed in, because the take
// is already finished by now and the recorder may be gone.
int finish_sound(const core::Result<SoundTake>& take, bool first_sound) {
    if (!take) return fail(take.error().message);
    line("path " + take->path.string());
    line("first-sound " + flag(first_sound));
    line("seconds " + std::to_string(take->seconds));
    if (take->warning) line("warning " + *take->warning);
    return 0;
}

int mic(const std::vector<std::string>& a) {
    double seconds = 0;
    if (a.size() != 2 || !seconds_of(a[1], seconds)) return usage();
    auto r = start_voice_recorder(a[0]);
    if (!r) return fail(r.error().message);
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    // The time is checked before each half-second sleep, so the last round may run past the end:
    // 1.2 seconds give three lines and take about 1.5, and 0 seconds give none.
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        line("level " + std::to_string(recorder_input_level(**r)) + " silence " +
             flag(heard_only_silence(**r)));
    }
    line("peak " + std::to_string(recorder_peak_level(**r)));
    const bool first = first_sound_at(**r).has_value();
    return finish_sound(finish_recording_session(**r), first);
}

int system_sound(const std::vector<std::string>& a) {
    double seconds = 0;
    if (a.size() != 2 || !seconds_of(a[1], seconds)) return usage();
    auto r = record_computer_sound(a[0]);
    if (!r) return fail(r.error().message);
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        line("heard " + flag(heard_sound(**r)));
    }
    // Must be asked before the next line, which moves the recorder away.
    const bool first = first_sound_at(**r).has_value();
    return finish_sound(finish_computer_sound(std::move(*r)), first);
}

int cursor(const std::vector<std::string>& a) {
    double seconds = 0;
    if (a.size() != 1 || !seconds_of(a[0], seconds)) return usage();
    auto r = start_cursor_recorder(Clock::now());
    line("started");
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    line(core::write_cursor_track_json(stop_cursor_recorder(r)));
    return 0;
}

// Takes any request left from earlier before it starts listening, so that an old one isn't printed
// as a new "stop". The listener is held in a variable until the function returns, and "ready"
// tells the caller that it has started.
int stop_key(const std::vector<std::string>& a) {
    double seconds = 0;
    if (a.size() != 1 || !seconds_of(a[0], seconds)) return usage();
    (void)take_stop_request();
    auto listener = start_stop_shortcut();
    if (!listener) return fail(listener.error().message);
    line("ready");
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        // Looked at every 250 ms, with at most one "stop" printed a round.
        if (take_stop_request()) line("stop");
    }
    return 0;
}

// The outcome is the printed word; a "false" still exits 0.
int keep_on_top(const std::vector<std::string>& a) {
    if (a.size() != 1) return usage();
    line(flag(keep_on_top_rounds(a[0])));
    return 0;
}

int reason(const std::vector<std::string>& a) {
    if (!a.empty()) return usage();
    line(stop_shortcut_unavailable_reason().value_or("none"));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    // The commands hand their code back instead of exiting, so that the check of standard output
    // below runs after each of them.
    int code = 1;
    if (command == "screen")
        code = screen(args);
    else if (command == "cameras")
        code = cameras(args);
    else if (command == "camera")
        code = camera(args);
    else if (command == "preview")
        code = preview(args);
    else if (command == "mic")
        code = mic(args);
    else if (command == "system")
        code = system_sound(args);
    else if (command == "cursor")
        code = cursor(args);
    else if (command == "stop-key")
        code = stop_key(args);
    else if (command == "keep-on-top")
        code = keep_on_top(args);
    else if (command == "reason")
        code = reason(args);
    else
        return usage();
    // Makes a failed write, such as on a full disk, an error even when the command itself went
    // well.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("could not write the answer\n", stderr);
        return 1;
    }
    return code;
}
