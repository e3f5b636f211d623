/*
 * Builds the whole project in memory and returns it by value, so each caller can change its own.
 * Clip ids and times are the same on every call, which lets benchmarks name a clip such as
 * "cut10000" directly.
 */
#pragma once
// The benchmarks' 2-hour transcribed project: 720 cuts of one recording, 18,000 transcript
// words and 3,000 caption clips.
#include <string>

#include "tavelin/core/project/project.h"

namespace tavelin::bench {

// In seconds, like the clip and word times below.
inline constexpr double kLength = 2 * 3600.0;

inline core::Project two_hour_project() {
    core::Project p = core::new_project("Two hours");
    core::Asset a;
    a.id = "talk";
    a.name = "talk.mp4";
    a.src = "/media/talk.mp4";
    a.duration = kLength;
    a.has_audio = true;
    p.assets[a.id] = a;
    // Relies on new_project giving at least two tracks, the caption track first.
    const std::string text_track = p.tracks[0].id, video = p.tracks[1].id;
    // 720 clips of 10 s fill the 7,200 s, and start equals source_in, so timeline and recording
    // times agree.
    for (int i = 0; i < 720; ++i) {
        core::MediaClip m;
        // Counting from 10000 keeps the ids equally long, so text order is also time order.
        m.id = "cut" + std::to_string(10000 + i);
        m.track_id = video;
        m.asset_id = a.id;
        m.start = i * 10.0;
        m.duration = 10.0;
        m.source_in = i * 10.0;
        p.clips[m.id] = core::Clip(m);
    }
    core::Json words = core::Json::array();
    // 18,000 steps of 0.4 s make 7,200 s.
    for (int i = 0; i < 18000; ++i)
        words.push_back(core::Json{{"text", "word" + std::to_string(i)},
                                   {"start", i * 0.4},
                                   {"end", i * 0.4 + 0.35},
                                   {"confidence", 0.93}});
    p.transcripts[a.id] = core::Json{{"language", "en"}, {"words", std::move(words)}};
    for (int i = 0; i < 3000; ++i) {
        core::CaptionClip c;
        c.id = "cap" + std::to_string(10000 + i);
        c.track_id = text_track;
        c.start = i * 2.4;
        c.duration = 2.4;
        c.origin = "auto";
        c.preset = "bold";
        c.highlight_color = "#ffd400";
        // Word times count from the caption's start: caption 1 starts at 2.4 s, and its first
        // word, word6, has time 0.
        for (int w = 0; w < 6; ++w)
            c.words.push_back({"word" + std::to_string(i * 6 + w), w * 0.4, w * 0.4 + 0.35, {}});
        p.clips[c.id] = core::Clip(c);
    }
    return p;
}

}  // namespace tavelin::bench
