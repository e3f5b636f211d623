/*
 * Supplies the timeline tests with a ready project and with a window that is drawn to an image
 * without being shown. The free functions build clips and a project on top of the tracks that
 * new_project creates. TimelineWindow opens the fixture's view, draws it once and lets tests look
 * up elements by id, with redraw called after a change of state.
 */
#pragma once
// The editor in a window of known size, and small projects for the timeline's tests.
#include <string>

#include "brevel_fixture.h"

namespace tavelin::app::test {

// Returns the first match from the top, or an empty string when the project has no track of that
// kind.
inline std::string track_of_kind(const core::Project& p, core::TrackKind kind) {
    for (const auto& t : p.tracks)
        if (t.kind == kind) return t.id;
    return {};
}

// The default asset id is the one two_clips_with_a_gap registers, so such a clip has its media
// there.
inline core::MediaClip media_clip(std::string id, std::string track, double start, double d,
                                  std::string asset = "asset-1") {
    core::MediaClip c;
    c.id = std::move(id);
    c.track_id = std::move(track);
    c.asset_id = std::move(asset);
    c.start = start;
    c.duration = d;
    return c;
}

// Clips A (0..3 s) and B (5..8 s) on the main track, a transition into B, a beat marker at 1 s
// and a flag marker at 4 s; magnet off.
inline core::Project two_clips_with_a_gap() {
    core::Project p = core::new_project("Test");
    p.settings.magnetic = false;
    core::Asset a;
    a.id = "asset-1";
    a.name = "a.mp4";
    a.src = "/nowhere/a.mp4";
    a.duration = 100;
    a.has_audio = true;
    p.assets.emplace(a.id, a);
    const std::string video = track_of_kind(p, core::TrackKind::Video);
    p.clips.emplace("A", core::Clip(media_clip("A", video, 0, 3)));
    core::MediaClip b = media_clip("B", video, 5, 3);
    b.transition_in = core::Json{{"kind", "fade"}, {"duration", 0.5}};
    p.clips.emplace("B", core::Clip(b));
    core::Marker beat{"m1", 1.0, "Beat", "#ffb020", {}};
    beat.extra.put("beat", true);
    p.markers.push_back(beat);
    p.markers.push_back(core::Marker{"m2", 4.0, "Marker 2", "#ffb020", {}});
    return p;
}

struct TimelineWindow {
    // Declared before w because the window is opened through f.app.
    ViewFixture f;
    ui::Window* w = nullptr;
    explicit TimelineWindow(ui::Size size = {1440, 900},
                            std::map<std::string, std::string> vars = {{"BREVEL_SCREEN", "editor"}})
        : f(std::move(vars)) {
        ui::WindowOptions o;
        o.size = size;
        o.show = false;
        // The lambda captures its own copy of the view, so it does not depend on this local
        // variable.
        auto view = f.view;
        w = f.app.open_window(o, [view](ui::Window&, ui::App& a) { return ui::view_of(a, view); })
                ->get();
        w->draw_to_image();
    }
    Brevel& b() { return f.b(); }
    bool has(const std::string& id) const { return w->element_bounds(id).has_value(); }
    // An element that is absent gives -1 in all four fields; use has() to tell the cases apart.
    ui::Rect at(const std::string& id) const {
        return w->element_bounds(id).value_or(ui::Rect{-1, -1, -1, -1});
    }
    void redraw() {
        // Refreshes first so that the drawing reflects the changed state.
        w->refresh();
        w->draw_to_image();
    }
};

}  // namespace tavelin::app::test
