/*
 * Folds clips into a compound clip, lets its contents be edited as a project, and unfolds it again
 * for rendering. The contents live as JSON in project.extra under "compounds"; an asset whose id
 * is kCompoundPrefix plus the entry's key stands for them, and media clips show that asset through
 * a window set by source_in and duration. compound_inner_project and store_compound_contents are
 * the two halves of an edit. flattened_for_render works on a copy and expands it level by level,
 * leaving out compounds that contain themselves.
 */
#include "tavelin/core/edit/compound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "tavelin/core/edit/clip_lookups.h"
#include "tavelin/core/edit/framing.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::core {

namespace {

// Slack in seconds, so clips that only touch at an edge don't count as overlapping.
constexpr double kTiny = 0.000001;
// Number of expansion passes in flattened_for_render, one per level of nesting; a compound clip
// still left after them is erased.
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

// Positions are measured from the centre, 0.5, so the outer scale acts on the distance from it.
// Inner x 0.75 in a compound at x 0.4 with scale 0.5 gives 0.4 + 0.5 * 0.25 = 0.525.
void compose(Transform& inner, const Transform& outer) {
    inner.x = outer.x + outer.scale * (inner.x - 0.5);
    inner.y = outer.y + outer.scale * (inner.y - 0.5);
    inner.scale *= outer.scale;
    inner.opacity *= outer.opacity;
}

// Keyed values need the same mapping as the transform itself, or they would still be in the
// compound's own coordinates.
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

// Prefixing with the compound clip's id keeps two clips of the same compound from producing equal
// ids when both are expanded.
std::string joined(std::string_view a, std::string_view b) {
    return std::string(a) + "/" + std::string(b);
}

// Searches from the end, so it finds the lowest video track. That is the one whose clips take the
// compound clip's own place on expansion.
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

// The compound keys that the clips of a compound entry show, in the order met.
std::vector<std::string> entry_references(const Json& entry) {
    std::vector<std::string> out;
    if (!entry.is_object()) return out;
    const auto clips = entry.find("clips");
    if (clips == entry.end() || !clips->is_array()) return out;
    for (const Json& c : *clips) {
        if (!c.is_object()) continue;
        const auto type = c.find("type");
        const auto asset = c.find("assetId");
        if (type == c.end() || asset == c.end() || !type->is_string() || !asset->is_string() ||
            type->get_ref<const std::string&>() != "media")
            continue;
        const std::string& id = asset->get_ref<const std::string&>();
        if (id.starts_with(kCompoundPrefix)) out.push_back(id.substr(kCompoundPrefix.size()));
    }
    return out;
}

// How many of the entry's clips reach into the window [in, out] of its own timeline: the most
// an expansion through that window adds.
std::size_t window_clip_count(const Project& p, std::string_view key, double in, double out) {
    const Json* all = p.extra.find("compounds");
    if (!all || !all->is_object()) return 0;
    const auto entry = all->find(std::string(key));
    if (entry == all->end() || !entry->is_object()) return 0;
    const auto clips = entry->find("clips");
    if (clips == entry->end() || !clips->is_array()) return 0;
    std::size_t n = 0;
    for (const Json& c : *clips) {
        const auto start = c.is_object() ? c.find("start") : c.end();
        const auto length = c.is_object() ? c.find("duration") : c.end();
        // A clip whose times can't be read is counted, so the result stays an upper bound. For a
        // window of 2 to 5, a clip ending at 2 or starting at 5 is left out.
        if (start != c.end() && length != c.end() && start->is_number() && length->is_number()) {
            const double a = start->get<double>(), b = a + length->get<double>();
            if (b <= in || a >= out) continue;
        }
        ++n;
    }
    return n;
}

}  // namespace

// Gives the keys on a cycle, not those that merely show one. If A shows B, B shows A and C shows
// A, B's edge back lowers its low to A's order, so A and B are popped as one component. C later
// finds A off the stack and ends alone, so the result is A and B.
std::set<std::string> self_containing_compounds(const Project& project) {
    std::set<std::string> out;
    const Json* all = project.extra.find("compounds");
    if (!all || !all->is_object()) return out;
    // Tarjan's strongly connected components, walked with an explicit stack: a chain of
    // compounds may be far deeper than the call stack.
    std::map<std::string, std::size_t> index_of;
    std::vector<std::string> keys;
    for (auto it = all->begin(); it != all->end(); ++it) {
        index_of.emplace(it.key(), keys.size());
        keys.push_back(it.key());
    }
    const std::size_t n = keys.size();
    std::vector<std::vector<std::size_t>> edges(n);
    std::vector<bool> self_loop(n, false);
    for (std::size_t i = 0; i < n; ++i)
        for (const std::string& k : entry_references(all->at(keys[i]))) {
            const auto to = index_of.find(k);
            if (to == index_of.end()) continue;
            // A component of one node is also what a plain compound gives, so showing itself
            // directly has to be recorded apart.
            if (to->second == i) self_loop[i] = true;
            edges[i].push_back(to->second);
        }
    constexpr std::size_t kUnseen = static_cast<std::size_t>(-1);
    std::vector<std::size_t> order(n, kUnseen), low(n, 0);
    std::vector<bool> on_stack(n, false);
    std::vector<std::size_t> stack;
    std::size_t counter = 0;
    struct Frame {
        std::size_t node;
        std::size_t next_edge;
    };
    for (std::size_t root = 0; root < n; ++root) {
        if (order[root] != kUnseen) continue;
        std::vector<Frame> walk{{root, 0}};
        order[root] = low[root] = counter++;
        stack.push_back(root);
        on_stack[root] = true;
        while (!walk.empty()) {
            Frame& f = walk.back();
            if (f.next_edge < edges[f.node].size()) {
                const std::size_t to = edges[f.node][f.next_edge++];
                if (order[to] == kUnseen) {
                    order[to] = low[to] = counter++;
                    stack.push_back(to);
                    on_stack[to] = true;
                    // push_back may move the frames, so f must not be used after it; the loop
                    // takes a new reference.
                    walk.push_back({to, 0});
                } else if (on_stack[to]) {
                    // A node off the stack belongs to a finished component and must not lower this
                    // one.
                    low[f.node] = std::min(low[f.node], order[to]);
                }
                continue;
            }
            const std::size_t v = f.node;
            walk.pop_back();
            if (!walk.empty()) low[walk.back().node] = std::min(low[walk.back().node], low[v]);
            if (low[v] != order[v]) continue;
            std::vector<std::size_t> component;
            std::size_t w = kUnseen;
            do {
                w = stack.back();
                stack.pop_back();
                on_stack[w] = false;
                component.push_back(w);
            } while (w != v);
            if (component.size() > 1 || self_loop[v])
                for (std::size_t c : component) out.insert(keys[c]);
        }
    }
    return out;
}

std::optional<std::string> compound_key_of(const Clip& clip) {
    const auto* m = clip.as<MediaClip>();
    if (!m || !m->asset_id.starts_with(kCompoundPrefix)) return std::nullopt;
    return m->asset_id.substr(kCompoundPrefix.size());
}

bool has_compound_clips(const Project& project) {
    return std::any_of(project.clips.begin(), project.clips.end(),
                       [](const auto& e) { return compound_key_of(e.second).has_value(); });
}

// Parses fresh copies from the JSON. If the entry is missing, or either list is absent or can't be
// read, no value comes back, so a caller gets both lists or neither.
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

// Copies the whole compounds object, replaces one entry in it and puts it back. If the stored
// value is no object nothing is written, which is why make_compound_clip resets such a value
// first.
void put_compound_entry(Project& project, std::string_view key, std::string_view name,
                        const std::vector<Track>& tracks, const std::vector<Clip>& clips) {
    Json all =
        project.extra.contains("compounds") ? *project.extra.find("compounds") : Json::object();
    if (!all.is_object()) return;
    Json entry = Json::object();
    entry["name"] = std::string(name);
    entry["tracks"] = tracks_to_json_array(tracks);
    entry["clips"] = clips_to_json_array(clips);
    all[std::string(key)] = std::move(entry);
    project.extra.put("compounds", std::move(all));
}

// Replaces the selected clips, and those linked to them, by one compound clip and returns its id.
// Both failures come before the first change, so a refused call leaves the project as it was.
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
    // Keeps the project's track order, which last_video_track depends on.
    for (const auto& t : p.tracks)
        if (std::any_of(inner.begin(), inner.end(),
                        [&](const Clip& c) { return c.track_id() == t.id; }))
            inner_tracks.push_back(t);
    const auto target = last_video_track(inner_tracks);
    if (!target) return fail("A compound clip needs at least one video or photo in it.");

    // Clips at 4 to 6 and 5 to 9 give start 4 and end 9, so the compound lasts 5 and its contents
    // count time from 0.
    double start = std::numeric_limits<double>::max(), end = 0.0;
    for (const auto& c : inner) {
        start = std::min(start, c.start());
        end = std::max(end, c.end());
    }
    const bool sound = clips_have_sound(p, inner);
    inner = shifted_clip_copies(inner, start);
    // A "compounds" value that is no object can hold no compound: it gives way, or the
    // clips erased below would be stored nowhere.
    if (const Json* all = p.extra.find("compounds"); all && !all->is_object())
        p.extra.put("compounds", Json::object());
    for (const auto& id : ids) p.clips.erase(id);

    std::string track = *target;
    // Run after the erase, so the folded clips don't count. A clip that was not selected may lie
    // between them on the same track, where the new clip would overlap it.
    const bool crowded = std::any_of(p.clips.begin(), p.clips.end(), [&](const auto& e) {
        const Clip& c = e.second;
        return c.track_id() == *target && c.start() < end - kTiny && c.end() > start + kTiny;
    });
    if (crowded) {
        std::size_t at = 0;
        for (std::size_t i = 0; i < p.tracks.size(); ++i)
            if (p.tracks[i].id == *target) at = i;
        track = p.add_track(TrackKind::Video, at);
        const auto videos = std::count_if(p.tracks.begin(), p.tracks.end(), [](const Track& t) {
            return t.kind == TrackKind::Video;
        });
        if (Track* made = p.find_track(track)) made->name = "Layer " + std::to_string(videos);
    }

    const std::string key = new_id();
    // The number only makes a readable name, which may occur twice; the key is what identifies the
    // compound.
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

// The compounds stay so that a compound nested in the contents can still be found by its key; the
// other open keys are dropped.
void keep_compound_list(json::OpenKeys& keys) {
    json::OpenKeys kept;
    if (const Json* all = keys.find("compounds")) kept.put("compounds", *all);
    keys = std::move(kept);
}

// Starts from a full copy, so the inner clips find the outer project's assets, transcripts and
// settings. Changes reach the outer project through store_compound_contents.
Project compound_inner_project(const Project& outer, const CompoundContents& contents) {
    Project inner = outer;
    inner.tracks = contents.tracks;
    inner.clips.clear();
    for (auto& [id, c] : clip_id_pairs(contents.clips))
        inner.clips.emplace(std::move(id), std::move(c));
    inner.markers.clear();
    keep_compound_list(inner.extra);
    return inner;
}

void store_compound_contents(Project& outer, std::string_view key, Project inner) {
    for (auto& [id, asset] : inner.assets) outer.assets[id] = std::move(asset);
    for (auto& [id, t] : inner.transcripts) outer.transcripts[id] = std::move(t);
    // Must come before put_compound_entry: the inner list may still hold the old entry for this
    // key and would overwrite the new one.
    if (const Json* all = inner.extra.find("compounds")) outer.extra.put("compounds", *all);
    double h = 0.0;
    std::vector<Clip> clips;
    for (const auto& [id, c] : inner.clips) {
        h = std::max(h, c.end());
        clips.push_back(c);
    }
    put_compound_entry(outer, key, compound_name(outer, key), inner.tracks, clips);
    const std::string asset_id = std::string(kCompoundPrefix) + std::string(key);
    // The length before the edit, read before it is overwritten; it tells which clips showed the
    // whole compound.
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
        // Keeps the window's start at least 0.05 before the new end, with the limit itself held at
        // 0 or more.
        const double in = std::min(m->source_in, std::max(h - 0.05, 0.0));
        // A clip that showed the whole compound goes on doing so; another keeps its length unless
        // the contents got too short for it. From 10 to 12, a whole clip grows to 12 and one at
        // source_in 3 lasting 4 is unchanged. From 10 to 5, they end up 5 and 5 - 3 = 2 long.
        if (m->source_in < kTiny && std::fabs(m->duration - u) <= 0.001)
            m->duration = h;
        else
            m->duration = std::min(m->duration, h - in);
        // Even an emptied compound, with h 0, leaves a clip of 0.05 rather than one of no length.
        m->duration = std::max(m->duration, 0.05);
        m->source_in = in;
    }
    outer.apply_magnet();
}

// Returns true once the compound clip has been taken out, even when nothing takes its place, as
// when it is disabled or its contents can't be read. False means the id is no compound clip and
// the project is unchanged. Compounds inside the contents come in as clips and aren't expanded
// further here.
bool expand_compound_clips(Project& p, std::string_view clip_id) {
    auto found = p.clips.find(std::string(clip_id));
    if (found == p.clips.end()) return false;
    const auto key = compound_key_of(found->second);
    if (!key) return false;
    // A copy, since the erase destroys the original and its fields are needed to the end.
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
    // Cuts away what lies outside the window on each track. With source_in 3 and duration 4, 3 to
    // 7 remains.
    for (const auto& k : t.tracks) {
        t.clear_range(k.id, {}, -1e9, in);
        t.clear_range(k.id, {}, out, 1e12);
    }

    const auto main = last_video_track(t.tracks);
    const std::size_t outer_index = track_index(p, c.track_id);
    std::map<std::string, std::string> mapped;
    std::vector<Track> above;
    IdSet hidden, muted;
    // The lowest video track's clips go on the compound clip's own track, and each other inner
    // track gets a new one. Hidden and muted are noted by inner track id, since the lowest track's
    // flags have no new track to go to and must act on its clips instead.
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
    // The insertion point moves along with i, which keeps the inner order. With outer_index 2 and
    // two tracks, they land at 2 and 3 and the compound clip's own track moves to 4.
    for (std::size_t i = 0; i < above.size(); ++i) {
        made_visual.push_back(above[i].id);
        const std::size_t at = std::min(outer_index + i, p.tracks.size());
        p.tracks.insert(p.tracks.begin() + static_cast<std::ptrdiff_t>(at), above[i]);
    }

    // Turns inner time into outer time. For a compound at 20 with source_in 3 the shift is 17, so
    // an inner clip at 5 lands at 22.
    const double shift = c.start - in;
    const bool identity = is_identity(c.transform);
    for (auto [inner_id, ic] : t.clips) {
        const std::string old_track = ic.track_id();
        auto to = mapped.find(old_track);
        if (hidden.contains(old_track) || to == mapped.end()) continue;
        // Has to be read before the shift changes the clip's start.
        const bool began_at_window = ic.start() <= in + kTiny;
        ic.set_id(joined(c.id, inner_id));
        ic.set_track_id(to->second);
        ic.base().start += shift;
        // Links are renamed in the same way as ids, so clips stay linked within this expansion but
        // not with those of another.
        if (ic.link_id()) ic.set_link_id(joined(c.id, *ic.link_id()));
        if (auto* m = ic.as<MediaClip>()) {
            if (!identity) {
                compose(m->transform, c.transform);
                compose_keyframes(*m, c.transform);
            }
            m->volume *= c.volume;
            if (c.audio_muted || muted.contains(old_track)) m->audio_muted = true;
            // The compound's transition in goes only to a clip on the lowest video track that
            // starts where the window does.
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

    // Colour settings go on an adjustment layer instead of on the inner clips. Its track is put in
    // at outer_index after the visual ones, so it ends up ahead of them in the list.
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
        // The compound's placement is already worked into the inner clips, so the layer itself
        // stays centred and full size.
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

Project flattened_for_render(const Project& project, FlattenNotes* notes) {
    if (!has_compound_clips(project)) return project;
    Project copy = project;
    copy.settings.magnetic = false;
    const std::set<std::string> looped = self_containing_compounds(project);
    // Writes a key once into the list chosen by the member pointer, however many clips show it.
    auto note = [&](std::vector<std::string> FlattenNotes::*list, const std::string& key) {
        if (!notes) return;
        auto& keys = notes->*list;
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    };
    for (int level = 0; level < kMaxDepth; ++level) {
        // Ids are gathered first, as expanding adds and erases clips. Nested compounds brought in
        // by this pass wait for the next.
        std::vector<std::string> ids;
        for (const auto& [id, c] : copy.clips)
            if (compound_key_of(c)) ids.push_back(id);
        if (ids.empty()) break;
        for (const auto& id : ids) {
            const auto found = copy.clips.find(id);
            if (found == copy.clips.end()) continue;
            const std::string key = *compound_key_of(found->second);
            if (looped.contains(key)) {
                copy.clips.erase(found);
                note(&FlattenNotes::self_containing, key);
                continue;
            }
            // Expanding swaps the clip for what its window shows and, at most, a colour layer.
            const auto* m = found->second.as<MediaClip>();
            const double in = m->source_in, out = in + m->duration;
            // The size still counts the compound clip itself, and that one place covers the colour
            // layer. With 10 clips and 5 in the window the result is at most 9 + 5 + 1 = 15, which
            // is the sum compared here.
            if (copy.clips.size() + window_clip_count(copy, key, in, out) > kMaxFlattenedClips) {
                copy.clips.erase(found);
                note(&FlattenNotes::too_many_clips, key);
                continue;
            }
            expand_compound_clips(copy, id);
        }
    }
    std::erase_if(copy.clips, [](const auto& e) { return compound_key_of(e.second).has_value(); });
    return copy;
}

// Does a full flattening just to collect the notes. One message at most comes back: a compound
// holding itself goes before one with too many clips, and the first key noted gives the name.
std::optional<std::string> compound_notice(const Project& project) {
    if (!has_compound_clips(project)) return std::nullopt;
    FlattenNotes notes;
    (void)flattened_for_render(project, &notes);
    if (!notes.self_containing.empty())
        return "\"" + compound_name(project, notes.self_containing.front()) +
               "\" holds a copy of itself, so it can't be played. It's left out of the preview "
               "and the export.";
    if (!notes.too_many_clips.empty())
        return "\"" + compound_name(project, notes.too_many_clips.front()) +
               "\" holds more than 100,000 clips in all, so it can't be played. It's left out "
               "of the preview and the export.";
    return std::nullopt;
}

}  // namespace tavelin::core
