// The commands that change the look of words: each picks its clips by one of three rules,
// reads each clip's own style, changes one field and writes the whole style back, all as one
// edit.
#include "text/text_style_edits.h"

#include <algorithm>
#include <functional>

#include "brevel/brevel.h"
#include "export_dialog/dialog_widgets.h"
#include "tavelin/core/edit/graphic_placing.h"
#include "tavelin/core/records/caption_style.h"
#include "text/builtin_fonts.h"

namespace tavelin::app {

using core::TextStyle;

core::Json written_style(const core::TextStyle& style, const core::Json& old) {
    core::Json out = core::text_style_value(style);
    if (old.is_object() && out.is_object())
        for (const auto& [key, value] : old.items())
            if (!out.contains(key)) out[key] = value;
    return out;
}

std::optional<std::string> clip_editable_text(const core::Clip& clip) {
    if (const auto* t = clip.as<core::TextClip>()) {
        if (t->style.is_object() && t->style.contains("diagram")) return std::nullopt;
        return t->text;
    }
    if (const auto* c = clip.as<core::CaptionClip>()) {
        std::string out;
        for (std::size_t i = 0; i < c->words.size(); ++i) {
            if (i > 0) out += ' ';
            out += c->words[i].text;
        }
        return out;
    }
    return std::nullopt;
}

namespace {

using Change = std::function<void(TextStyle&)>;

std::vector<std::string> selected_graphics(const Brevel& b) {
    std::vector<std::string> out;
    for (const std::string& id : b.selected_clip_ids())
        if (core::is_graphic(b.project.clips.at(id))) out.push_back(id);
    return out;
}

// Reads, changes and writes one clip; graphics_only skips a clip without a graphic.
void restyle(core::Clip& clip, const Change& change, bool graphics_only) {
    std::optional<TextStyle> style = stage_text_style(clip);
    if (!style || (graphics_only && !style->graphic)) return;
    change(*style);
    if (auto* t = clip.as<core::TextClip>()) t->style = written_style(*style, t->style);
    if (auto* c = clip.as<core::CaptionClip>()) c->style = written_style(*style, c->style);
}

// A stored style restyled once, for the captions that hold the same one. When the new style
// has the old one's keys in the same order, only the values that differ are written, in place:
// the rest of each caption's style is left as it is rather than copied anew.
struct RestyledStyle {
    core::Json before, after;
    std::optional<std::vector<std::pair<std::size_t, core::Json>>> patch;
};

std::optional<std::vector<std::pair<std::size_t, core::Json>>> style_patch(
    const core::Json& before, const core::Json& after) {
    const auto* a = before.get_ptr<const core::Json::object_t*>();
    const auto* b = after.get_ptr<const core::Json::object_t*>();
    if (!a || !b || a->size() != b->size()) return std::nullopt;
    std::vector<std::pair<std::size_t, core::Json>> out;
    for (std::size_t i = 0; i < a->size(); ++i) {
        const auto& [ka, va] = *(a->begin() + std::ptrdiff_t(i));
        const auto& [kb, vb] = *(b->begin() + std::ptrdiff_t(i));
        if (ka != kb) return std::nullopt;
        if (va != vb || va.type() != vb.type()) out.emplace_back(i, vb);
    }
    return out;
}

// Captions mostly share a handful of stored styles, and a caption's new style follows from
// its stored one alone: each distinct one is read and restyled once.
void restyle_captions(core::Project& p, const Change& change) {
    std::vector<RestyledStyle> done;
    for (auto& [id, clip] : p.clips) {
        auto* c = clip.as<core::CaptionClip>();
        if (!c) continue;
        auto hit = std::ranges::find_if(done, [&](const RestyledStyle& d) {
            return d.before.type() == c->style.type() && d.before == c->style;
        });
        if (hit == done.end()) {
            core::Json before = c->style;
            restyle(clip, change, false);
            if (done.size() < 16) {
                auto patch = style_patch(before, c->style);
                done.push_back({std::move(before), c->style, std::move(patch)});
            }
        } else if (hit->patch) {
            auto& entries = c->style.get_ref<core::Json::object_t&>();
            for (const auto& [at, value] : *hit->patch)
                (entries.begin() + std::ptrdiff_t(at))->second = value;
        } else {
            c->style = hit->after;
        }
    }
}

void edit_graphics(Brevel& b, const std::vector<std::string>& ids, const Change& change) {
    b.edit([&](core::Project& p) {
        for (const std::string& id : ids)
            if (auto it = p.clips.find(id); it != p.clips.end()) restyle(it->second, change, true);
    });
}

// The style targets: with two or more graphics selected and the primary one of them, those;
// else every caption for a caption, the clip alone for a text, nothing for any other clip.
void edit_style_targets(Brevel& b, const Change& change) {
    if (!b.selected_clip) return;
    const std::string primary = *b.selected_clip;
    const std::vector<std::string> graphics = selected_graphics(b);
    if (graphics.size() >= 2 && std::ranges::find(graphics, primary) != graphics.end())
        return edit_graphics(b, graphics, change);
    b.edit([&](core::Project& p) {
        auto it = p.clips.find(primary);
        if (it == p.clips.end()) return;
        if (it->second.as<core::CaptionClip>()) {
            restyle_captions(p, change);
        } else if (it->second.as<core::TextClip>()) {
            restyle(it->second, change, false);
        }
    });
}

void edit_selected_graphics(Brevel& b, const Change& change) {
    const std::vector<std::string> graphics = selected_graphics(b);
    if (!graphics.empty()) edit_graphics(b, graphics, change);
}

// The bounds hold whatever the size was before: a size under the least grows to it.
float smaller(float s) {
    const float next = s / 1.15f;
    return next <= 0.015f ? 0.015f : next;
}
float bigger(float s, float most) {
    const float next = s * 1.15f;
    return next >= most ? most : next;
}

}  // namespace

void set_text_accent(Brevel& view, core::Accent accent) {
    edit_style_targets(view, [&](TextStyle& s) { s.accent = accent; });
}
void set_text_motion(Brevel& view, core::Loop motion) {
    edit_style_targets(view, [&](TextStyle& s) { s.motion = motion; });
}
void set_text_animation(Brevel& view, bool entrance, core::Anim animation) {
    edit_style_targets(view,
                       [&](TextStyle& s) { (entrance ? s.anim_in : s.anim_out) = animation; });
}
void make_text_smaller(Brevel& view) {
    edit_style_targets(view, [](TextStyle& s) { s.size = smaller(s.size); });
}
void make_text_bigger(Brevel& view) {
    edit_style_targets(view, [](TextStyle& s) { s.size = bigger(s.size, 0.2f); });
}
void set_text_colour(Brevel& view, const std::string& colour) {
    edit_style_targets(view, [&](TextStyle& s) { s.color = colour; });
}
void set_text_highlight_colour(Brevel& view, std::string_view kind, const std::string& colour) {
    edit_style_targets(view, [&](TextStyle& s) {
        if (kind == "hlbox")
            s.highlight_box = colour;
        else if (kind == "hl")
            s.highlight = colour;
        else
            s.background = colour;
    });
}
void toggle_text_box(Brevel& view) {
    edit_style_targets(view, [](TextStyle& s) {
        if (s.background)
            s.background.reset();
        else
            s.background = "#000000";
    });
}
void toggle_text_outline(Brevel& view) {
    edit_style_targets(view, [](TextStyle& s) { s.outline = !s.outline; });
}
void toggle_text_shadow(Brevel& view) {
    edit_style_targets(view, [](TextStyle& s) { s.shadow = !s.shadow; });
}
void toggle_text_caps(Brevel& view) {
    edit_style_targets(view, [](TextStyle& s) { s.uppercase = !s.uppercase; });
}
void set_text_font(Brevel& view, const std::string& font) {
    edit_style_targets(view, [&](TextStyle& s) { s.font = font; });
}

void set_graphic_colour(Brevel& view, const std::string& colour) {
    edit_selected_graphics(view, [&](TextStyle& s) { s.color = colour; });
}
void cycle_graphic_font(Brevel& view) {
    edit_selected_graphics(view, [](TextStyle& s) {
        const auto table = builtin_font_table();
        auto it = std::ranges::find_if(table, [&](const BuiltinFont& f) { return f.id == s.font; });
        const std::size_t next =
            it == table.end() ? 1 : std::size_t(it - table.begin() + 1) % table.size();
        s.font = std::string(table[next].id);
    });
}
void make_graphic_text_smaller(Brevel& view) {
    edit_selected_graphics(view, [](TextStyle& s) { s.size = smaller(s.size); });
}
void make_graphic_text_bigger(Brevel& view) {
    edit_selected_graphics(view, [](TextStyle& s) { s.size = bigger(s.size, 0.4f); });
}

void apply_caption_style(Brevel& view, core::TextStyle style) {
    const core::Json value = core::text_style_value(style);
    view.edit([&](core::Project& p) {
        for (auto& [id, clip] : p.clips)
            if (auto* c = clip.as<core::CaptionClip>()) c->style = value;
    });
}

}  // namespace tavelin::app
