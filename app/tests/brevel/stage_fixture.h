#pragma once
// A 16:9 stage with one 1920 × 1080 video clip, its frame drawn 960 × 540 at (100, 50).
#include <string>

#include "brevel/stage.h"
#include "timeline_fixture.h"

namespace tavelin::app::test {

inline core::Aspect aspect(const char* text) {
    return *core::Aspect::parse(text);
}

// A 16:9 project with a 1920 × 1080 video clip "v" from 0 to 10 s on the main track.
inline core::Project stage_project() {
    core::Project p = core::new_project("Stage");
    p.settings.aspect = aspect("16:9");
    core::Asset a;
    a.id = "asset-1";
    a.name = "a.mp4";
    a.src = "/nowhere/a.mp4";
    a.duration = 100;
    a.width = 1920;
    a.height = 1080;
    p.assets.emplace(a.id, a);
    p.clips.emplace("v",
                    core::Clip(media_clip("v", track_of_kind(p, core::TrackKind::Video), 0, 10)));
    return p;
}

inline core::TextClip text_clip(std::string id, const core::Project& p, std::string text,
                                core::Json style = core::Json::object()) {
    core::TextClip t;
    t.id = std::move(id);
    t.track_id = track_of_kind(p, core::TrackKind::Text);
    t.start = 0;
    t.duration = 10;
    t.text = std::move(text);
    t.style = std::move(style);
    return t;
}

// The view with its frame drawn 960 × 540 at window point (100, 50).
struct StageView {
    ViewFixture f;
    Brevel& b;
    StageView() : b(f.b()) {
        b.project = stage_project();
        b.project_open = true;
        b.playhead = 1.0;
        b.window_height = 1200;
        b.stage->stage_area = {1008, 540 + 202};
        b.stage->stage_origin = {100, 50};
    }
};

}  // namespace tavelin::app::test
