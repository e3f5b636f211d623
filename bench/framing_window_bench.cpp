// The framing jobs started from the editor's window as a person starts them, while the
// automation port is asked for "state" over and over: steadying 60 s of shaky 1080p
// ("steady-medium" in the Animate panel), face following over 5 minutes of 720p in a tall frame
// ("framing-follow" in Fit & Fill) and pinning a sticker to 2 minutes of 1080p ("pin-follow").
// For each: the job's time from the click to the state showing its result, and how long the
// port's answers took meanwhile (median and worst), beside the same answers with nothing
// running. The window, its view and its port are the program's own, in this process on the
// offscreen platform; the files are framing_bench's. Printed, not judged.
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "brevel/brevel.h"
#include "editor_window.h"
#include "framing_files.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/project/project.h"
#include "tavelin_test/loopback.h"
#include "tavelin_test/loopback_http.h"
#include "tavelin_test/support.h"
#include "tools/state.h"
#include "ui/ui.h"

namespace {

using namespace tavelin;
using Clock = std::chrono::steady_clock;
using Ms = std::chrono::duration<double, std::milli>;

// A loopback port nothing listens on, for the editor's automation port.
std::uint16_t free_port() {
    return std::uint16_t(tavelin::test::refused_loopback_port());
}

struct Job {
    const char* name;
    std::string project;  // the project file's text
    std::string clip;     // selected before the click
    app::ContextTool tool;  // the context tool open on it
    const char* button;
};

std::string asset(const char* id, const std::string& src, const char* kind, int w, int h,
                  double duration) {
    return std::string("\"") + id + "\":{\"id\":\"" + id + "\",\"kind\":\"" + kind +
           "\",\"name\":\"" + id + "\",\"duration\":" + std::to_string(duration) +
           ",\"hasAudio\":false,\"src\":\"" + src + "\",\"width\":" + std::to_string(w) +
           ",\"height\":" + std::to_string(h) + "}";
}

std::string clip(const char* id, const char* track, const char* asset_id, double duration,
                 double scale) {
    return std::string("\"") + id + "\":{\"type\":\"media\",\"id\":\"" + id + "\",\"trackId\":\"" +
           track + "\",\"start\":0,\"duration\":" + std::to_string(duration) + ",\"assetId\":\"" +
           asset_id +
           "\",\"sourceIn\":0,\"speed\":1,\"volume\":1,\"fadeIn\":0,\"fadeOut\":0,"
           "\"audioMuted\":false,\"transform\":{\"x\":0.5,\"y\":0.5,\"scale\":" +
           std::to_string(scale) +
           ",\"rotation\":0,\"opacity\":1},\"crop\":{\"top\":0,\"right\":0,\"bottom\":0,"
           "\"left\":0}}";
}

std::string track(const char* id, const char* name) {
    return std::string("{\"id\":\"") + id + "\",\"kind\":\"video\",\"name\":\"" + name +
           "\",\"muted\":false,\"solo\":false,\"locked\":false,\"hidden\":false}";
}

std::string project(const char* aspect, const std::string& assets, const std::string& tracks,
                    const std::string& clips) {
    return std::string(
               "{\"schemaVersion\":1,\"id\":\"framingbench\",\"name\":\"Framing\","
               "\"createdAt\":\"2024-01-01T00:00:00.000Z\","
               "\"updatedAt\":\"2024-01-01T00:00:00.000Z\",\"settings\":{\"aspect\":\"") +
           aspect + "\",\"fps\":30,\"background\":\"#000000\"},\"assets\":{" + assets +
           "},\"tracks\":[" + tracks + "],\"clips\":{" + clips + "}}";
}

std::vector<Job> jobs(const std::string& sticker) {
    const std::string shaky = asset("shaky", bench::shaky_1080p(), "video", 1920, 1080, 120);
    const std::string main = track("main", "Video 1");
    return {
        {"steady 60 s of 1080p", project("16:9", shaky, main, clip("v", "main", "shaky", 60, 1)),
         "v", app::ContextTool::Animate, "steady-medium"},
        {"follow the face over 5 min of 720p",
         project("9:16", asset("talk", bench::talk_720p(), "video", 1280, 720, 300), main,
                 clip("v", "main", "talk", 300, 1)),
         "v", app::ContextTool::Framing, "framing-follow"},
        {"pin a sticker over 2 min of 1080p",
         project(
             "16:9", shaky + "," + asset("sticker", sticker, "image", 32, 32, 5),
             track("upper", "Video 2") + "," + main,
             clip("v", "main", "shaky", 120, 1) + "," + clip("s", "upper", "sticker", 120, 0.2)),
         "s", app::ContextTool::Animate, "pin-follow"},
    };
}

// One connection to the port, asked line by line as the end-to-end walks ask it.
struct Port {
    int fd = -1;
    bool open(std::uint16_t port) {
        for (int i = 0; i < 500 && fd < 0; ++i) {
            fd = test::connect_loopback(port, 60);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return fd >= 0;
    }
    // The state and how long its answer took.
    std::optional<core::Json> state(double& ms) {
        const auto t = Clock::now();
        ::send(fd, "state\n", 6, MSG_NOSIGNAL);
        const std::string line = test::read_lines(fd, 1);
        ms = Ms(Clock::now() - t).count();
        core::Json j = core::Json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return std::nullopt;
        return j;
    }
    ~Port() {
        if (fd >= 0) ::close(fd);
    }
};

struct Answers {
    std::vector<double> ms;
    void print(const char* what) {
        if (ms.empty()) return;
        std::sort(ms.begin(), ms.end());
        std::printf("  %-34s %5zu answers, median %7.2f ms, worst %8.2f ms\n", what, ms.size(),
                    ms[ms.size() / 2], ms.back());
    }
};

std::string text_of(const core::Json& s, const char* key) {
    auto it = s.find(key);
    return it != s.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool is_null(const core::Json& s, const char* key) {
    auto it = s.find(key);
    return it == s.end() || it->is_null();
}

// Between two asks the walk waits a little, as a person's tools poll.
constexpr auto kPause = std::chrono::milliseconds(10);

struct Bench {
    ui::App& app;
    ui::Entity<app::Brevel> view;
    ui::Window* window = nullptr;

    // Runs `fn` on the window's thread and waits for it.
    template <class F>
    auto on_main(F fn) -> decltype(fn()) {
        std::promise<decltype(fn())> done;
        auto f = done.get_future();
        app.post([&] { done.set_value(fn()); });
        return f.get();
    }

    // Presses and releases at the middle of the element, once it is drawn; false when it never
    // shows.
    bool click(const char* id) {
        for (int i = 0; i < 500; ++i) {
            const bool pressed = on_main([&] {
                const auto r = window->element_bounds(id);
                if (!r) return false;
                const QPointF p(r->x + r->w / 2, r->y + r->h / 2);
                QMouseEvent down(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton,
                                 {});
                QCoreApplication::sendEvent(window->qwindow(), &down);
                QMouseEvent up(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, {});
                QCoreApplication::sendEvent(window->qwindow(), &up);
                return true;
            });
            if (pressed) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    bool run(const Job& job, Port& port) {
        auto read = core::parse_project_json(job.project);
        if (!read) {
            std::fprintf(stderr, "%s: the project can't be read\n", job.name);
            return false;
        }
        on_main([&, p = std::move(*read)]() mutable {
            view.update(app, [&](app::Brevel& b, ui::Ctx<app::Brevel>& cx) {
                b.open_project(std::move(p));
                b.select_clip(job.clip);
                b.context_tool = job.tool;
                b.tools->tool_panel_more = true;
                b.status_message.reset();
                cx.notify();
            });
            return 0;
        });
        double ms = 0;
        // The same answers with nothing running, once the opened project is drawn.
        Answers idle;
        for (int i = 0; i < 100; ++i) {
            if (!port.state(ms)) return false;
            idle.ms.push_back(ms);
            std::this_thread::sleep_for(kPause);
        }
        if (!click(job.button)) {
            std::fprintf(stderr, "%s: no \"%s\" in the window\n", job.name, job.button);
            return false;
        }
        const auto t0 = Clock::now();
        Answers busy;
        bool started = false;
        std::string notice;
        for (;;) {
            auto s = port.state(ms);
            if (!s) {
                std::fprintf(stderr, "%s: the port stopped answering\n", job.name);
                return false;
            }
            busy.ms.push_back(ms);
            const bool running = !is_null(*s, "busy");
            started = started || running;
            notice = text_of(*s, "notice");
            // The result is shown when the busy bar has gone and the job's sentence is there.
            if (started && !running && !notice.empty()) break;
            if (!started && !notice.empty()) {
                std::fprintf(stderr, "%s: refused: %s\n", job.name, notice.c_str());
                return false;
            }
            std::this_thread::sleep_for(kPause);
        }
        const double job_s = std::chrono::duration<double>(Clock::now() - t0).count();
        std::printf("%s (\"%s\"): %.2f s to \"%s\"\n", job.name, job.button, job_s, notice.c_str());
        busy.print("state while it runs:");
        idle.print("state with nothing running:");
        std::fflush(stdout);
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    test::TempDir dir;
    const std::string sticker = (dir.path() / "sticker.png").string();
    if (test::run_quiet({"ffmpeg", "-nostdin", "-y", "-loglevel", "error", "-f", "lavfi", "-i",
                         "color=c=yellow:s=32x32", "-frames:v", "1", sticker}) != 0) {
        std::fprintf(stderr, "ffmpeg could not make the sticker\n");
        return 1;
    }
    // Made before the window opens, so none of it is timed.
    const std::vector<Job> list = jobs(sticker);

    const std::uint16_t number = free_port();
    // The port is read from the environment once, when the first view starts.
    setenv("BREVEL_QA_PORT", std::to_string(number).c_str(), 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication qapp(argc, argv);
    ui::App app;
    Bench bench{app, {}};
    const std::string data = (dir.path() / "Projects").string();
    std::thread walk;
    int code = 0;
    app.run([&](ui::App& a) {
        ui::WindowOptions o;
        // Tall enough that the whole tool panel lies on screen.
        o.size = {1280, 1600};
        o.publishes_tags = true;
        auto opened = a.open_window(o, [&](ui::Window& w, ui::App& app2) {
            bench.view = app::Brevel::create_with(app2, &w, bench::editor_env(data));
            bench.window = &w;
            return ui::view_of(app2, bench.view);
        });
        if (!opened) {
            std::fprintf(stderr, "the window did not open\n");
            code = 1;
            a.quit();
            return;
        }
        walk = std::thread([&] {
            Port port;
            if (!port.open(number)) {
                std::fprintf(stderr, "the automation port never answered\n");
                code = 1;
            } else {
                for (const Job& job : list)
                    if (!bench.run(job, port)) code = 1;
            }
            app.post([&] { app.quit(); });
        });
    });
    if (walk.joinable()) walk.join();
    return code;
}
