// The 47 title looks, in the order the Text drawer offers them: Simple mode shows the first
// twelve until "More…".
#include "text/text_presets.h"

namespace tavelin::app {

using core::Accent;
using core::Anim;
using core::BoxShape;
using core::Loop;

namespace {

// Builds one preset by chaining. The constructor fills the style with the defaults, each setter
// overwrites one part of it and returns the same object, so a chain names only what differs and
// anything left out keeps the value from default_text_style(). When two calls touch the same
// field, the later one wins. A chain on a temporary ends in a reference to that temporary, so it
// has to be copied within the same expression, as the array in title_templates() does.
struct Look {
    core::StylePreset p;
    // The defaults must go in first: assigning the whole style after the font and size would wipe
    // both.
    Look(const char* name, const char* font, float size) {
        p.name = name;
        p.style = core::default_text_style();
        p.style.font = font;
        p.style.size = size;
    }
    // The comma runs the assignment, then yields *this, so the chain continues on the same object
    // and not on a copy. The other one-line setters work the same way.
    Look& color(const char* c) { return p.style.color = c, *this; }
    // Sets only the background colour. The box's form comes from pill(), which in turn adds no
    // colour, so the pill looks in the table call both.
    Look& box(const char* c) { return p.style.background = c, *this; }
    // There is no setter to turn the outline on: a look without this call keeps whatever the
    // defaults hold. shadow() and caps() are likewise one-way, towards on.
    Look& no_outline() { return p.style.outline = false, *this; }
    Look& shadow() { return p.style.shadow = true, *this; }
    Look& caps() { return p.style.uppercase = true, *this; }
    // Entrance, exit and motion are separate fields, so a look can combine all three, as
    // cinematic() does with Fade, Fade and Drift.
    Look& in(Anim a) { return p.style.anim_in = a, *this; }
    Look& out(Anim a) { return p.style.anim_out = a, *this; }
    Look& motion(Loop l) { return p.style.motion = l, *this; }
    // With no colour given, accent_color is left as it was: Framed takes the default one, while
    // Lower third replaces it with #ffd400.
    Look& accent(Accent a, const char* c = nullptr) {
        p.style.accent = a;
        if (c) p.style.accent_color = c;
        return *this;
    }
    Look& pill() { return p.style.shape = BoxShape::Pill, *this; }
    Look& spaced(float s) { return p.style.letter_spacing = s, *this; }
};

// The recipe the three Cinematic looks share; they differ only in name, font and size, so a change
// here alters all of them.
Look cinematic(const char* name, const char* font, float size) {
    Look l(name, font, size);
    l.color("#F0EDE6").no_outline().shadow().caps().in(Anim::Fade).out(Anim::Fade);
    l.motion(Loop::Drift).spaced(0.2f);
    return l;
}

}  // namespace

// Makes a new list on every call, so the caller may change its copy freely. The array order is the
// result order: a row inserted among the first twelve pushes Shaky, now the twelfth, behind
// "More…".
std::vector<core::StylePreset> title_templates() {
    // The array takes its length from its rows, so adding a look needs no count changed here. For
    // example, the Neon row ends with colour #32d4ff, outline off, shadow on, a Fade entrance and
    // a Flicker motion, while its exit, background and accent remain the defaults.
    const Look looks[] = {
        Look("Lower third", "inter", 0.04f)
            .box("#000000")
            .no_outline()
            .in(Anim::Wipe)
            .out(Anim::Fade)
            .accent(Accent::Bar, "#ffd400"),
        Look("Typewriter", "inter", 0.045f).no_outline().shadow().in(Anim::Typewriter),
        Look("Word by word", "inter-black", 0.06f).caps().in(Anim::Words),
        Look("Rising", "bebas", 0.08f).no_outline().shadow().caps().in(Anim::Rise).out(Anim::Fade),
        Look("Neon", "pacifico", 0.06f)
            .color("#32d4ff")
            .no_outline()
            .shadow()
            .in(Anim::Fade)
            .motion(Loop::Flicker),
        Look("Breaking", "anton", 0.055f).box("#ff3b30").no_outline().caps().in(Anim::Wipe),
        Look("Underlined", "inter-black", 0.055f)
            .in(Anim::Fade)
            .accent(Accent::Underline, "#ffd400"),
        Look("Framed", "bebas", 0.07f).no_outline().caps().in(Anim::Zoom).accent(Accent::Frame),
        Look("Bouncy", "bangers", 0.075f).color("#ffd400").in(Anim::Bounce).motion(Loop::Pulse),
        Look("Drop in", "anton", 0.07f).caps().in(Anim::Drop),
        Look("Wavy", "pacifico", 0.06f).color("#ff3b30").motion(Loop::Wiggle),
        Look("Shaky", "bangers", 0.07f).color("#ff3b30").in(Anim::Pop).motion(Loop::Shake),
        Look("Subscribe", "rubik", 0.048f)
            .box("#cc0000")
            .no_outline()
            .in(Anim::Pop)
            .out(Anim::Fade)
            .pill(),
        Look("Like", "rubik", 0.048f)
            .box("#1a73e8")
            .no_outline()
            .in(Anim::Bounce)
            .out(Anim::Fade)
            .pill(),
        Look("Follow", "fredoka", 0.048f)
            .box("#e91e63")
            .no_outline()
            .in(Anim::Pop)
            .out(Anim::Fade)
            .pill(),
        Look("News bar", "montserrat", 0.042f)
            .box("#111111")
            .no_outline()
            .in(Anim::Slide)
            .out(Anim::Slide)
            .accent(Accent::Bar, "#ff3b30"),
        Look("Corporate third", "montserrat", 0.038f)
            .box("#002244")
            .no_outline()
            .in(Anim::Wipe)
            .out(Anim::Fade)
            .accent(Accent::Bar, "#32d4ff"),
        Look("Minimal lower third", "inter", 0.038f)
            .in(Anim::Wipe)
            .out(Anim::Fade)
            .accent(Accent::Underline, "#ffffff"),
        Look("Chapter title", "bebas", 0.08f)
            .no_outline()
            .caps()
            .in(Anim::Rise)
            .out(Anim::Fade)
            .accent(Accent::Underline, "#ffd400"),
        Look("Chapter card", "syne", 0.065f)
            .box("#0a0a0a")
            .no_outline()
            .in(Anim::Zoom)
            .out(Anim::Fade)
            .accent(Accent::Frame, "#ffffff"),
        Look("Quote card", "playfair", 0.05f)
            .box("#1e1e1e")
            .no_outline()
            .shadow()
            .in(Anim::Fade)
            .out(Anim::Fade),
        Look("Quote pill", "caveat", 0.055f)
            .color("#ffd400")
            .box("#000000")
            .no_outline()
            .in(Anim::Slide)
            .out(Anim::Fade)
            .pill(),
        Look("Red pulse", "orbitron", 0.09f)
            .color("#ff3b30")
            .no_outline()
            .shadow()
            .in(Anim::Pop)
            .motion(Loop::Pulse),
        Look("Glitch pop", "rubik", 0.065f).color("#32d4ff").in(Anim::Glitch).out(Anim::Fade),
        Look("Pulse alert", "archivo-black", 0.06f)
            .box("#ff3b30")
            .no_outline()
            .in(Anim::Bounce)
            .motion(Loop::Pulse)
            .pill(),
        Look("Float subtle", "quicksand", 0.055f)
            .no_outline()
            .shadow()
            .in(Anim::Fade)
            .out(Anim::Fade)
            .motion(Loop::Float),
        Look("Fast pop words", "anton", 0.07f).caps().in(Anim::PopWords),
        Look("Letter pop", "titan-one", 0.065f).color("#ffd400").in(Anim::PopLetters),
        Look("Smooth slide left", "league-spartan", 0.06f).in(Anim::SlideLeft).out(Anim::SlideLeft),
        Look("Zoom landing", "oswald", 0.085f)
            .no_outline()
            .shadow()
            .caps()
            .in(Anim::Zoom)
            .out(Anim::Fade),
        cinematic("Cinematic Classic", "cinzel", 0.065f),
        cinematic("Cinematic Modern", "montserrat", 0.055f),
        cinematic("Cinematic Editorial", "playfair", 0.06f),
        Look("Editorial", "playfair", 0.065f).shadow(),
        Look("Cinema Gold", "cinzel", 0.06f).color("#d4af37").shadow().caps(),
        Look("Clean Modern", "montserrat", 0.055f).caps(),
        Look("Heavy Punch", "archivo-black", 0.07f).caps(),
        Look("Tech Terminal", "space-mono", 0.045f).color("#34c759").box("#000000").no_outline(),
        Look("Rounded Tag", "fredoka", 0.05f).color("#000000").box("#32d4ff").no_outline().pill(),
        Look("Chunky Bubble", "titan-one", 0.075f).color("#ffd400"),
        Look("Cyber Neon", "orbitron", 0.055f).color("#32d4ff").shadow().caps(),
        Look("Book Quote", "merriweather", 0.045f).color("#f5f5f5").shadow(),
        Look("Marker Note", "permanent-marker", 0.06f).color("#ff3b30").no_outline().shadow(),
        Look("Soft Rounded", "quicksand", 0.055f)
            .color("#000000")
            .box("#ffffff")
            .no_outline()
            .pill(),
        Look("Retro Poster", "righteous", 0.07f).color("#ff9500").shadow(),
        Look("Slab Stomp", "alfa-slab", 0.065f).box("#ff3b30").no_outline(),
        Look("Compact Tall", "fjalla", 0.08f).shadow().caps(),
    };
    std::vector<core::StylePreset> out;
    out.reserve(std::size(looks));
    // Callers receive just the preset inside each Look; the array is const, so each is copied, not
    // moved.
    for (const Look& l : looks) out.push_back(l.p);
    return out;
}

}  // namespace tavelin::app
