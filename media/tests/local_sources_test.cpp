// A project names its media by path, and opening a project must never reach the network: a
// web address, a "concat:" list of them or a local playlist of them reads as a file that
// can't be read, and a loopback server the test runs sees no request.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tavelin/media/audio/audio_decoder.h"
#include "tavelin/media/playlists.h"
#include "tavelin/media/probe.h"
#include "tavelin/media/video_reader.h"
#include "tavelin_test/loopback.h"
#include "tavelin_test/support.h"

extern "C" {
#include <libavutil/error.h>
}

using namespace tavelin::media;
namespace fs = std::filesystem;

namespace {

// One line from a pipe, without its end; false when the pipe closed first.
bool read_line(int fd, std::string& line) {
    // Cleared first, so a caller that reuses the string never sees the line before.
    line.clear();
    char c;
    while (true) {
        // One byte at a time, so that nothing after the line end is taken from the pipe and the
        // next call starts at the next line.
        const ssize_t n = ::read(fd, &c, 1);
        // A signal can interrupt the read without any data being lost, so it is tried again. Zero
        // means the pipe has closed, and a part of a line read so far then counts as no line.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        if (c == '\n') return true;
        line += c;
    }
}

// python3's http.server on a free loopback port, serving one folder. It logs every request
// it answers on its standard error.
class LoopbackServer {
public:
    // Starts the server and waits until it listens. A constructor can't return a failure, so the
    // port stays 0 and the tests check for that before they go on.
    explicit LoopbackServer(const fs::path& root) {
        int out[2], err[2];
        if (::pipe(out) || ::pipe(err)) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::dup2(err[1], 2);
            // The child has the pipes as its standard output and error by now. It drops the other
            // descriptors so that the pipes close when it ends.
            for (int fd : {out[0], out[1], err[0], err[1]}) ::close(fd);
            // -u turns off Python's buffering, without which the start line could wait in a buffer
            // while the parent waits for it. Port 0 lets the system choose a free port, so tests
            // running at once don't collide.
            tavelin::test::exec_child({"python3", "-u", "-m", "http.server", "0", "--bind",
                                       "127.0.0.1", "--directory", root.string()});
        }
        ::close(out[1]);
        ::close(err[1]);
        // The parent has closed its own write ends, so a child that dies early shows up as a
        // closed pipe in read_line and not as an endless wait. The log's read end stays open for
        // log_before.
        log_ = err[0];
        // The line is printed once the socket listens: "Serving HTTP on 127.0.0.1 port N (…".
        std::string line;
        // If the line has another form, sscanf stores nothing and the port stays 0.
        if (pid_ > 0 && read_line(out[0], line))
            std::sscanf(line.c_str(), "Serving HTTP on 127.0.0.1 port %hu", &port_);
        ::close(out[0]);
    }
    ~LoopbackServer() {
        // The child is waited for after the signal, so it doesn't stay behind as a zombie.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (log_ >= 0) ::close(log_);
    }
    // A copy would signal the same process and close the same descriptor a second time.
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }

    // What the server logged before it answered a request of the test's own for `marker`,
    // a file of the folder: everything asked before that has been answered and logged.
    std::vector<std::string> log_before(const std::string& marker) {
        std::vector<std::string> lines;
        const int fd = tavelin::test::connect_loopback(port_, 30);
        // A text in the result makes the caller's comparison with an empty log fail, so a lost
        // server can't pass for a quiet one. The line added at the end does the same.
        if (fd < 0) return {"no connection to the server"};
        // With HTTP/1.0 the server closes the connection after its reply, which ends the loop
        // below.
        const std::string ask = "GET /" + marker + " HTTP/1.0\r\n\r\n";
        (void)::send(fd, ask.data(), ask.size(), MSG_NOSIGNAL);
        char buf[512];
        // The reply itself is of no interest; reading it to its end shows that the request has
        // been dealt with.
        while (::recv(fd, buf, sizeof buf, 0) > 0) {
        }
        ::close(fd);
        std::string line;
        while (read_line(log_, line)) {
            // The space after the name keeps a longer file name with the same beginning from
            // matching. Lines up to here are used up, so a second call would report later requests
            // only.
            if (line.find("GET /" + marker + " ") != std::string::npos) return lines;
            lines.push_back(line);
        }
        lines.push_back("the server's log ended before the marker");
        return lines;
    }

private:
    // The values -1, -1 and 0 stand for a server that never started, and the destructor skips what
    // was never opened.
    pid_t pid_ = -1;
    int log_ = -1;
    std::uint16_t port_ = 0;
};

// One string instead of a vector, so that a failed comparison prints the logged requests line by
// line.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// An HLS playlist of one entry.
void write_playlist(const fs::path& path, const std::string& entry) {
    // The entry can be a web address or a file name, which HLS resolves against the playlist's own
    // folder. The end tag marks the list as complete, so a reader doesn't come back for more
    // segments.
    tavelin::test::write_file(path,
                              "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n"
                              "#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:1.0,\n" +
                                  entry + "\n#EXT-X-ENDLIST\n");
}

// A project of one clip of `src`, as the editor stores it.
[[maybe_unused]] std::string one_clip_project(const std::string& src) {
    // The source goes into the JSON text as it stands, so it must hold no quotes or backslashes.
    // The asset's name is a.mp4 whatever the source is, and the export test looks for that name in
    // the error message.
    return R"({"schemaVersion": 1, "id": "p1", "name": "Remote",
  "createdAt": "2024-01-01T00:00:00.000Z", "updatedAt": "2024-01-01T00:00:00.000Z",
  "settings": {"aspect": "16:9", "fps": 30, "background": "#000000"},
  "assets": {"a1": {"id": "a1", "kind": "video", "name": "a.mp4", "duration": 1.0,
                    "hasAudio": true, "src": ")" +
           src + R"("}},
  "tracks": [{"id": "video00001", "kind": "video", "name": "Video 1", "muted": false,
              "solo": false, "locked": false, "hidden": false}],
  "clips": {"clip000001": {"type": "media", "id": "clip000001", "trackId": "video00001",
    "start": 0.0, "duration": 1.0, "assetId": "a1", "sourceIn": 0.0, "speed": 1.0,
    "volume": 1.0, "fadeIn": 0.0, "fadeOut": 0.0, "audioMuted": false,
    "transform": {"x": 0.5, "y": 0.5, "scale": 1.0, "rotation": 0.0, "opacity": 1.0},
    "crop": {"top": 0.0, "right": 0.0, "bottom": 0.0, "left": 0.0}}}})";
}

// One second of video with sound, made by the ffmpeg command in a temporary folder, as an MP4 and
// as a transport stream. dir has to be declared before the two paths, since members are
// initialised in that order and both are built from it.
struct Served {
    tavelin::test::TempDir dir;
    fs::path clip = dir / "a.mp4";
    fs::path segment = dir / "a.ts";
    bool made = false;
    Served() {
        // ASSERT can't be used in a constructor, so the outcome is kept in made and each test
        // asserts it. The second command repacks the streams of the first file without encoding
        // them again, and runs only if the first succeeded.
        made = tavelin::test::run_quiet({"ffmpeg",
                                         "-nostdin",
                                         "-y",
                                         "-loglevel",
                                         "error",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "testsrc2=size=64x48:rate=10:duration=1",
                                         "-f",
                                         "lavfi",
                                         "-i",
                                         "sine=duration=1",
                                         "-c:v",
                                         "libx264",
                                         "-preset",
                                         "ultrafast",
                                         "-pix_fmt",
                                         "yuv420p",
                                         "-c:a",
                                         "aac",
                                         "-shortest",
                                         clip.string()}) == 0 &&
               tavelin::test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-i",
                                         clip.string(), "-c", "copy", segment.string()}) == 0;
        // The file that log_before asks for, so that its own request is answered like any other.
        tavelin::test::write_file(dir / "marker.txt", "marker");
    }
};

}  // namespace

TEST(LocalSources, WebAddressesReadAsUnreadableAndNothingIsFetched) {
    Served files;
    ASSERT_TRUE(files.made);
    // The folder really holds a.mp4, so a fetch would succeed and open. A failure below therefore
    // comes from the refusal and not from a missing file.
    LoopbackServer server(files.dir.path());
    ASSERT_NE(server.port(), 0) << "the server did not start";
    const fs::path playlist = files.dir / "remote.m3u8";
    write_playlist(playlist, server.url("a.mp4"));

    // The three ways to a web address: named directly, inside a local playlist, and inside a
    // concat list.
    const std::string sources[] = {
        server.url("a.mp4"),
        playlist.string(),
        "concat:" + server.url("a.mp4") + "|" + server.url("a.mp4"),
    };
    // Each of the four ways to open a source is tried, as each has to refuse by itself.
    for (const std::string& src : sources) {
        SCOPED_TRACE(src);
        EXPECT_FALSE(probe_media_file(src));
        EXPECT_FALSE(VideoReader::open(src, 64, 64));
        EXPECT_FALSE(open_audio_decoder(src, 48000));
        EXPECT_FALSE(detect_log_profile(src));
    }
    EXPECT_TRUE(lists_unreadable_media(playlist));
    // Checked last, when all the attempts are over. A request made and then dropped would still
    // leave its line in the log.
    EXPECT_EQ(joined(server.log_before("marker.txt")), "");
}

TEST(LocalSources, LocalFilesAndLocalPlaylistsStillOpen) {
    Served files;
    ASSERT_TRUE(files.made);
    const fs::path playlist = files.dir / "local.m3u8";
    // The entry is a bare file name, found beside the playlist.
    write_playlist(playlist, "a.ts");
    // The counterpart to the test above: the refusal of web addresses must not cost local files or
    // lists of local files.
    for (const fs::path& path : {files.clip, playlist}) {
        SCOPED_TRACE(path);
        const auto info = probe_media_file(path);
        // ASSERT, because the next line reads the result, which exists only on success.
        ASSERT_TRUE(info) << av_error_text(info.error());
        EXPECT_TRUE(info->has_audio);
        EXPECT_TRUE(VideoReader::open(path, 64, 64));
        EXPECT_TRUE(open_audio_decoder(path.string(), 48000));
        EXPECT_FALSE(lists_unreadable_media(path));
    }
    // Only lists are opened to be judged: a file FFmpeg can't make sense of is not one.
    tavelin::test::write_file(files.dir / "b.mp4", "not really a video");
    EXPECT_FALSE(lists_unreadable_media(files.dir / "b.mp4"));
    const fs::path missing_entry = files.dir / "gone.m3u8";
    write_playlist(missing_entry, "gone.ts");
    // A local entry that doesn't exist makes the list unreadable too, so the answer is not about
    // web addresses alone.
    EXPECT_TRUE(lists_unreadable_media(missing_entry));
}

TEST(LocalSources, ACameraNamedAsAFileIsNeverOpened) {
    ffmpeg_init();
    // Without the guard the camera driver would try the device and answer "No such file".
    for (const char* device : {"/dev/video0", "/dev/video97"}) {
        // The error code is what counts: a machine without these devices would fail to open them
        // anyway, so a plain failure would prove nothing. EPERM shows that the name was refused
        // first.
        const auto info = probe_media_file(device);
        ASSERT_FALSE(info) << device;
        EXPECT_EQ(info.error(), AVERROR(EPERM)) << device << ": " << av_error_text(info.error());
    }
}

#ifdef TAVELIN_EXPORT_PROJECT
// Built only when the macro gives the export command to run. It goes through the whole program,
// from the project file to the exit code.
TEST(LocalSources, TheExportCommandRefusesAProjectOfWebAddresses) {
    Served files;
    ASSERT_TRUE(files.made);
    LoopbackServer server(files.dir.path());
    ASSERT_NE(server.port(), 0) << "the server did not start";
    const fs::path playlist = files.dir / "remote.m3u8";
    write_playlist(playlist, server.url("a.mp4"));
    // Both rounds use the same project and output paths. The project is written anew each time,
    // and the output must not exist after either.
    for (const std::string& src : {server.url("a.mp4"), playlist.string()}) {
        SCOPED_TRACE(src);
        const fs::path project = files.dir / "project.json";
        const fs::path out = files.dir / "out.mp4";
        tavelin::test::write_file(project, one_clip_project(src));
        const auto run =
            tavelin::test::run_capture({TAVELIN_EXPORT_PROJECT, project.string(), out.string()});
        EXPECT_EQ(run.code, 1) << run.err;
        // The file is named as the project names its asset, and the message is the one for files
        // that can't be found.
        EXPECT_NE(run.err.find("export failed: These files can't be found, so the video would "
                               "have black or silent parts: a.mp4. Find them first."),
                  std::string::npos)
            << run.err;
        // The refusal has to come before any output is left behind.
        EXPECT_FALSE(fs::exists(out));
    }
    // Covers both runs, since the server lives through the whole test.
    EXPECT_EQ(joined(server.log_before("marker.txt")), "");
}
#endif
