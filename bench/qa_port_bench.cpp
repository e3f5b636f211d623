// The automation port's costs, each against a peer in the same run:
// - building 1,000 rows whose elements go through qa_tag with the port off, against the same
//   rows built plainly (the tag must cost one test);
// - a whole frame of those rows with the element tags recording, against the same frame with
//   them off;
// - one "perf" command through the port's transport (line in, main-side answer, line out),
//   against a bare loopback echo of the same bytes;
// - the "state" reply of the sample project, against its "project" reply.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QGuiApplication>
#include <atomic>
#include <thread>

#include "brevel/brevel.h"
#include "brevel/qa_port.h"
#include "qa/qa_registry.h"
#include "qa/qa_replies.h"
#include "qa/qa_server.h"
#include "ratio_reporter.h"
#include "tavelin_test/loopback.h"
#include "tavelin_test/support.h"
#include "ui/ui.h"

namespace {

using namespace tavelin;
using namespace tavelin::ui;

constexpr int kRows = 1000;

Box rows(bool tagged) {
    Box list = div().id("list").col().flex1().scroll_y();
    for (int i = 0; i < kRows; ++i) {
        Box row = div().id(ElementId("row", static_cast<uint64_t>(i))).row().h(px(28));
        row.child(text("Clip"));
        if (tagged) app::qa_tag(row, ElementId("row", static_cast<uint64_t>(i)));
        list.child(std::move(row));
    }
    return list;
}

void BM_BuildRowsTaggedPortOff(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(rows(true));
}
BENCHMARK(BM_BuildRowsTaggedPortOff)->Unit(benchmark::kMicrosecond);

void BM_BuildRowsPlain(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(rows(false));
}
BENCHMARK(BM_BuildRowsPlain)->Unit(benchmark::kMicrosecond);

struct RowsView {
    bool tagged = false;
    AnyElement render(Window&, Ctx<RowsView>&) {
        Box list = div().id("list").col().flex1().scroll_y();
        for (int i = 0; i < kRows; ++i) {
            Box row = div().id(ElementId("row", static_cast<uint64_t>(i))).row().h(px(28));
            row.child(text("Clip"));
            // ui::tag records only while the element tags are on, as with the port on.
            if (tagged) tag(row, ElementId("row", static_cast<uint64_t>(i)));
            list.child(std::move(row));
        }
        return div().size(full()).child(std::move(list));
    }
};

void frame_bench(benchmark::State& st, bool on) {
    App app;
    auto view = app.make<RowsView>(RowsView{true});
    WindowOptions o;
    o.size = {1440, 900};
    o.show = false;
    o.publishes_tags = true;
    auto h = app.open_window(o, [view](Window&, App& a) { return view_of(a, view); });
    Window* w = h->get();
    ElementTags::instance().set_enabled(on);
    for (auto _ : st) {
        w->refresh();
        benchmark::DoNotOptimize(w->draw_to_image());
        // The previous frame's tree is freed by a posted task, as between frames of the
        // program; without it the trees of every frame would pile up.
        QCoreApplication::processEvents();
    }
    ElementTags::instance().set_enabled(false);
}
void BM_FrameTagsRecording(benchmark::State& st) {
    frame_bench(st, true);
}
BENCHMARK(BM_FrameTagsRecording)->Unit(benchmark::kMillisecond);
void BM_FrameTagsOff(benchmark::State& st) {
    frame_bench(st, false);
}
BENCHMARK(BM_FrameTagsOff)->Unit(benchmark::kMillisecond);

int connect_to(uint16_t port) {
    return test::connect_loopback(port);
}

bool read_line(int fd, std::string& buf) {
    buf.clear();
    char c;
    while (::recv(fd, &c, 1, 0) == 1) {
        buf += c;
        if (c == '\n') return true;
    }
    return false;
}

void BM_PerfThroughThePort(benchmark::State& st) {
    auto channel = std::make_shared<app::QaCommandChannel>();
    std::atomic<bool> stop{false};
    std::atomic<int> pending{0};
    // The main side: wakes on each request, as the posted task does.
    std::mutex mu;
    std::condition_variable cv;
    channel->set_waker([&] {
        ++pending;
        cv.notify_one();
    });
    std::thread main_side([&] {
        while (!stop) {
            std::unique_lock lock(mu);
            cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return pending > 0 || stop; });
            while (auto r = channel->try_receive()) {
                --pending;
                (void)r->reply.send(app::qa_perf_reply(app::qa_take_perf()));
            }
        }
    });
    int listener = app::qa_open_listener(0);
    uint16_t port = app::qa_bound_port(listener);
    std::thread server([&] { app::qa_serve(listener, channel, {}); });
    int fd = connect_to(port);
    std::string line;
    for (auto _ : st) {
        ::send(fd, "perf\n", 5, MSG_NOSIGNAL);
        if (!read_line(fd, line)) st.SkipWithError("no reply");
    }
    ::close(fd);
    ::shutdown(listener, SHUT_RDWR);
    server.join();
    stop = true;
    cv.notify_one();
    main_side.join();
    channel->close();
}
BENCHMARK(BM_PerfThroughThePort)->Unit(benchmark::kMicrosecond);

void BM_LoopbackEcho(benchmark::State& st) {
    int listener = app::qa_open_listener(0);
    uint16_t port = app::qa_bound_port(listener);
    const std::string reply = app::qa_perf_reply(app::QaPerf{}) + "\n";
    std::thread echo([&] {
        int c = ::accept(listener, nullptr, nullptr);
        std::string line;
        while (read_line(c, line)) ::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
        ::close(c);
    });
    int fd = connect_to(port);
    std::string line;
    for (auto _ : st) {
        ::send(fd, "perf\n", 5, MSG_NOSIGNAL);
        if (!read_line(fd, line)) st.SkipWithError("no reply");
    }
    ::shutdown(fd, SHUT_WR);
    echo.join();
    ::close(fd);
    ::close(listener);
}
BENCHMARK(BM_LoopbackEcho)->Unit(benchmark::kMicrosecond);

app::StartupEnv bench_env(const tavelin::test::TempDir& dir) {
    app::StartupEnv env =
        app::StartupEnv::from([&](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == "BREVEL_DATA_DIR")
                return (dir.path() / "Projects").string();
            if (std::string_view(name) == "BREVEL_SCREEN") return "editor";
            return std::nullopt;
        });
    env.no_sound = true;
    return env;
}

void BM_StateReplySample(benchmark::State& st) {
    tavelin::test::TempDir dir;
    app::Brevel view(bench_env(dir));
    for (auto _ : st) benchmark::DoNotOptimize(app::qa_write(app::qa_state_object(view)));
}
BENCHMARK(BM_StateReplySample)->Unit(benchmark::kMicrosecond);

void BM_ProjectReplySample(benchmark::State& st) {
    tavelin::test::TempDir dir;
    app::Brevel view(bench_env(dir));
    for (auto _ : st) benchmark::DoNotOptimize(app::qa_project_reply(view.project));
}
BENCHMARK(BM_ProjectReplySample)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("BREVEL_QA_PORT");
    QGuiApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    tavelin::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_ratio("BM_BuildRowsTaggedPortOff", "BM_BuildRowsPlain");
    reporter.print_ratio("BM_FrameTagsRecording", "BM_FrameTagsOff");
    reporter.print_ratio("BM_PerfThroughThePort", "BM_LoopbackEcho");
    reporter.print_ratio("BM_StateReplySample", "BM_ProjectReplySample");
    return 0;
}
