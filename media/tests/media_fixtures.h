/*
 * Builds small media files for tests by running external encoders, and hands back their paths. A
 * test asks fixture() for a name; the first request runs the matching branch, and later requests
 * get the stored path. The name picks both the recipe and, through its extension, the format that
 * ffmpeg writes. Some recipes start from another fixture, so fixture() may call itself. The lock,
 * the folder and the table of finished files are statics of an inline function, so every source
 * file linked into one test program shares them. A failure yields an empty string, which callers
 * have to check.
 */
#pragma once
// Media files made on first use by the ffmpeg command line (and heif-enc), kept in one
// temporary folder for the whole test run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tavelin_test/support.h"

namespace tavelin::media::test {

// Callers pass just the inputs, options and output path. -nostdin keeps ffmpeg from reading the
// test's terminal, and -y lets it overwrite a partial file left by a failed attempt instead of
// refusing or asking.
inline std::vector<std::string> ffmpeg_args(std::initializer_list<std::string> args) {
    std::vector<std::string> argv = {"ffmpeg", "-nostdin", "-y", "-loglevel", "error"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

// Sets the display matrix of an MP4's first track header, as a phone does for portrait video.
inline bool set_track_matrix(const std::string& path, const std::int32_t (&matrix)[9]) {
    // Opening for both reading and writing keeps the existing contents, where writing alone would
    // truncate them. A file that can't be opened gives no bytes, so the search below finds nothing
    // and the result is false.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), {});
    const std::string tag = "tkhd";
    auto it = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
    if (it == bytes.end() || it[4] != 0) return false;  // version 0 header only
    // After the type: version and flags, two times, track id, reserved, duration, 8 reserved,
    // layer, group, volume, reserved.
    const std::size_t at = static_cast<std::size_t>(it - bytes.begin()) + 4 + 40;
    // The nine values are 32-bit big-endian whatever the host's byte order: 0x10000 is stored as
    // 00 01 00 00 and -0x10000 as FF FF 00 00. The cast to unsigned keeps the bit pattern of
    // negative values for the shifts.
    for (int i = 0; i < 9; ++i) {
        const auto v = static_cast<std::uint32_t>(matrix[i]);
        for (int b = 0; b < 4; ++b) bytes[at + i * 4 + b] = static_cast<char>(v >> (24 - 8 * b));
    }
    // The iterators above read straight from the stream's buffer and so set no end-of-file flag on
    // the stream, which is why this seek still works. The length is unchanged, so the rewrite
    // covers the old contents exactly and no box moves.
    f.seekp(0);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bool(f);
}

// The path of a named fixture, made on first use; empty when it could not be made.
inline std::string fixture(const std::string& name) {
    // Recursive because photo.heic and song.mp3 call fixture() again on the same thread while the
    // lock is held; a plain mutex would deadlock there.
    static std::recursive_mutex lock;
    static tavelin::test::TempDir dir;
    static std::map<std::string, std::string> made;
    // Held while the encoder runs, so two threads that ask for the same name can't both write the
    // file.
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (auto it = made.find(name); it != made.end()) return it->second;
    const std::string out = (dir / name).string();
    const std::string src = "testsrc2=size=64x48:rate=1";
    // Each frame's number in its colour: red = n mod 256, green = n / 256, blue 77.
    const std::string index_src =
        "nullsrc=s=64x48:r=30:d=10,format=gbrp,geq=r='mod(N,256)':g='trunc(N/256)':b=77";
    // Stays false for a name that no branch knows, so a misspelt name ends in the failure message
    // below.
    bool ok = false;
    auto run = [&](const std::vector<std::string>& argv) {
        return tavelin::test::run_quiet(argv) == 0;
    };
    if (name == "phone.mp4") {
        // Stored as 1920x1080 but shown as 1080x1920. The matrix sends a point (x, y) to (-y, x),
        // a quarter turn clockwise, with 0x10000 as 1.0 in 16.16 fixed point and 0x40000000 as 1.0
        // in the last column's 2.30. The header is patched only after ffmpeg has succeeded.
        ok = run(ffmpeg_args({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=30", "-frames:v",
                              "3", "-c:v", "libx264", "-preset", "ultrafast", out})) &&
             set_track_matrix(out, {0, 0x10000, 0, -0x10000, 0, 0, 0, 0, 0x40000000});
    } else if (name == "clip.mp4") {
        // -f applies to the next input alone, so it is given again for the sound. Both sources
        // last 2 s, which makes 50 pictures.
        ok = run(ffmpeg_args({"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=2", "-f",
                              "lavfi", "-i", "sine=frequency=440:duration=2", "-c:v", "libx264",
                              "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
                              "-shortest", out}));
    } else if (name == "still.png" || name == "still.jpg" || name == "still.webp" ||
               name == "still.tiff" || name == "still.gif" || name == "still.qoi" ||
               name == "still.exr") {
        // The test source has no end of its own, so the frame limit is what stops ffmpeg. The
        // output's extension selects the picture encoder.
        ok = run(ffmpeg_args({"-f", "lavfi", "-i", src, "-frames:v", "1", out}));
    } else if (name == "photo.heic") {
        // The nested call makes the PNG if no test has asked for it yet; an empty path means that
        // failed, and the encoder is then not started.
        const std::string png = fixture("still.png");
        ok = !png.empty() && run({"heif-enc", "-q", "90", png, "-o", out});
    } else if (name == "song.mp3") {
        const std::string png = fixture("still.png");
        // Input 0 is the tone and input 1 the picture. The attached_pic mark makes the picture the
        // song's cover rather than an ordinary video track.
        ok = !png.empty() &&
             run(ffmpeg_args({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-i", png,
                              "-map", "0", "-map", "1", "-c:a", "libmp3lame", "-c:v", "png",
                              "-disposition:v", "attached_pic", "-id3v2_version", "3", out}));
    } else if (name == "tone.wav") {
        ok = run(ffmpeg_args({"-f", "lavfi", "-i", "sine=frequency=440:duration=1", out}));
    } else if (name == "one-frame.nut") {
        // A single frame in NUT has no average frame rate (0/0).
        ok = run(ffmpeg_args(
            {"-f", "lavfi", "-i", "testsrc2=size=160x90:rate=24", "-frames:v", "1", out}));
    } else if (name == "words.srt") {
        // The temporary stream is closed at the end of this statement, so the text is on disk
        // before the path is returned.
        std::ofstream(out) << "1\n00:00:00,000 --> 00:00:01,000\nhello\n";
        ok = true;
    } else if (name == "noise.bin") {
        std::ofstream f(out, std::ios::binary);
        // The bytes follow a fixed formula, so each run gets the same file: i = 1 gives 7919 >> 3
        // = 989, stored as 221. The largest product, 4095 * 7919, still fits an int.
        for (int i = 0; i < 4096; ++i) f.put(static_cast<char>((i * 7919) >> 3));
        ok = true;
    } else if (name == "index.mp4" || name == "index-long-gop.mp4" || name == "index-gop6.mp4") {
        // Lossless RGB H.264, so every frame's colour decodes exactly.
        const std::string gop = name == "index.mp4" ? "12" : name == "index-gop6.mp4" ? "6" : "300";
        // The source has 300 frames, so a keyframe limit of 300 is never reached after the first
        // frame, while 12 and 6 force regular keyframes. Red repeats after 256 frames and green
        // tells the rounds apart: frame 299 is red 43, green 1.
        ok = run(ffmpeg_args({"-f", "lavfi", "-i", index_src, "-c:v", "libx264rgb", "-qp", "0",
                              "-preset", "ultrafast", "-g", gop, "-bf", "2", out}));
    } else if (name == "index-bframes.mp4" || name == "index-bframes-gop24.mp4") {
        // Lossless coding has no B-frames; at qp 1 these flat pictures still decode exactly,
        // and a pyramid of three B-frames leaves frames that nothing refers to.
        const std::string gop = name == "index-bframes.mp4" ? "300" : "24";
        // The ultrafast preset turns B-frames off, so -bf has to ask for them, and -b_strategy 0
        // uses the full run of three instead of letting the encoder choose.
        ok = run(ffmpeg_args({"-f", "lavfi", "-i", index_src, "-c:v", "libx264rgb", "-qp", "1",
                              "-preset", "ultrafast", "-bf", "3", "-b_strategy", "0", "-g", gop,
                              "-x264-params", "b-pyramid=normal", out}));
    } else if (name == "index-ntsc.mp4") {
        // At 30000/1001 frames a second, 4 s hold about 120 frames, so green stays 0 and red alone
        // is the frame number.
        ok = run(ffmpeg_args({"-f", "lavfi", "-i",
                              "nullsrc=s=64x48:r=30000/"
                              "1001:d=4,format=gbrp,geq=r='mod(N,256)':g='trunc(N/256)':b=77",
                              "-c:v", "libx264rgb", "-qp", "0", "-preset", "ultrafast", "-g", "15",
                              out}));
    } else if (name == "raw.h264") {
        // A bare H.264 stream has no container around it, hence no stored timestamps and no index
        // to seek by.
        ok = run(ffmpeg_args({"-f", "lavfi", "-i", "testsrc2=size=64x48:rate=25:duration=1", "-c:v",
                              "libx264", "-preset", "ultrafast", "-f", "h264", out}));
    } else if (name == "uhd.mp4") {
        ok = run(ffmpeg_args({"-f", "lavfi", "-i", "testsrc2=size=3840x2160:rate=30", "-frames:v",
                              "2", "-c:v", "libx264", "-preset", "ultrafast", out}));
    } else if (name == "pq.mkv" || name == "hlg.mkv") {
        const std::string trc = name == "pq.mkv" ? "smpte2084" : "arib-std-b67";
        // The colour description is given twice: here for x265 to write into the video stream, and
        // through the -color options for ffmpeg's own stream settings.
        const std::string params = "colorprim=bt2020:transfer=" + trc + ":colormatrix=bt2020nc";
        ok = run(ffmpeg_args({"-f", "lavfi", "-i", "testsrc2=size=128x72:rate=30", "-frames:v", "2",
                              "-pix_fmt", "yuv420p10le", "-c:v", "libx265", "-x265-params",
                              params + ":log-level=error", "-color_primaries", "bt2020",
                              "-color_trc", trc, "-colorspace", "bt2020nc", out}));
    } else if (name == "sdr10.mkv") {
        // Same size, depth and codec as the pq and hlg files but with no colour description, so
        // the colour tags are what sets them apart.
        ok = run(ffmpeg_args({"-f", "lavfi", "-i", "testsrc2=size=128x72:rate=30", "-frames:v", "2",
                              "-pix_fmt", "yuv420p10le", "-c:v", "libx265", "-x265-params",
                              "log-level=error", out}));
    } else if (name == "astronaut.mp4" || name == "camera.mp4" || name == "coffee.mp4") {
        // A 2 s still clip of one of scikit-image's sample pictures.
        const std::string png = "/usr/lib/python3/dist-packages/skimage/data/" +
                                name.substr(0, name.size() - 4) + ".png";
        // Without the picture the fixture fails before ffmpeg is started. The scale rounds each
        // side down to an even number, say 451 to 450, because yuv420p with libx264 needs even
        // sides.
        ok = std::filesystem::exists(png) &&
             run(ffmpeg_args({"-loop", "1", "-i", png, "-t", "2", "-r", "10", "-c:v", "libx264",
                              "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-vf",
                              "scale=trunc(iw/2)*2:trunc(ih/2)*2", out}));
    } else if (name == "shaken.mp4") {
        // 10 s of a photo seen through a 1080p window that shakes by a known path.
        const std::string png = "/usr/lib/python3/dist-packages/skimage/data/astronaut.png";
        // The picture is 192 wider and 108 taller than the window. Around the middle offset (96,
        // 54) the window swings by 40 and 30, so x stays within 56 to 136 and y within 24 to 84,
        // and it never reaches an edge.
        ok = std::filesystem::exists(png) &&
             run(ffmpeg_args({"-loop", "1", "-framerate", "30", "-i", png, "-t", "10", "-vf",
                              "scale=2112:1188,crop=1920:1080:96+40*sin(2*PI*1.3*t):"
                              "54+30*sin(2*PI*0.9*t+1)",
                              "-c:v", "libx264", "-preset", "ultrafast", "-crf", "18", "-pix_fmt",
                              "yuv420p", out}));
    } else if (name == "alpha.mov") {
        // Columns 0 to 31 are opaque and 32 to 63 fully transparent; the colours are passed
        // through unchanged. The pixel format needs its alpha plane for this to survive.
        ok = run(ffmpeg_args({"-f", "lavfi", "-i",
                              "testsrc2=size=64x48:rate=30,format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b="
                              "'b(X,Y)':a='if(lt(X,32),255,0)'",
                              "-frames:v", "2", "-c:v", "prores_ks", "-profile:v", "4444",
                              "-pix_fmt", "yuva444p10le", out}));
    }
    // A failure is not remembered, so the next request for the name tries again.
    if (!ok) {
        std::fprintf(stderr, "could not make the fixture %s\n", name.c_str());
        return {};
    }
    made[name] = out;
    return out;
}

}  // namespace tavelin::media::test
