/*
 * Builds the six ready-made text looks. sized starts from the default style and sets only font and
 * size; each block then changes what makes its look, so untouched fields follow the default.
 */
#include "text/text_presets.h"

namespace tavelin::app {

using core::Anim;
using core::TextStyle;

namespace {

// size is a share of min(1.6 W, H): 0.06 at 1920 × 1080 gives 64.8 px at scale 1.
TextStyle sized(const char* font, float size) {
    TextStyle s = core::default_text_style();
    s.font = font;
    s.size = size;
    return s;
}

}  // namespace

std::vector<core::StylePreset> text_style_presets() {
    std::vector<core::StylePreset> out;
    out.push_back({"Big bold", sized("inter-black", 0.06f)});
    {
        TextStyle s = sized("bebas", 0.085f);
        s.outline = false;
        s.shadow = true;
        s.uppercase = true;
        out.push_back({"Headline", s});
    }
    {
        TextStyle s = sized("inter", 0.04f);
        // The background alone sends this look to the own list of split_text_layers; Slide would
        // not.
        s.background = "#000000";
        s.outline = false;
        s.anim_in = Anim::Slide;
        out.push_back({"Label", s});
    }
    {
        TextStyle s = sized("anton", 0.065f);
        s.color = "#ffd400";
        s.uppercase = true;
        s.anim_in = Anim::Pop;
        out.push_back({"Yellow pop", s});
    }
    {
        TextStyle s = sized("bangers", 0.07f);
        s.anim_in = Anim::Pop;
        out.push_back({"Comic", s});
    }
    {
        TextStyle s = sized("pacifico", 0.055f);
        s.outline = false;
        s.shadow = true;
        s.anim_in = Anim::Fade;
        s.anim_out = Anim::Fade;
        out.push_back({"Script", s});
    }
    return out;
}

}  // namespace tavelin::app
