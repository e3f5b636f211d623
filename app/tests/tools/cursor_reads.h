#pragma once
// Pointer tracks are read off the window's thread: a test that needs them asks for every
// clip's track and waits until each read has answered, as the window would over its next
// frames.
#include "brevel/brevel_fixture.h"
#include "tools/clip_commands.h"
#include "tools/state.h"

namespace tavelin::app::test {

inline bool read_cursor_tracks(ViewFixture& f) {
    f.with([](Brevel& b, auto&) {
        for (const auto& [id, clip] : b.project.clips) (void)cursor_track_for_clip(b, clip);
    });
    return f.pump_until([&] {
        for (const auto& [file, read] : f.b().tools->cursor_track_cache)
            if (read.reading) return false;
        return true;
    });
}

}  // namespace tavelin::app::test
