// The text engine from the command line, on the code the editor runs, for the end-to-end
// tests: shaping, line breaks, measuring, the layers of a project at a time and their picture.
//   shape FONT-ID SIZE SPACING TEXT      "width W em E", then "FONT CHAR X Y ADVANCE GLYPH"
//   unsupported TEXT                     true or false
//   lines FONT-ID SIZE WRAP TEXT         one broken line a line
//   measure STYLE-JSON TEXT W H [SCALE]  "none" or the box's two fractions
//   fit STYLE-JSON TEXT W H [SCALE]      the fit factor
//   layers PROJECT T [EDIT-ID]           one JSON object a line per layer, in drawing order
//   draw PROJECT T W H OUT.png           the layers' picture as an RGBA PNG
//   count TARGET PROGRESS                the counting number's text
//   colour TEXT                          "R G B"
//   ends KIND W H                        one line an arrow: "i sx sy ex ey", or "i none"
//   explode KIND ASPECT                  one JSON object a piece: text, style, delay, x, y
//   sample NAME ASPECT SHAPES NUMBERS NUDGE  the sample as one JSON object, or "none"
//   label CLIP-JSON                      the timeline's name of a graphic, or "none"
//   matches LABEL GROUP KEYWORDS QUERY   true or false
#include <QImage>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "graphic/diagram_explode.h"
#include "graphic/diagram_layout.h"
#include "graphic/graphic_gallery.h"
#include "graphic/title_layers.h"
#include "probe_project.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/project/frame_shape.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/records/graphic.h"
#include "text/draw_text.h"
#include "text/text_renderer.h"

namespace {

using namespace tavelin;
using namespace tavelin::app;

// Returns 1 after printing, so a branch can end with "return fail(...)" and that value becomes the
// exit code.
int fail(const std::string& message) {
    std::cerr << "tavelin_text_probe: " << message << "\n";
    return 1;
}

// True when the whole text is one number: for "12px" stof reads 12 and stops after 2 of 4
// characters, so it is refused. Text without a number, or out of float's range, makes stof throw,
// which also ends as false. out may already be overwritten when the answer is false, so callers
// must drop it then.
bool number(const char* text, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(text, &used);
        return used == std::string(text).size();
    } catch (...) {
        return false;
    }
}

// A fixed four decimals keeps the output comparable as text: 0.5 prints as "0.5000". snprintf cuts
// a huge value off at the buffer's end rather than writing past it.
std::string fixed(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

// Empty when the text does not parse as JSON. What a parsed value means as a style is left to
// clip_text_style, which is handed the default style as well.
std::optional<core::TextStyle> style_of(const std::string& text) {
    const auto parsed = core::json::parse(text);
    if (!parsed) return std::nullopt;
    return core::clip_text_style(*parsed, core::default_text_style());
}

// Optional values are written as null instead of being left out, so each layer's object has the
// same keys.
core::Json layer_json(const TitleLayer& l) {
    core::Json o = core::Json::object();
    o["activeWord"] = l.active_word ? core::Json(*l.active_word) : core::Json(nullptr);
    o["clipId"] = l.clip_id;
    o["text"] = l.text;
    o["style"] = core::json::to_value(l.style);
    o["wiggle"] = l.wiggle ? core::Json(*l.wiggle) : core::Json(nullptr);
    // The mode goes out as its number, not its name, so renumbering the enum would change this
    // output.
    o["revealMode"] = std::uint32_t(l.reveal_mode);
    o["reveal"] = l.reveal;
    o["accentReveal"] = l.accent_reveal;
    o["blur"] = l.blur;
    o["glitch"] = l.glitch;
    o["draw"] = l.draw;
    o["x"] = l.x;
    o["y"] = l.y;
    o["opacity"] = l.opacity;
    o["scale"] = l.scale;
    o["yOffset"] = l.y_offset;
    // Rotation lives on the style's graphic, not on the layer; a layer without a graphic reports
    // 0.
    o["rotation"] = l.style.graphic ? l.style.graphic->rotation : 0.0f;
    return o;
}

// Each command is a branch that checks its arguments, prints its answer and returns, so no branch
// falls through into the next.
int run(int argc, char** argv) {
    if (argc < 2) return fail("usage: tavelin_text_probe COMMAND ARGS...");
    const std::string cmd = argv[1];
    // n counts the arguments after the command; argv[0] and the command itself add the 2. need(4)
    // asks for argc of at least 6, which makes argv[5] the last one that may be read. Extra
    // arguments pass.
    auto need = [&](int n) { return argc >= n + 2; };
    if (cmd == "shape") {
        float size = 0, spacing = 0;
        // need comes first in these conditions because || stops there when arguments are missing,
        // before argv is read past its end.
        if (!need(4) || !number(argv[3], size) || !number(argv[4], spacing))
            return fail("shape FONT-ID SIZE SPACING TEXT");
        const TextRenderer& r = measuring_renderer();
        const ShapedRun run = r.shape_run(r.display_font(argv[2]), argv[5], size, size, spacing);
        std::cout << "width " << fixed(run.width) << " em " << fixed(run.em) << "\n";
        for (const PositionedGlyph& g : run.glyphs)
            std::cout << g.font << " " << g.char_index << " " << fixed(g.x) << " " << fixed(g.y)
                      << " " << fixed(g.advance) << " " << g.glyph << "\n";
        return 0;
    }
    if (cmd == "unsupported") {
        if (!need(1)) return fail("unsupported TEXT");
        std::cout << (text_has_unsupported_script(argv[2]) ? "true" : "false") << "\n";
        return 0;
    }
    if (cmd == "lines") {
        float size = 0, wrap = 0;
        if (!need(4) || !number(argv[3], size) || !number(argv[4], wrap))
            return fail("lines FONT-ID SIZE WRAP TEXT");
        const TextRenderer& r = measuring_renderer();
        for (const std::string& l : r.layout_lines(r.display_font(argv[2]), argv[5], size, wrap))
            std::cout << l << "\n";
        return 0;
    }
    if (cmd == "measure" || cmd == "fit") {
        float W = 0, H = 0, scale = 1;
        // SCALE may be left out and then stays 1, but one that is given and is not a number is
        // refused rather than replaced by 1.
        if (!need(4) || !number(argv[4], W) || !number(argv[5], H) ||
            (argc > 6 && !number(argv[6], scale)))
            return fail(cmd + " STYLE-JSON TEXT W H [SCALE]");
        const auto style = style_of(argv[2]);
        if (!style) return fail("the style is not JSON");
        // Only the style, text and scale come from the command line; the layer's other fields keep
        // the values a new TitleLayer has.
        TitleLayer l;
        l.style = *style;
        l.text = argv[3];
        l.scale = scale;
        if (cmd == "fit") {
            std::cout << fixed(text_fit_scale(l, W, H)) << "\n";
            return 0;
        }
        // An empty result is printed as an answer, "none", with exit 0; it is not treated as an
        // error.
        const auto box = measuring_renderer().measure_text(l, W, H);
        if (!box)
            std::cout << "none\n";
        else
            std::cout << fixed(box->first) << " " << fixed(box->second) << "\n";
        return 0;
    }
    if (cmd == "layers" || cmd == "draw") {
        float t = 0;
        // Two arguments are enough for layers. draw needs three more and checks them further down,
        // after the project is read, so an unreadable project is reported before a bad size.
        if (!need(2) || !number(argv[3], t)) return fail(cmd + " PROJECT T ...");
        const auto project = test::read_project_file(argv[2]);
        if (!project) return fail(std::string("cannot read the project ") + argv[2]);
        if (cmd == "layers") {
            // Stays empty without EDIT-ID, which title_layers_at can tell apart from an id that
            // was given.
            std::optional<std::string> editing;
            if (argc > 4) editing = argv[4];
            for (const TitleLayer& l : title_layers_at(*project, editing, t))
                std::cout << core::json::write(layer_json(l), core::json::Layout::Compact) << "\n";
            return 0;
        }
        float W = 0, H = 0;
        // Written as !(W >= 1) instead of W < 1 so that NaN, which stof accepts as "nan", is
        // refused too. Anything below 1 would become 0 pixels in the conversion that follows.
        if (!need(5) || !number(argv[4], W) || !number(argv[5], H) || !(W >= 1) || !(H >= 1))
            return fail("draw PROJECT T W H OUT.png");
        const auto renderer = load_builtin_fonts();
        // The fraction is dropped, not rounded: 640.9 gives 640 pixels. The renderer, the image
        // and the copy loop must share these same whole sizes.
        const auto w = std::uint32_t(W), h = std::uint32_t(H);
        std::vector<std::uint8_t> bgra =
            render_text_layers_image(*renderer, w, h, title_layers_at(*project, std::nullopt, t));
        QImage image(int(w), int(h), QImage::Format_RGBA8888);
        for (std::uint32_t y = 0; y < h; ++y) {
            uchar* row = image.scanLine(int(y));
            for (std::uint32_t x = 0; x < w; ++x) {
                // The source rows are packed without gaps, 4 bytes a pixel: with w = 10, pixel x =
                // 2, y = 1 starts at (1 * 10 + 2) * 4 = 48. The cast widens the sum before it is
                // multiplied, so a large picture does not wrap at 32 bits.
                const std::uint8_t* p = bgra.data() + (std::size_t(y) * w + x) * 4;
                // Blue and red change places, because Format_RGBA8888 stores R, G, B, A in that
                // byte order on any machine: source bytes 10 20 30 255 become 30 20 10 255.
                row[x * 4 + 0] = p[2];
                row[x * 4 + 1] = p[1];
                row[x * 4 + 2] = p[0];
                row[x * 4 + 3] = p[3];
            }
        }
        // Naming the format makes the result a PNG whatever suffix the path has.
        if (!image.save(QString::fromLocal8Bit(argv[6]), "PNG"))
            return fail(std::string("cannot write ") + argv[6]);
        return 0;
    }
    if (cmd == "count") {
        float p = 0;
        // TARGET is passed on as text; only PROGRESS has to be a number.
        if (!need(2) || !number(argv[3], p)) return fail("count TARGET PROGRESS");
        std::cout << format_counting_number(argv[2], p) << "\n";
        return 0;
    }
    if (cmd == "colour") {
        if (!need(1)) return fail("colour TEXT");
        const core::Rgb c = core::parse_hex_color(argv[2]);
        // The int casts print the parts as numbers even if their type is character-sized.
        std::cout << int(c.r) << " " << int(c.g) << " " << int(c.b) << "\n";
        return 0;
    }
    if (cmd == "ends" || cmd == "explode") {
        // The bare word is put in quotes to make it a JSON string, so the kind is read by the same
        // JSON names the records use. The need(1) test keeps a missing KIND from reaching argv[2].
        const auto kind = core::json::from_text<core::DiagramKind>(std::string("\"") +
                                                                   (need(1) ? argv[2] : "") + "\"");
        if (!kind) return fail(cmd + ": unknown diagram kind");
        if (cmd == "explode") {
            // A missing ASPECT and one that does not parse both end up empty, so a single check
            // covers them.
            const auto aspect = need(2) ? core::Aspect::parse(argv[3]) : std::nullopt;
            if (!aspect) return fail("explode KIND ASPECT");
            for (const DiagramPiece& p :
                 explode_diagram_clips(*kind, *aspect, measuring_renderer())) {
                core::Json o = core::Json::object();
                o["text"] = p.text;
                o["style"] = core::json::to_value(p.style);
                o["delay"] = p.delay;
                o["x"] = p.x;
                o["y"] = p.y;
                std::cout << core::json::write(o, core::json::Layout::Compact) << "\n";
            }
            return 0;
        }
        float W = 0, H = 0;
        if (!need(3) || !number(argv[3], W) || !number(argv[4], H) || !(W > 0) || !(H > 0))
            return fail("ends KIND W H");
        // A square counts as tall: 500 by 500 gives true. The layout and the arrow ends must get
        // the same flag, since the ends are worked out from that layout's boxes.
        const bool tall = H >= W;
        const DiagramLayout layout = layout_diagram(*kind, tall);
        for (std::size_t i = 0; i < layout.arrows.size(); ++i) {
            const auto e = diagram_connector_ends(layout.boxes, layout.arrows[i], tall, W, H);
            // The index is printed before the result is looked at, so an arrow without ends still
            // gets its line and the numbering matches layout.arrows.
            std::cout << i;
            if (e)
                std::cout << " " << fixed(e->sx) << " " << fixed(e->sy) << " " << fixed(e->ex)
                          << " " << fixed(e->ey) << "\n";
            else
                std::cout << " none\n";
        }
        return 0;
    }
    if (cmd == "sample") {
        const auto aspect = need(2) ? core::Aspect::parse(argv[3]) : std::nullopt;
        core::GraphicCounts n;
        try {
            // The throw sends missing arguments to the same handler as stoull's own exceptions,
            // giving one usage message. Past this block aspect is known to hold a value.
            if (!aspect || !need(5)) throw 0;
            n.shapes = std::stoull(argv[4]);
            n.numbers = std::stoull(argv[5]);
            n.nudge = std::stoull(argv[6]);
        } catch (...) {
            return fail("sample NAME ASPECT SHAPES NUMBERS NUDGE");
        }
        const auto s = infographic_sample_clips(argv[2], *aspect, n);
        if (!s) {
            std::cout << "none\n";
            return 0;
        }
        core::Json o = core::Json::object();
        o["text"] = s->text;
        o["style"] = core::json::to_value(s->style);
        o["opacity"] = s->opacity;
        o["delay"] = s->delay;
        o["x"] = s->x;
        o["y"] = s->y;
        std::cout << core::json::write(o, core::json::Layout::Compact) << "\n";
        return 0;
    }
    if (cmd == "label") {
        if (!need(1)) return fail("label CLIP-JSON");
        const auto value = core::json::parse(argv[2]);
        if (!value) return fail("the clip is not JSON");
        // Not const, so that the clip can be moved into the core::Clip that graphic_label takes.
        // Parsing and converting are separate steps so that each failure has its own message.
        auto clip = core::json::from_value<core::TextClip>(*value);
        if (!clip) return fail("the clip is not a text clip");
        const auto label = graphic_label(core::Clip(std::move(*clip)));
        std::cout << label.value_or("none") << "\n";
        return 0;
    }
    if (cmd == "matches") {
        if (!need(4)) return fail("matches LABEL GROUP KEYWORDS QUERY");
        // GROUP may be a group's name or its key. -1 marks no match; the loop tries values 0 to 4,
        // so a group added to the enum needs a higher bound here to be found.
        int group = -1;
        for (int g = 0; g < 5; ++g)
            if (graphic_group_name(GraphicGroup(g)) == argv[3] ||
                graphic_group_key(GraphicGroup(g)) == argv[3])
                group = g;
        if (group < 0) return fail("matches: unknown group");
        std::cout << (graphic_sample_matches(argv[2], GraphicGroup(group), argv[4], argv[5])
                          ? "true"
                          : "false")
                  << "\n";
        return 0;
    }
    return fail("unknown command " + cmd);
}

}  // namespace

int main(int argc, char** argv) {
    return run(argc, argv);
}
