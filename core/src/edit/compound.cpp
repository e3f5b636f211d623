#include "tavelin/core/edit/compound.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "tavelin/core/edit/clip_lookups.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::core {

namespace {

constexpr double kTiny = 0.000001;
constexpr int kMaxDepth = 6;

bool is_identity(const Transform& t) {
    return t.x == 0.5 && t.y == 0.5 && t.scale == 1.0 && t.rotation == 0.0 && t.opacity == 1.0;
}

// Whether some media clip of the list plays its sound and its asset in p has one.
bool clips_have_sound(const Project& p, const std::vector<Clip>& clips) {
    return std::any_of(clips.begin(), clips.end(), [&](const Clip& c) {
        const auto* m = c.as<MediaClip>();
        if (!m || m->audio_muted) return false;
        auto a = p.assets.find(m->asset_id);
        return a != p.assets.end() && a->second.has_audio;
    });
}

void compose(Transform& inner, const Transform& outer) {
    inner.x = outer.x + outer.scale * (inner.x - 0.5);
    inner.y = outer.y + outer.scale * (inner.y - 0.5);
    inner.scale *= outer.scale;
    inner.opacity *= outer.opacity;
}

void compose_keyframes(ClipBase& clip, const Transform& outer) {
    if (!clip.keyframes) return;
    for (auto& [name, list] : *clip.keyframes)
        for (auto& k : list) {
            if (name == "x")
                k.v = outer.x + outer.scale * (k.v - 0.5);
            else if (name == "y")
                k.v = outer.y + outer.scale * (k.v - 0.5);
            else if (name == "scale")
                k.v *= outer.scale;
            else if (name == "opacity")
                k.v *= outer.opacity;
        }
}

std::string joined(std::string_view a, std::string_view b) {
    return std::string(a) + "/" + std::string(b);
}

std::optional<std::string> last_video_track(const std::vector<Track>& tracks) {
    for (auto it = tracks.rbegin(); it != tracks.rend(); ++it)
        if (it->kind == TrackKind::Video) return it->id;
    return std::nullopt;
}

std::size_t track_index(const Project& p, std::string_view id) {
    for (std::size_t i = 0; i < p.tracks.size(); ++i)
        if (p.tracks[i].id == id) return i;
    return 0;
}

}  // namespace

std::optional<std::string> compound_key_of(const Clip& clip) {
    const auto* m = clip.as<MediaClip>();
    if (!m || !m->asset_id.starts_with(kCompoundPrefix)) return std::nullopt;
    return m->asset_id.substr(kCompoundPrefix.size());
}

bool has_compound_clips(const Project& project) {
    return std::any_of(project.clips.begin(), project.clips.end(),
                       [](const auto& e) { return compound_key_of(e.second).has_value(); });
}

std::optional<CompoundContents> compound_contents(const Project& project, std::string_view key) {
    const Json* all = project.extra.find("compounds");
    if (!all || !all->is_object()) return std::nullopt;
    auto entry = all->find(std::string(key));
    if (entry == all->end() || !entry->is_object()) return std::nullopt;
    auto tracks = entry->find("tracks");
    auto clips = entry->find("clips");
    if (tracks == entry->end() || !tracks->is_array() || clips == entry->end() ||
        !clips->is_array())
        return std::nullopt;
    auto inner_tracks = tracks_from_json_array(*tracks);
    auto inner_clips = clips_from_json_array(*clips);
    if (!inner_tracks || !inner_clips) return std::nullopt;
    return CompoundContents{std::move(*inner_tracks), std::move(*inner_clips)};
}

std::string compound_name(const Project& project, std::string_view key) {
    const Json* all = project.extra.find("compounds");
    if (all && all->is_object())
        if (auto entry = all->find(std::string(key)); entry != all->end() && entry->is_object())
            if (auto name = entry->find("name"); name != entry->end() && name->is_string())
                return name->get<std::string>();
    return "Compound clip";
}

void put_compound_entry(Project& project, std::string_view key, std::string_view name,
                        const std::vector<Track>& tracks, const std::vector<Clip>& clips) {
    Json all = project.extra.contains("compounds") ? *project.extra.find("compounds")
                                                   : Json::object();
    if (!all.is_object()) return;
    Json entry = Json::object();
    entry["name"] = std::string(name);
    entry["tracks"] = tracks_to_json_array(tracks);
    entry["clips"] = clips_to_json_array(clips);
    all[std::string(key)] = std::move(entry);
    project.extra.put("compounds", std::move(all));
}

Result<std::string> make_compound_clip(Project& p, const std::vector<std::string>& selected) {
    std::vector<std::string> present;
    for (const auto& id : selected)
        if (p.clips.contains(id)) present.push_back(id);
    const IdSet ids = p.with_linked_clips(present);
    std::vector<Clip> inner;
    for (const auto& id : ids)
        if (auto it = p.clips.find(id); it != p.clips.end()) inner.push_back(it->second);
    if (inner.empty()) return fail("Select the clips to put in the compound clip.");
    std::vector<Track> inner_tracks;
    for (const auto& t : p.tracks)
        if (std::any_of(inner.begin(), inner.end(),
                        [&](const Clip& c) { return c.track_id() == t.id; }))
            inner_tracks.push_back(t);
    const auto target = last_video_track(inner_tracks);
    if (!target) return fail("A compound clip needs at least one video or photo in it.");

    double start = std::numeric_limits<double>::max(), end = 0.0;
    for (const auto& c : inner) {
        start = std::min(start, c.start());
        end = std::max(end, c.end());
    }
    const bool sound = clips_have_sound(p, inner);
    inner = shifted_clip_copies(inner, start);
    for (const auto& id : ids) p.clips.erase(id);

    std::string track = *target;
    const bool crowded = std::any_of(p.clips.begin(), p.clips.end(), [&](const auto& e) {
        const Clip& c = e.second;
        return c.track_id() == *target && c.start() < end - kTiny && c.end() > start + kTiny;
    });
    if (crowded) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < p.tracks.size(); ++i)
            if (p.tracks[i].id == *target) at = i;
        track = p.add_track(TrackKind::Video, at);
        const auto videos = std::count_if(p.tracks.begin(), p.tracks.end(),
                                          [](const Track& t) { return t.kind == TrackKind::Video; });
        if (Track* made = p.find_track(track)) made->name = "Layer " + std::to_string(videos);
    }

    const std::string key = new_id();
    const auto count = std::count_if(p.assets.begin(), p.assets.end(), [](const auto& e) {
        return e.first.starts_with(kCompoundPrefix);
    });
    const std::string name = "Compound " + std::to_string(count + 1);
    put_compound_entry(p, key, name, inner_tracks, inner);

    Asset asset;
    asset.id = std::string(kCompoundPrefix) + key;
    asset.kind = AssetKind::Video;
    asset.name = name;
    asset.duration = end - start;
    asset.has_audio = sound;
    asset.src = "local:compound";
    p.assets[asset.id] = asset;

    MediaClip clip;
    clip.id = new_id();
    clip.track_id = track;
    clip.start = start;
    clip.duration = end - start;
    clip.origin = "compound";
    clip.asset_id = asset.id;
    clip.transform = Transform{0.5, 0.5, 1.0, 0.0, 1.0};
    clip.crop = Crop{};
    const std::string id = clip.id;
    p.clips.emplace(id, Clip(std::move(clip)));
    p.apply_magnet();
    return id;
}

std::vector<std::pair<std::string, Clip>> clip_id_pairs(std::vector<Clip> clips) {
    std::vector<std::pair<std::string, Clip>> out;
    out.reserve(clips.size());
    for (Clip& c : clips) {
        std::string id = c.id();
        out.emplace_back(std::move(id), std::move(c));
    }
    return out;
}

Project compound_inner_project(const Project& outer, const CompoundContents& contents) {
    Project inner = outer;
    inner.tracks = contents.tracks;
    inner.clips.clear();
    for (auto& [id, c] : clip_id_pairs(contents.clips))
        inner.clips.emplace(std::move(id), std::move(c));
    inner.markers.clear();
    json::OpenKeys kept;
    if (const Json* all = outer.extra.find("compounds")) kept.put("compounds", *all);
    inner.extra = std::move(kept);
    return inner;
}

void store_compound_contents(Project& outer, std::string_view key, Project inner) {
    for (auto& [id, asset] : inner.assets) outer.assets[id] = std::move(asset);
    for (auto& [id, t] : inner.transcripts) outer.transcripts[id] = std::move(t);
    if (const Json* all = inner.extra.find("compounds")) outer.extra.put("compounds", *all);
    double h = 0.0;
    std::vector<Clip> clips;
    for (const auto& [id, c] : inner.clips) {
        h = std::max(h, c.end());
        clips.push_back(c);
    }
    put_compound_entry(outer, key, compound_name(outer, key), inner.tracks, clips);
    const std::string asset_id = std::string(kCompoundPrefix) + std::string(key);
    double u = 0.0;
    if (auto a = outer.assets.find(asset_id); a != outer.assets.end()) {
        u = a->second.duration;
        a->second.duration = h;
        // Sound put inside turns it on; a visit that adds none leaves a silent compound as it
        // was, so leaving it unchanged is no edit.
        a->second.has_audio = a->second.has_audio || clips_have_sound(outer, clips);
    }
    for (auto& [id, c] : outer.clips) {
        auto* m = c.as<MediaClip>();
        if (!m || m->asset_id != asset_id) continue;
        const double in = std::min(m->source_in, std::max(h - 0.05, 0.0));
        if (m->source_in < kTiny && std::fabs(m->duration - u) <= 0.001)
            m->duration = h;
        else
            m->duration = std::min(m->duration, h - in);
        m->duration = std::max(m->duration, 0.05);
        m->source_in = in;
    }
    outer.apply_magnet();
}

bool expand_compound_clips(Project& p, std::string_view clip_id) {
    auto found = p.clips.find(std::string(clip_id));
    if (found == p.clips.end()) return false;
    const auto key = compound_key_of(found->second);
    if (!key) return false;
    const MediaClip c = *found->second.as<MediaClip>();
    p.clips.erase(found);
    const auto contents = compound_contents(p, *key);
    if (const Json* off = c.extra.find("disabled");
        !contents || (off && off->is_boolean() && off->get<bool>()))
        return true;

    const double in = c.source_in, out = in + c.duration;
    Project t = new_project("inside");
    t.settings = p.settings;
    t.settings.magnetic = false;
    t.tracks = contents->tracks;
    // A scratch copy: its locks would only stop the window from being cut out.
    for (auto& k : t.tracks) k.locked = false;
    for (auto& [id, clip] : clip_id_pairs(contents->clips))
        t.clips.emplace(std::move(id), std::move(clip));
    for (const auto& k : t.tracks) {
        t.clear_range(k.id, {}, -1e9, in);
        t.clear_range(k.id, {}, out, 1e12);
    }

    const auto main = last_video_track(t.tracks);
    const std::size_t outer_index = track_index(p, c.track_id);
    std::map<std::string, std::string> mapped;
    std::vector<Track> above;
    IdSet hidden, muted;
    for (const auto& k : contents->tracks) {
        if (k.hidden) hidden.insert(k.id);
        if (k.muted) muted.insert(k.id);
        if (main && k.id == *main) {
            mapped[k.id] = c.track_id;
            continue;
        }
        Track made = k;
        made.id = joined(c.id, k.id);
        made.locked = false;
        mapped[k.id] = made.id;
        if (k.kind == TrackKind::Audio)
            p.tracks.push_back(std::move(made));
        else
            above.push_back(std::move(made));
    }
    std::vector<std::string> made_visual;
    for (std::size_t i = 0; i < above.size(); ++i) {
        made_visual.push_back(above[i].id);
        const std::size_t at = std::min(outer_index + i, p.tracks.size());
        p.tracks.insert(p.tracks.begin() + static_cast<std::ptrdiff_t>(at), above[i]);
    }

    const double shift = c.start - in;
    const bool identity = is_identity(c.transform);
    for (auto [inner_id, ic] : t.clips) {
        const std::string old_track = ic.track_id();
        auto to = mapped.find(old_track);
        if (hidden.contains(old_track) || to == mapped.end()) continue;
        const bool began_at_window = ic.start() <= in + kTiny;
        ic.set_id(joined(c.id, inner_id));
        ic.set_track_id(to->second);
        ic.base().start += shift;
        if (ic.link_id()) ic.set_link_id(joined(c.id, *ic.link_id()));
        if (auto* m = ic.as<MediaClip>()) {
            if (!identity) {
                compose(m->transform, c.transform);
                compose_keyframes(*m, c.transform);
            }
            m->volume *= c.volume;
            if (c.audio_muted || muted.contains(old_track)) m->audio_muted = true;
            if (began_at_window && to->second == c.track_id && c.transition_in)
                m->transition_in = c.transition_in;
        } else if (auto* x = ic.as<TextClip>()) {
            if (!identity) compose(x->transform, c.transform);
        } else if (auto* cap = ic.as<CaptionClip>()) {
            if (!identity) compose(cap->transform, c.transform);
        } else if (auto* s = ic.as<ShapeClip>()) {
            if (!identity) compose(s->transform, c.transform);
        }
        const std::string made_id = ic.id();
        p.clips[made_id] = std::move(ic);
    }

    static constexpr std::string_view kColour[] = {"look", "curves", "grade", "lut"};
    if (std::any_of(std::begin(kColour), std::end(kColour),
                    [&](std::string_view k) { return c.extra.contains(k); })) {
        Track colour = Track::create(TrackKind::Video, "Compound colour");
        colour.id = joined(c.id, "colour");
        p.tracks.insert(
            p.tracks.begin() + static_cast<std::ptrdiff_t>(std::min(outer_index, p.tracks.size())),
            colour);
        ensure_adjustment_asset(p);
        MediaClip layer;
        layer.id = joined(c.id, "colour");
        layer.track_id = colour.id;
        layer.asset_id = std::string(kAdjustmentAssetId);
        layer.start = c.start;
        layer.duration = c.duration;
        layer.source_in = c.source_in;
        layer.speed = c.speed;
        layer.volume = c.volume;
        layer.fade_in = c.fade_in;
        layer.fade_out = c.fade_out;
        layer.crop = c.crop;
        layer.audio_muted = c.audio_muted;
        layer.reversed = c.reversed;
        layer.origin = c.origin;
        layer.speed_ramp = c.speed_ramp;
        layer.focus_zooms = c.focus_zooms;
        layer.transform = Transform{0.5, 0.5, 1.0, 0.0, 1.0};
        for (std::string_view k : kColour)
            if (const Json* v = c.extra.find(k)) layer.extra.put(std::string(k), *v);
        std::vector<std::string> only{c.track_id};
        only.insert(only.end(), made_visual.begin(), made_visual.end());
        layer.extra.put("onlyTracks", json_array_from_texts(only));
        const std::string layer_id = layer.id;
        p.clips[layer_id] = Clip(std::move(layer));
    }
    return true;
}

Project flattened_for_render(const Project& project) {
    if (!has_compound_clips(project)) return project;
    Project copy = project;
    copy.settings.magnetic = false;
    for (int level = 0; level < kMaxDepth; ++level) {
        std::vector<std::string> ids;
        for (const auto& [id, c] : copy.clips)
            if (compound_key_of(c)) ids.push_back(id);
        if (ids.empty()) break;
        for (const auto& id : ids) expand_compound_clips(copy, id);
    }
    std::erase_if(copy.clips, [](const auto& e) { return compound_key_of(e.second).has_value(); });
    return copy;
}

}  // namespace tavelin::core
