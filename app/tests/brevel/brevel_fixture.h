#pragma once
// A Brevel view in a test application, on a temporary projects folder and without sound.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brevel/brevel.h"
#include "tavelin_test/support.h"

namespace tavelin::app::test {

// The names in a folder, sorted.
inline std::vector<std::string> names_in(const std::filesystem::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

inline EnvLookup env_of(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

// A media clip of a few seconds on the main track, with its asset.
inline core::Project project_with_clips(int count) {
    core::Project p = core::new_project("Test");
    std::string video;
    for (const auto& t : p.tracks)
        if (t.kind == core::TrackKind::Video) video = t.id;
    core::Asset a;
    a.id = "asset-1";
    a.src = "/nowhere/a.mp4";
    a.duration = 1000;
    a.has_audio = true;
    p.assets.emplace(a.id, a);
    for (int i = 0; i < count; ++i) {
        core::MediaClip c;
        c.id = "c" + std::to_string(100 + i);
        c.track_id = video;
        c.asset_id = a.id;
        c.start = i * 2.0;
        c.duration = 2.0;
        p.clips.emplace(c.id, core::Clip(c));
    }
    return p;
}

inline core::MediaClip& media(core::Project& p, const std::string& id) {
    return *p.clips.at(id).as<core::MediaClip>();
}

struct ViewFixture {
    tavelin::test::TempDir dir;
    ui::App app;
    ui::Entity<Brevel> view;

    explicit ViewFixture(std::map<std::string, std::string> vars = {}) {
        vars.emplace("BREVEL_DATA_DIR", (dir.path() / "Projects").string());
        // As the end-to-end harness does: no tour over the editor a test opens.
        vars.emplace("BREVEL_NO_WELCOME", "1");
        StartupEnv env = StartupEnv::from(env_of(std::move(vars)));
        env.no_sound = true;
        view = Brevel::create_with(app, nullptr, std::move(env));
    }
    template <class F>
    auto with(F f) {
        return view.update(app, [&](Brevel& b, ui::Ctx<Brevel>& cx) { return f(b, cx); });
    }
    Brevel& b() { return const_cast<Brevel&>(view.read()); }
    std::filesystem::path projects() const { return dir.path() / "Projects"; }

    // Runs posted work until done() holds or the time is up.
    template <class F>
    bool pump_until(F done, int ms = 5000) {
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    // Runs posted work until what the save thread holds is done and its outcomes are applied:
    // rounds, for an outcome that queues more (opening a file saves it).
    bool settle(int rounds = 3, int ms = 60000) {
        for (int i = 0; i < rounds; ++i) {
            auto done = std::make_shared<bool>(false);
            with([&](Brevel& b, ui::Ctx<Brevel>&) {
                b.run_on_save_task([done]() -> std::function<void(Brevel&)> {
                    return [done](Brevel&) { *done = true; };
                });
            });
            if (!pump_until([&] { return *done; }, ms)) return false;
        }
        return true;
    }
};

}  // namespace tavelin::app::test
