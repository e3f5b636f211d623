/*
 * Holds the catalogue of ready-made graphics, builds the sample behind each catalogue name, and
 * gives labels and search for them. A name from the catalogue is the key into the sample builder,
 * so the two must stay in step. The builder sizes things by the frame's shorter side and then
 * converts to frame fractions, which keeps shapes in proportion for any aspect. Search and labels
 * share the same splitting of text into words.
 */
#include "graphic/graphic_gallery.h"

#include <QString>
#include <algorithm>
#include <array>

#include "tavelin/core/utf8.h"

namespace tavelin::app {

namespace {

using core::GKind;
using G = GraphicGroup;

// New shapes step through these colours and start again after the sixth.
constexpr std::array<std::string_view, 6> sample_palette{"#3b9cff", "#2ecc8f", "#ff9f43",
                                                         "#ffd23f", "#ff4d5e", "#14b8a6"};

// Goes through QString so that letters outside ASCII are lowered too.
std::string lower(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size())).toLower().toStdString();
}

// Pieces between runs of Unicode white space.
std::vector<std::string> words_of(std::string_view text) {
    std::vector<std::string> out;
    std::string word;
    for (std::size_t at = 0; at < text.size();) {
        const core::Utf8Step s = core::utf8_step(text, at);
        // A step of length zero would loop forever, so at least one byte is taken. Bytes that do
        // not form a complete character stay in the word.
        const std::size_t n = std::max<std::size_t>(s.length, 1);
        if (s.kind == core::Utf8Step::Kind::Complete && core::is_white_space(s.code_point)) {
            if (!word.empty()) out.push_back(std::move(word));
            // A moved-from string has no certain content, so it is cleared before the next word.
            word.clear();
        } else {
            word.append(text.substr(at, n));
        }
        at += n;
    }
    if (!word.empty()) out.push_back(std::move(word));
    return out;
}

// Cuts white space off both ends but keeps what lies between. Only white space comes before the
// first word, so its first occurrence is the start, and the last occurrence of the last word marks
// the end: "  a b  a " becomes "a b  a".
std::string trimmed(std::string_view text) {
    const auto words = words_of(text);
    if (words.empty()) return {};
    const std::size_t from = text.find(words.front());
    const std::size_t to = text.rfind(words.back()) + words.back().size();
    return std::string(text.substr(from, to - from));
}

}  // namespace

// a and b are fractions of V, the frame's shorter side, turned into fractions of the width Q and
// height S. On 1920x1080, a = 0.42 gives 453.6 pixels, stored as a width of 0.236. The other
// fields of the graphic are left as they were.
void set_sample_graphic(core::Graphic& graphic, core::GKind kind, float a, float b, const float& V,
                        const float& Q, const float& S, std::string_view colour) {
    graphic.kind = kind;
    graphic.w = V * a / Q;
    graphic.h = V * b / S;
    graphic.fill = std::string(colour);
}

// The enum value is the index, so the names must stand in the order of the enum and cover each of
// its values.
std::string_view graphic_group_name(GraphicGroup group) {
    static constexpr std::array<std::string_view, 5> names{"Shapes", "Lines", "Callouts", "Numbers",
                                                           "Templates"};
    return names[std::size_t(group)];
}

// Follows the same enum order as the display names, so a new group needs an entry in both.
std::string_view graphic_group_key(GraphicGroup group) {
    static constexpr std::array<std::string_view, 5> keys{"shapes", "lines", "callouts", "numbers",
                                                          "templates"};
    return keys[std::size_t(group)];
}

// Built on the first call and kept for the program's life, so the returned reference stays valid.
// Each entry's first string must have a branch in infographic_sample_clips, or choosing it gives
// no sample.
const std::vector<GalleryEntry>& graphic_gallery() {
    static const std::vector<GalleryEntry> entries{
        {"box", "Box", "A plain rectangle. Great for labels and backgrounds.", "rectangle square",
         G::Shapes},
        {"rbox", "Rounded box", "A box with soft corners.", "rectangle button card", G::Shapes},
        {"circle", "Circle", "A round shape.", "round oval dot", G::Shapes},
        {"pill", "Pill", "A long rounded label shape.", "tag label capsule", G::Shapes},
        {"triangle", "Triangle", "A triangle. Handy as a pointer or warning sign.",
         "warning pointer", G::Shapes},
        {"diamond", "Diamond", "A diamond. Often used for a yes/no question.", "question decision",
         G::Shapes},
        {"star", "Star", "A star for ratings or highlights.", "rating favourite", G::Shapes},
        {"badge", "Number badge", "A round badge with a number. The next number is picked for you.",
         "step count one two", G::Shapes},
        {"line", "Line", "A straight line. Drag its ends to move them.", "stroke", G::Lines},
        {"arrow", "Arrow", "An arrow. Drag the ends to point it, drag the middle dot to bend it.",
         "point direction", G::Lines},
        {"double", "Double arrow", "An arrow with a point at both ends.", "both two way", G::Lines},
        {"curve", "Curved arrow",
         "An arrow that is already bent. Drag the middle dot to change the curve.", "bent",
         G::Lines},
        {"dashed", "Dashed arrow", "An arrow made of dashes.", "dotted", G::Lines},
        {"hcircle", "Highlight circle",
         "A ring that circles something in your video. See-through inside.", "ring circle around",
         G::Callouts},
        {"hbox", "Highlight box", "A see-through yellow marker box, like a highlighter pen.",
         "marker highlighter", G::Callouts},
        {"underline", "Underline", "A thick line to underline a word.", "line under", G::Callouts},
        {"number", "Big number",
         "A number that counts up from zero when it appears. Double-click to change it.",
         "count 1250", G::Numbers},
        {"money", "Money", "A money amount that counts up.", "dollar price cash", G::Numbers},
        {"percent", "Percent", "A percentage that counts up.", "percentage", G::Numbers},
        {"growth", "Growth", "A growth number such as +300%.", "increase up", G::Numbers},
    };
    return entries;
}

// Starts from a plain filled box with default text, lets the branch for the name change it, then
// sets the text colour and the position from the result. Those last steps read the graphic's kind,
// fill, stroke and length, so they have to follow the branches.
std::optional<core::GraphicSample> infographic_sample_clips(std::string_view name,
                                                            const core::Aspect& aspect,
                                                            const core::GraphicCounts& counts) {
    const auto [Wi, Hi] = aspect.frame_size();
    const double W = Wi, H = Hi;
    // Shapes are measured against m, text against o. On a 1080x1920 frame m is 1080 and o is 1728,
    // so a text size of 0.07 is stored as 0.04375, which is again 7 % of the shorter side.
    const double m = std::min(W, H), o = std::min(H, 1.6 * W);
    core::GraphicSample s;
    core::Graphic g;
    g.kind = GKind::Rect;
    g.fill = "#E8852B";
    g.stroke.reset();
    g.thick = 0.011f;
    g.round = 0.0f;
    s.style = core::default_text_style();
    s.style.font = "inter-black";
    s.style.outline = false;
    s.style.shadow = false;
    s.style.anim_in = core::Anim::Pop;
    s.style.anim_out = core::Anim::Fade;
    double lower_by = 0;
    const std::uint64_t n = counts.shapes;
    // With three shapes counted, a box gets index 3 and a rounded box index 4. The differing
    // offsets in the branches vary the colours between kinds at the same count.
    auto P = [](std::uint64_t i) { return std::string(sample_palette[i % 6]); };
    auto size = [&](double a, double b) {
        g.w = float(a * m / W);
        g.h = float(b * m / H);
    };
    auto text_size = [&](double k) { s.style.size = float(k * m / o); };
    const float V = float(m), Q = float(W), S = float(H);
    auto shape = [&](GKind kind, double a, double b, const std::string& fill, double k) {
        set_sample_graphic(g, kind, float(a), float(b), V, Q, S, fill);
        text_size(k);
    };
    // Makes a horizontal line whose length is a fraction of the shorter side. The fill is removed,
    // so the stroke alone gives the colour, and the entrance draws the line on.
    auto line = [&](double a, std::string stroke, float thick) {
        g.kind = GKind::Line;
        g.dx = float(a * m / W);
        g.dy = 0;
        g.fill.reset();
        g.stroke = std::move(stroke);
        g.thick = thick;
        s.style.anim_in = core::Anim::Draw;
    };
    // The box has neither fill nor stroke, so only the digits show and it serves as their frame.
    // The outline keeps the text readable without a background.
    auto number = [&](const char* text, const char* colour) {
        g.kind = GKind::Rect;
        size(0.58, 0.2);
        g.fill.reset();
        g.stroke.reset();
        g.count = true;
        text_size(0.15);
        s.style.outline = true;
        s.style.anim_in = core::Anim::Fade;
        s.text = text;
        s.style.color = colour;
    };
    if (name == "box") {
        shape(GKind::Rect, 0.42, 0.25, P(n), 0.07);
    } else if (name == "rbox") {
        shape(GKind::Rect, 0.42, 0.25, P(n + 1), 0.07);
        g.round = 0.4f;
    } else if (name == "pill") {
        shape(GKind::Rect, 0.47, 0.15, P(n + 2), 0.055);
        g.round = 1.0f;
    } else if (name == "circle") {
        shape(GKind::Ellipse, 0.31, 0.31, P(n + 1), 0.07);
    } else if (name == "triangle") {
        shape(GKind::Triangle, 0.33, 0.29, P(n + 3), 0.06);
    } else if (name == "diamond") {
        shape(GKind::Diamond, 0.33, 0.33, P(n + 4), 0.06);
    } else if (name == "star") {
        shape(GKind::Star, 0.32, 0.31, P(n + 5), 0.06);
    } else if (name == "hbox") {
        shape(GKind::Rect, 0.56, 0.145, "#ffd23f", 0.05);
        g.round = 0.4f;
        s.style.anim_in = core::Anim::SlideLeft;
        // The marker's see-through look comes from the clip's opacity, since its fill is solid.
        s.opacity = 0.4;
    } else if (name == "badge") {
        shape(GKind::Ellipse, 0.145, 0.145, "#3b9cff", 0.075);
        // One more than the numbers already counted, so the first badge reads 1.
        s.text = std::to_string(counts.numbers + 1);
    } else if (name == "hcircle") {
        g.kind = GKind::Ellipse;
        size(0.36, 0.36);
        // Without a fill only the ring is drawn, and the video stays visible inside it.
        g.fill.reset();
        g.stroke = "#ffd23f";
        g.thick = 0.014f;
        s.style.anim_in = core::Anim::Draw;
    } else if (name == "line") {
        line(0.39, "#ffffff", 0.014f);
    } else if (name == "arrow") {
        line(0.39, "#ffffff", 0.014f);
        g.head_end = true;
    } else if (name == "curve") {
        line(0.39, "#ffffff", 0.014f);
        g.head_end = true;
        // For a line running to the right, a negative bend bows the curve upwards.
        g.bend = -0.4f;
    } else if (name == "double") {
        line(0.39, "#ffffff", 0.014f);
        g.head_start = g.head_end = true;
    } else if (name == "dashed") {
        line(0.39, "#ffffff", 0.014f);
        g.head_end = true;
        g.dashed = true;
    } else if (name == "underline") {
        line(0.44, "#ffd23f", 0.02f);
        // Kept in pixels until the position is set, where it moves the underline below the centre.
        lower_by = 0.03 * m;
    } else if (name == "number") {
        number("1,250", "#ffffff");
    } else if (name == "growth") {
        number("+300%", "#ff4d5e");
    } else if (name == "percent") {
        number("85%", "#ffd23f");
    } else if (name == "money") {
        number("$4,800", "#2ecc8f");
    } else {
        return std::nullopt;
    }
    // Words on a filled shape take a colour that contrasts with the fill, while a line or an
    // unfilled ring passes on its stroke colour. Counting numbers keep the colour their branch
    // chose.
    if (g.kind == GKind::Line)
        s.style.color = g.stroke.value_or("");
    else if (!g.count && g.fill)
        s.style.color = std::string(core::contrast_text_color(*g.fill));
    else if (!g.count && g.stroke)
        s.style.color = *g.stroke;
    // The shift is the same number of pixels both ways, so samples step along a true diagonal. On
    // 1920x1080 a nudge of 2 is 64.8 pixels, giving x = 0.534 and y = 0.56.
    const double d = 0.03 * double(counts.nudge) * m;
    s.x = float(0.5 + d / W);
    s.y = float(0.5 + (d + lower_by) / H);
    // A line's x is its start, so half its length is taken off to centre it.
    if (g.kind == GKind::Line) s.x -= g.dx / 2;
    // The graphic goes into the style last, once all the changes to it are made.
    s.style.graphic = g;
    return s;
}

// The tests run from special to general: paper wins over a graphic, and a counting number over its
// shape, which would otherwise be called a box. A clip that is neither paper nor a graphic has no
// label.
std::optional<std::string> graphic_label(const core::Clip& clip) {
    const auto* t = clip.as<core::TextClip>();
    if (t == nullptr) return std::nullopt;
    const core::TextStyle style = core::clip_text_style(t->style, core::default_text_style());
    if (style.paper) return "Paper";
    if (!style.graphic) return std::nullopt;
    const core::Graphic& g = *style.graphic;
    std::string name;
    if (g.count) {
        name = "Number";
    } else {
        switch (g.kind) {
            case GKind::Ellipse:
                name = "Circle";
                break;
            case GKind::Triangle:
                name = "Triangle";
                break;
            case GKind::Diamond:
                name = "Diamond";
                break;
            case GKind::Star:
                name = "Star";
                break;
            case GKind::Line:
                name = g.head_start || g.head_end ? "Arrow" : "Line";
                break;
            case GKind::Rect:
                // The small tolerance accepts a rounding just short of 1 as a pill.
                name = g.round >= 0.99f ? "Pill" : "Box";
                break;
        }
    }
    // The clip's words are added when it has any, as in "Box - Hello". White space alone counts as
    // none.
    const std::string words = trimmed(t->text);
    return words.empty() ? name : name + " - " + words;
}

// The group name is searched too, so "callouts" finds that whole group. The spaces between the
// parts stop the end of one from forming a word with the start of the next.
bool graphic_sample_matches(std::string_view label, GraphicGroup group, std::string_view keywords,
                            std::string_view query) {
    return words_occur_in(std::string(label) + " " + std::string(graphic_group_name(group)) + " " +
                              std::string(keywords),
                          query);
}

// Each word of the query must occur somewhere, in any order and also inside a longer word, so "arr
// dash" finds "Dashed arrow". An empty query matches everything.
bool words_occur_in(std::string_view text, std::string_view query) {
    const std::string haystack = lower(text);
    for (const std::string& word : words_of(lower(query)))
        if (haystack.find(word) == std::string::npos) return false;
    return true;
}

}  // namespace tavelin::app
