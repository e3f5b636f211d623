// export_project PROJECT OUT [--height H] [--format mp4|hevc|audio|prores] [--level L]: exports
// a project file as the editor does and prints the wall and processor seconds. Ctrl-C stops
// the export, which then leaves nothing behind. Like the editor, it refuses a project whose
// media files can't be read.
#include <sys/resource.h>
#include <QGuiApplication>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "brevel/export_thread.h"
#include "export_dialog/file_check.h"
#include "tavelin/core/edit/compound.h"
#include "tavelin/media/audio/mix_builder.h"
#include "tavelin/media/picture_memory.h"

using namespace tavelin;

namespace {

std::atomic<bool>* g_stop = nullptr;

void on_interrupt(int) {
    if (g_stop) g_stop->store(true);
}

double cpu_seconds() {
    rusage self{}, kids{};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &kids);
    auto secs = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return secs(self.ru_utime) + secs(self.ru_stime) + secs(kids.ru_utime) + secs(kids.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: export_project PROJECT OUT [--height H] "
                     "[--format mp4|hevc|audio|prores] [--level L]\n");
        return 2;
    }
    std::uint32_t height = 1080;
    std::uint8_t level = 1;
    app::ExportFormat format = app::ExportFormat::Mp4;
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string key = argv[i], value = argv[i + 1];
        if (key == "--height") {
            height = static_cast<std::uint32_t>(std::stoul(value));
        } else if (key == "--level") {
            level = static_cast<std::uint8_t>(std::stoul(value));
        } else if (key == "--format") {
            if (value == "mp4")
                format = app::ExportFormat::Mp4;
            else if (value == "hevc")
                format = app::ExportFormat::Hevc;
            else if (value == "audio")
                format = app::ExportFormat::Audio;
            else if (value == "prores")
                format = app::ExportFormat::ProRes;
            else {
                std::fprintf(stderr, "unknown format %s\n", value.c_str());
                return 2;
            }
        } else {
            std::fprintf(stderr, "unknown option %s\n", key.c_str());
            return 2;
        }
    }
    // The editor's allocator settings, so pictures are timed as the editor's export makes them.
    media::keep_picture_memory();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qt(argc, argv);

    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto project = core::parse_project_json(text.str());
    if (!in || !project) {
        std::fprintf(stderr, "can't read the project %s\n", argv[1]);
        return 1;
    }
    // The export sees compound clips as their contents, as the editor's export does.
    if (core::has_compound_clips(*project)) *project = core::flattened_for_render(*project);
    // The editor refuses to export while a file can't be found; so does this.
    if (auto why =
            app::missing_files_text(app::unopenable_source_files(app::media_files_of(*project)))) {
        std::fprintf(stderr, "export failed: %s\n", why->c_str());
        return 1;
    }
    auto [reply, events] = core::make_channel<app::ExportEvent>();
    app::ExportJob job;
    job.settings = app::build_export_settings(*project, argv[2], height, 0, format, level,
                                              media::build_preview_mix(*project));
    job.reply = std::move(reply);
    auto cancel = job.cancel;
    g_stop = cancel.get();
    std::signal(SIGINT, on_interrupt);

    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = cpu_seconds();
    app::export_thread(std::move(job));
    std::optional<std::string> error;
    while (auto event = events.try_recv())
        if (auto* failed = std::get_if<app::export_event::Failed>(&*event)) error = failed->text;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = cpu_seconds() - c0;
    if (error) {
        std::fprintf(stderr, "export failed: %s\n", error->c_str());
        return 1;
    }
    std::printf("wall %.3f s, cpu %.3f s\n", wall, cpu);
    return 0;
}
