/*
 * Runs the helper process's side of listening: it reads a JSON request from the file named in the
 * environment, loads the raw samples that request points to, and passes them to `transcribe`.
 * Results leave as JSON lines on stdout, a progress line per callback and then one closing "done"
 * or "error" line. Failures before the request is understood are told by the exit code alone;
 * later ones are told by an error line.
 */
#include "tavelin/captions/worker_main.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"

namespace tavelin::captions {

namespace {

// Keeps negative and fractional bounds away from the unsigned reads in `read_worker_request`.
bool is_span_bound(const core::Json& v) {
    return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
}

std::mutex stdout_mutex;

// Progress comes from the transcription's own threads: one line at a time, each flushed at
// once because the editor reads them while the worker runs.
void write_line(const std::string& line) {
    std::lock_guard lock(stdout_mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

// Model and sound are required, and without them there is no request. An optional field that is
// absent or of the wrong type keeps the default of `WorkerRequest`; a part length that is a number
// but unusable refuses the whole request.
std::optional<WorkerRequest> read_worker_request(std::string_view text) {
    auto parsed = core::json::parse(text);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const core::Json& j = *parsed;
    auto model = j.find("model");
    auto sound = j.find("sound");
    if (model == j.end() || !model->is_string() || sound == j.end() || !sound->is_string())
        return std::nullopt;
    WorkerRequest r;
    r.model = model->get<std::string>();
    r.sound = sound->get<std::string>();
    if (auto it = j.find("language"); it != j.end() && it->is_string())
        r.language = it->get<std::string>();
    if (auto it = j.find("partSeconds"); it != j.end() && it->is_number()) {
        r.part_seconds = it->get<double>();
        // No part could be cut from the sound: the request can't be heard at all.
        if (!std::isfinite(r.part_seconds) || !(r.part_seconds > 0.0)) return std::nullopt;
    }
    if (auto it = j.find("ownLanguage"); it != j.end() && it->is_boolean())
        r.own_language = it->get<bool>();
    if (auto it = j.find("skip"); it != j.end() && it->is_array()) {
        for (const auto& item : *it) {
            // A malformed pair is passed over on its own, so the other skips still count.
            if (!item.is_array() || item.size() != 2 || !is_span_bound(item[0]) ||
                !is_span_bound(item[1]))
                continue;
            r.skip.push_back({item[0].get<std::uint64_t>(), item[1].get<std::uint64_t>()});
        }
    }
    return r;
}

// The keys and the order inside the arrays must match `read_progress_line`, which reads this line
// in the parent process. An unknown part or language is written as null, and each word goes out as
// [text, start, end].
std::string progress_event_line(const TranscribeProgress& p) {
    core::json::TextWriter w(core::json::Layout::Compact);
    w.begin_object();
    w.key("progress");
    w.begin_object();
    w.key("done");
    w.u64(p.done);
    w.key("total");
    w.u64(p.total);
    w.key("secondsDone");
    w.f64(p.seconds_done);
    w.key("secondsTotal");
    w.f64(p.seconds_total);
    w.key("part");
    if (p.part) {
        w.begin_array();
        w.u64(p.part->start);
        w.u64(p.part->end);
        w.end_array();
    } else {
        w.null();
    }
    w.key("language");
    if (p.language)
        w.string(*p.language);
    else
        w.null();
    w.key("words");
    w.begin_array();
    for (const auto& word : p.words) {
        w.begin_array();
        w.string(word.text);
        w.f64(word.start);
        w.f64(word.end);
        w.end_array();
    }
    w.end_array();
    w.end_object();
    w.end_object();
    return w.take();
}

std::string done_event_line() {
    return "{\"done\":true}";
}

std::string error_event_line(std::string_view message) {
    core::json::TextWriter w(core::json::Layout::Compact);
    w.begin_object();
    w.key("error");
    w.string(message);
    w.end_object();
    return w.take();
}

// Reads little-endian 32-bit floats whatever the byte order of the machine: the bytes 00 00 80 3F
// give 0x3F800000, which is 1.0. Bytes left over at the end are dropped, so 10 bytes give 2
// samples.
std::vector<float> floats_from_bytes(std::string_view bytes) {
    std::vector<float> out(bytes.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + i * 4);
        std::uint32_t u = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 |
                          std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
        // Copying the bits avoids reading an integer through a float pointer, which the language
        // doesn't allow.
        std::memcpy(&out[i], &u, 4);
    }
    return out;
}

int captions_worker_main() {
    const char* request_path = std::getenv("BREVEL_CAPTIONS_REQUEST");
    if (!request_path) return kWorkerBadRequest;
    std::ifstream in(request_path, std::ios::binary);
    if (!in) return kWorkerBadRequest;
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return kWorkerBadRequest;
    auto request = read_worker_request(text.str());
    if (!request) return kWorkerBadRequest;

    std::string sound_bytes;
    {
        // Cleared first so that an old error isn't reported as the reason. Streams needn't set
        // errno, hence EIO when it is still zero.
        errno = 0;
        std::ifstream sound(request->sound, std::ios::binary);
        std::stringstream bytes;
        // An empty file sets the fail bit on `bytes`, not on `sound`, so it isn't taken for a read
        // error and goes on with no samples.
        if (sound) bytes << sound.rdbuf();
        if (!sound || sound.bad()) {
            int err = errno ? errno : EIO;
            write_line(error_event_line(std::string("couldn't read the sound for listening: ") +
                                        std::strerror(err)));
            return 0;
        }
        sound_bytes = bytes.str();
    }
    auto samples = floats_from_bytes(sound_bytes);
    sound_bytes.clear();
    // The callback asks to go on each time; a stop is decided in the parent, which kills this
    // process.
    auto heard = transcribe(request->model, samples, request->language, request->part_seconds,
                            request->own_language, request->skip, [](const TranscribeProgress& p) {
                                write_line(progress_event_line(p));
                                return true;
                            });
    // The parent stops reading at this line. Without it the parent takes the helper to have died
    // and may start it again.
    write_line(heard ? done_event_line() : error_event_line(heard.error().message));
    return 0;
}

}  // namespace tavelin::captions
