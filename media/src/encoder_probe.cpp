#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "tavelin/media/encoder.h"
#include "tavelin/media/export.h"
#include "tavelin/media/probe.h"

namespace tavelin::media {

namespace {

std::mutex g_probe_run;
std::mutex g_cache_mu;
std::vector<std::pair<std::string, bool>> g_cache;
std::atomic<int> g_hevc_state{2};

// A private folder, so no other user's file at a guessable name is ever written or removed.
std::optional<std::filesystem::path> private_folder() {
    std::error_code ec;
    auto base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / "brevel-check-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return std::nullopt;
    return std::filesystem::path(tmpl);
}

ExportJob test_job(const std::filesystem::path& out, std::uint32_t w, std::uint32_t h,
                   double duration) {
    ExportJob job;
    job.settings.output = out;
    job.settings.width = w;
    job.settings.height = h;
    job.settings.rate_num = 30;
    job.settings.rate_den = 1;
    job.settings.duration = duration;
    return job;
}

}  // namespace

bool probe_encoder(const std::string& name) {
    std::lock_guard run(g_probe_run);
    {
        std::lock_guard lock(g_cache_mu);
        for (const auto& [n, works] : g_cache)
            if (n == name) return works;
    }
    const auto t0 = std::chrono::steady_clock::now();
    bool works = false;
    if (auto dir = private_folder()) {
        const auto file =
            *dir / ("brevel-encoder-check-" + std::to_string(getpid()) + "-" + name + ".mp4");
        ExportJob job = test_job(file, 640, 360, 0.5);
        job.settings.video.encoder = name;
        if (run_export(job)) {
            auto info = probe_media_file(file);
            works = info && info->duration > 0.3 && info->width == 640 && info->height == 360;
        }
        std::error_code ec;
        std::filesystem::remove_all(*dir, ec);
    }
    const double secs =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::fprintf(stderr, "video encoder %s: %s (%.2fs to try)\n", name.c_str(),
                 works ? "works" : "does not work here", secs);
    std::lock_guard lock(g_cache_mu);
    g_cache.emplace_back(name, works);
    return works;
}

bool hevc_supported() {
    static std::once_flag once;
    std::call_once(once, [] {
        ffmpeg_init();
        bool any = false;
        for (const auto& name : {"hevc_videotoolbox", "hevc_mf", "hevc_nvenc", "hevc_qsv",
                                 "hevc_amf", "hevc_vaapi", "libx265"})
            any = any || avcodec_find_encoder_by_name(name) != nullptr;
        bool works = false;
        if (any)
            if (auto dir = private_folder()) {
                ExportJob job =
                    test_job(*dir / ("brevel-hevc-check-" + std::to_string(getpid()) + ".mp4"), 320,
                             240, 0.3);
                job.settings.video.codec = VideoCodec::Hevc;
                // A check, not an export: the dialog's encoder line must not name it.
                job.settings.video.quiet = true;
                works = bool(run_export(job));
                std::error_code ec;
                std::filesystem::remove_all(*dir, ec);
            }
        g_hevc_state = works ? 1 : 0;
    });
    return g_hevc_state.load() == 1;
}

int hevc_support_state() {
    return g_hevc_state.load();
}

}  // namespace tavelin::media
