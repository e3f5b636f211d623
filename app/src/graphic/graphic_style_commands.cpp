// The look of the selected graphics: corners, outline, dashes, thickness, see-through, arrow
// ends and fill. Each click is one edit over every selected graphic; a big counting number
// keeps its outline and thickness and takes a fill as the colour of its digits.
#include <algorithm>
#include <functional>

#include "graphic/graphic_style.h"

#include "brevel/brevel.h"
#include "graphic/graphic_commands.h"
#include "tavelin/core/records/graphic_sample.h"
#include "tavelin/core/records/text_style.h"
#include "text/text_style_edits.h"

namespace tavelin::app {

namespace {

using core::GKind;
using core::Graphic;
using core::TextStyle;

constexpr float kThinnest = 1.0f / 360.0f;
constexpr float kThickest = 20.0f / 360.0f;
constexpr const char* kBlue = "#3b9cff";
constexpr const char* kWhite = "#ffffff";

using Change = std::function<void(core::TextClip&, TextStyle&, Graphic&)>;

// Every selected graphic read, changed and written back whole, as one edit.
void change_graphics(Brevel& view, const Change& change) {
    const std::vector<std::string> ids = selected_graphic_ids(view);
    if (ids.empty()) return;
    view.edit([&](core::Project& p) {
        for (const std::string& id : ids) {
            auto it = p.clips.find(id);
            if (it == p.clips.end()) continue;
            auto* t = it->second.as<core::TextClip>();
            if (!t) continue;
            TextStyle style = core::clip_text_style(t->style, core::default_text_style());
            if (!style.graphic) continue;
            change(*t, style, *style.graphic);
            t->style = written_style(style, t->style);
        }
    });
}

bool ascii_case_blind_equal(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

std::optional<SelectedGraphic> selected_graphics(const Brevel& b) {
    const std::vector<std::string> ids = selected_graphic_ids(b);
    if (ids.empty()) return std::nullopt;
    const auto* t = b.project.clips.at(ids.front()).as<core::TextClip>();
    if (!t) return std::nullopt;
    TextStyle style = core::clip_text_style(t->style, core::default_text_style());
    if (!style.graphic) return std::nullopt;
    SelectedGraphic out;
    out.graphic = *style.graphic;
    style.graphic.reset();
    out.style = std::move(style);
    out.opacity = t->transform.opacity;
    return out;
}

void set_graphic_corners(Brevel& b, bool round) {
    change_graphics(b, [&](core::TextClip&, TextStyle&, Graphic& g) {
        if (g.kind == GKind::Rect) g.round = round ? 0.4f : 0.0f;
    });
}

void set_graphic_outline(Brevel& b, std::optional<std::string> colour) {
    change_graphics(b, [&](core::TextClip&, TextStyle&, Graphic& g) {
        if (g.count) return;
        if (colour) {
            g.stroke = *colour;
        } else if (g.kind != GKind::Line) {
            g.stroke.reset();
            // Neither filled nor outlined it could not be seen.
            if (!g.fill) g.fill = kBlue;
        }
    });
}

void set_graphic_dashes(Brevel& b) {
    // One click makes every selected line dashed or every one solid, after the first graphic.
    const auto first = selected_graphics(b);
    const bool dashed = !(first && first->graphic.dashed);
    change_graphics(b, [&](core::TextClip&, TextStyle&, Graphic& g) {
        if (g.kind == GKind::Line) g.dashed = dashed;
    });
}

void set_graphic_thickness(Brevel& b, float step) {
    change_graphics(b, [&](core::TextClip&, TextStyle&, Graphic& g) {
        if (g.count) return;
        // A stored NaN gives the thinnest line: max keeps its first argument then.
        g.thick = std::min(kThickest, std::max(kThinnest, g.thick + step / 360.0f));
        if (step > 0 && g.kind != GKind::Line && !g.stroke) g.stroke = kWhite;
    });
}

void set_graphic_opacity(Brevel& b, double opacity) {
    change_graphics(
        b, [&](core::TextClip& t, TextStyle&, Graphic&) { t.transform.opacity = opacity; });
}

void set_arrow_ends(Brevel& b, bool start, bool end) {
    change_graphics(b, [&](core::TextClip&, TextStyle&, Graphic& g) {
        if (g.kind != GKind::Line) return;
        g.head_start = start;
        g.head_end = end;
    });
}

void set_graphic_fill(Brevel& b, std::optional<std::string> colour) {
    change_graphics(b, [&](core::TextClip&, TextStyle& s, Graphic& g) {
        if (g.count) {
            if (colour) s.color = *colour;
            return;
        }
        if (g.kind == GKind::Line) {
            if (colour) g.stroke = *colour;
            return;
        }
        // The words keep up with the fill unless the user chose their colour.
        const std::string matched =
            g.fill ? std::string(core::contrast_text_color(*g.fill)) : kWhite;
        g.fill = colour;
        if (colour) {
            if (s.color.size() == 7 && ascii_case_blind_equal(s.color, matched))
                s.color = std::string(core::contrast_text_color(*colour));
        } else if (!g.stroke) {
            g.stroke = kWhite;
        }
    });
}

}  // namespace tavelin::app
