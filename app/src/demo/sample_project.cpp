/*
 * Builds the project in three steps: assets, media clips, then captions. Media clips go through
 * the project's own add call and are trimmed afterwards, while captions are filled in by hand and
 * put straight into the clip map under their own ids. The code takes the new project's first three
 * tracks as text, video and audio, so it depends on that order.
 */
#include "demo/sample_project.h"

#include <optional>
#include <sstream>
#include <vector>

#include "tavelin/core/project/ids.h"

namespace tavelin::app {

namespace {

using namespace tavelin::core;

Asset sample_asset(const char* id, AssetKind kind, const char* name, double duration,
                   bool picture) {
    Asset a;
    a.id = id;
    a.kind = kind;
    a.name = name;
    a.duration = duration;
    if (picture) {
        a.width = 1920;
        a.height = 1080;
    }
    a.has_audio = true;
    a.src = std::string("local:") + id;
    return a;
}

// A new clip of the asset, then cut as the sample wants.
void add_media_clip(Project& p, const std::string& asset, const std::string& track,
                    std::optional<double> at, double duration, std::optional<double> source_in) {
    // Without a time the 0 is only a filler, and the false flag tells the call so.
    auto id = p.add_asset_clip(asset, track, at.value_or(0), at.has_value());
    if (!id) return;
    auto* m = p.clips.at(*id).as<MediaClip>();
    // Set before the caller packs the track, so that the next clip lands after the trimmed length:
    // 9 s here, not the recording's 3492.
    m->duration = duration;
    if (source_in) m->source_in = *source_in;
}

// Splits on runs of whitespace, so no word is empty, but a blank phrase gives an empty list.
std::vector<std::string> words_of(const std::string& phrase) {
    std::vector<std::string> out;
    std::istringstream in(phrase);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

}  // namespace

Project build_sample_project() {
    Project p = new_project("Podcast ep. 42 \u2014 the best part");
    for (Asset a : {sample_asset("ep42", AssetKind::Video, "ep42.mp4", 3492, true),
                    sample_asset("broll", AssetKind::Video, "b-roll.mp4", 12, true),
                    sample_asset("music", AssetKind::Audio, "lofi-beat.mp3", 120, false)}) {
        std::string id = a.id;
        p.assets.emplace(std::move(id), std::move(a));
    }
    p.tracks[0].name = "Captions";
    const std::string text_track = p.tracks[0].id;
    const std::string video_track = p.tracks[1].id;
    const std::string audio_track = p.tracks[2].id;

    // Added without a time and packed after each cut: back to back at 0, 9 and 20 s.
    add_media_clip(p, "ep42", video_track, std::nullopt, 9, 1834);
    p.apply_magnet();
    add_media_clip(p, "ep42", video_track, std::nullopt, 11, 1900);
    p.apply_magnet();
    add_media_clip(p, "broll", video_track, std::nullopt, 7.5, 0);
    p.apply_magnet();
    // The music lasts the whole cut.
    add_media_clip(p, "music", audio_track, 0.0, 27.5, std::nullopt);

    static const char* const phrases[] = {"So the real",     "thing is",       "this is insane",
                                          "honestly nobody", "talks about it", "until it's",
                                          "too late"};
    double start = 0;
    for (std::size_t n = 0; n < std::size(phrases); ++n) {
        CaptionClip c;
        c.id = new_id();
        c.track_id = text_track;
        c.start = start;
        // Lengths cycle through 3, 3.6 and 4.2 s. The seven captions end at 24.6 s, inside the
        // 27.5 s cut.
        c.duration = 3 + 0.6 * static_cast<double>(n % 3);
        c.origin = "ai";
        auto words = words_of(phrases[n]);
        // Each phrase needs at least one word, or this divides by zero. "So the real" has three
        // words in 3 s, so each gets 1 s.
        double d = c.duration / static_cast<double>(words.size());
        for (std::size_t i = 0; i < words.size(); ++i) {
            CaptionWord w;
            w.text = words[i];
            // Word times count from the caption's start, not the project's. Multiplying instead of
            // adding up makes each word end exactly where the next begins.
            w.start = static_cast<double>(i) * d;
            w.end = static_cast<double>(i + 1) * d;
            c.words.push_back(std::move(w));
        }
        c.preset = "highlight";
        c.highlight_color = "#ffd400";
        c.transform = Transform{0.5, 0.68, 1, 0, 1};
        start += c.duration;
        std::string id = c.id;
        p.clips.emplace(std::move(id), Clip(std::move(c)));
    }
    return p;
}

}  // namespace tavelin::app
