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
#include <QImage>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "graphic/title_layers.h"
#include "tavelin/core/json/record.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/json/writer.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/records/graphic.h"
#include "text/draw_text.h"
#include "text/text_renderer.h"

namespace {

using namespace tavelin;
using namespace tavelin::app;

int fail(const std::string& message) {
    std::cerr << "tavelin_text_probe: " << message << "\n";
    return 1;
}

bool number(const char* text, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(text, &used);
        return used == std::string(text).size();
    } catch (...) {
        return false;
    }
}

std::string fixed(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}

std::optional<core::TextStyle> style_of(const std::string& text) {
    const auto parsed = core::json::parse(text);
    if (!parsed) return std::nullopt;
    return core::clip_text_style(*parsed, core::default_text_style());
}

std::optional<core::Project> read_project(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    auto p = core::parse_project_json(text.str());
    if (!p) return std::nullopt;
    return std::move(*p);
}

core::Json layer_json(const TitleLayer& l) {
    core::Json o = core::Json::object();
    o["activeWord"] = l.active_word ? core::Json(*l.active_word) : core::Json(nullptr);
    o["clipId"] = l.clip_id;
    o["text"] = l.text;
    o["style"] = core::json::to_value(l.style);
    o["wiggle"] = l.wiggle ? core::Json(*l.wiggle) : core::Json(nullptr);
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
    o["rotation"] = l.style.graphic ? l.style.graphic->rotation : 0.0f;
    return o;
}

int run(int argc, char** argv) {
    if (argc < 2) return fail("usage: tavelin_text_probe COMMAND ARGS...");
    const std::string cmd = argv[1];
    auto need = [&](int n) { return argc >= n + 2; };
    if (cmd == "shape") {
        float size = 0, spacing = 0;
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
        if (!need(4) || !number(argv[4], W) || !number(argv[5], H) ||
            (argc > 6 && !number(argv[6], scale)))
            return fail(cmd + " STYLE-JSON TEXT W H [SCALE]");
        const auto style = style_of(argv[2]);
        if (!style) return fail("the style is not JSON");
        TitleLayer l;
        l.style = *style;
        l.text = argv[3];
        l.scale = scale;
        if (cmd == "fit") {
            std::cout << fixed(text_fit_scale(l, W, H)) << "\n";
            return 0;
        }
        const auto box = measuring_renderer().measure_text(l, W, H);
        if (!box)
            std::cout << "none\n";
        else
            std::cout << fixed(box->first) << " " << fixed(box->second) << "\n";
        return 0;
    }
    if (cmd == "layers" || cmd == "draw") {
        float t = 0;
        if (!need(2) || !number(argv[3], t)) return fail(cmd + " PROJECT T ...");
        const auto project = read_project(argv[2]);
        if (!project) return fail(std::string("cannot read the project ") + argv[2]);
        if (cmd == "layers") {
            std::optional<std::string> editing;
            if (argc > 4) editing = argv[4];
            for (const TitleLayer& l : title_layers_at(*project, editing, t))
                std::cout << core::json::write(layer_json(l), core::json::Layout::Compact) << "\n";
            return 0;
        }
        float W = 0, H = 0;
        if (!need(5) || !number(argv[4], W) || !number(argv[5], H) || !(W >= 1) || !(H >= 1))
            return fail("draw PROJECT T W H OUT.png");
        const auto renderer = load_builtin_fonts();
        const auto w = std::uint32_t(W), h = std::uint32_t(H);
        std::vector<std::uint8_t> bgra =
            render_text_layers_image(*renderer, w, h, title_layers_at(*project, std::nullopt, t));
        QImage image(int(w), int(h), QImage::Format_RGBA8888);
        for (std::uint32_t y = 0; y < h; ++y) {
            uchar* row = image.scanLine(int(y));
            for (std::uint32_t x = 0; x < w; ++x) {
                const std::uint8_t* p = bgra.data() + (std::size_t(y) * w + x) * 4;
                row[x * 4 + 0] = p[2];
                row[x * 4 + 1] = p[1];
                row[x * 4 + 2] = p[0];
                row[x * 4 + 3] = p[3];
            }
        }
        if (!image.save(QString::fromLocal8Bit(argv[6]), "PNG"))
            return fail(std::string("cannot write ") + argv[6]);
        return 0;
    }
    if (cmd == "count") {
        float p = 0;
        if (!need(2) || !number(argv[3], p)) return fail("count TARGET PROGRESS");
        std::cout << format_counting_number(argv[2], p) << "\n";
        return 0;
    }
    if (cmd == "colour") {
        if (!need(1)) return fail("colour TEXT");
        const core::Rgb c = core::parse_hex_color(argv[2]);
        std::cout << int(c.r) << " " << int(c.g) << " " << int(c.b) << "\n";
        return 0;
    }
    return fail("unknown command " + cmd);
}

}  // namespace

int main(int argc, char** argv) {
    return run(argc, argv);
}
