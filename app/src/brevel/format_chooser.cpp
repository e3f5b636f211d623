// The new project's shape: the format chooser and its cards.
#include "brevel/click_notify.h"
#include "brevel/home_builders.h"
#include "brevel/home_commands.h"
#include "export_dialog/dialog_widgets.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;
using Kind = core::Aspect::Kind;

// Both pointers are to string literals, so a CardText can be copied and kept freely.
struct CardText {
    const char* id;
    const char* tip;
};

// Custom leaves the switch for the return below it. The switch has no default, so a compiler can
// warn when a new kind is not handled. The id returned for Custom is also that of the card
// render_format_chooser builds by hand; the two don't meet, since no preset is Custom.
CardText card_text(Kind kind) {
    switch (kind) {
        case Kind::Portrait:
            return {"fmt-shorts", "For YouTube Shorts, Instagram Reels and TikTok."};
        case Kind::Square:
            return {"fmt-square", "For square posts."};
        case Kind::Feed:
            return {"fmt-portrait", "For tall posts in the Instagram or Facebook feed."};
        case Kind::Landscape:
            return {"fmt-youtube", "For YouTube and normal widescreen video."};
        case Kind::Custom:
            break;
    }
    return {"fmt-same", "The shape of your own video."};
}

}  // namespace

// Compact gives the aspect's own label, for places too narrow for the long name. In the long form
// a custom shape reads as "Same as my video", whichever way the project came by it.
std::string format_label(core::Aspect a, bool compact) {
    if (compact) return a.label();
    switch (a.kind()) {
        case Kind::Portrait:
            return "Shorts / Reels / TikTok";
        case Kind::Square:
            return "Square post";
        case Kind::Feed:
            return "Portrait post";
        case Kind::Landscape:
            return "YouTube video";
        case Kind::Custom:
            break;
    }
    return "Same as my video";
}

// Built on the first call and kept for the rest of the run, so callers may hold the reference. The
// chooser and the format menu both walk this list, so its order is the order on screen in both.
const std::vector<FormatPreset>& format_presets() {
    static const std::vector<FormatPreset> kPresets = {
        {"YouTube video", core::Aspect::preset(Kind::Landscape), "Widescreen, 16:9"},
        {"Shorts / Reels / TikTok", core::Aspect::preset(Kind::Portrait),
         "Full-screen vertical, 9:16"},
        {"Square post", core::Aspect::preset(Kind::Square), "Square, 1:1"},
        {"Portrait post", core::Aspect::preset(Kind::Feed), "Tall feed post, 4:5"},
    };
    return kPresets;
}

// One choice of the chooser: a card with its tip, framed in `border`.
Box choice_card(const char* id, std::uint32_t border, std::string_view tip) {
    // The look shared by the preset cards and the "Same as my video" card; callers add the
    // picture, the words and the click. The id also serves as the card's QA tag, so it has to
    // differ from card to card.
    Box card = div();
    card.id(id)
        .w(px(180))
        .col()
        .items(ui::Align::Center)
        .gap(px(8))
        .p(ui::Edges<ui::Len>{px(16), px(12), px(16), px(12)})
        .radius(12)
        .border(1, rgb(border))
        .bg(rgb(palette::raised))
        .cursor(ui::Cursor::PointingHand);
    hover_border_accent_bg_surface(card);
    attach_tip(card, key_label(tip));
    qa_tag(card, id);
    return card;
}

Box format_card(const FormatPreset& preset, ui::Ctx<Brevel>& cx) {
    const CardText t = card_text(preset.aspect.kind());
    Box card = choice_card(t.id, palette::border, t.tip);
    // The "Same as my video" card gives its picture the same 84-pixel height, so the names line up
    // across a row whether the shape is tall or wide.
    card.child(div().h(px(84)).center().child(aspect_icon(preset.aspect, 80)));
    card.child(div().text_size(13.5f).weight(600).text_center().child(ui::text(preset.name)));
    card.child(div()
                   .text_size(11.5f)
                   .text_color(rgb(palette::text_dim))
                   .child(ui::text(preset.description)));
    // The shape is captured by value, because the handler runs long after this call and must not
    // depend on the borrowed preset.
    card.on_click(on_click_notify(cx, [a = preset.aspect](Brevel& b, ui::Window&) {
        b.start_new_project(NewProjectRequest::of(a));
    }));
    return card;
}

std::optional<Box> render_format_chooser(Brevel& view, ui::Ctx<Brevel>& cx) {
    // An open project hides the chooser even if its flag is still set.
    if (!view.home->format_chooser_open || view.project_open) return std::nullopt;
    Box card = sheet_card(
        "format-chooser-card",
        {.look = SheetLook::Framed, .radius = 16, .keep_presses = false, .keep_clicks = true},
        "format-chooser");
    card.gap(px(16)).p(px(24)).max_w(ui::pct(96)).occlude();
    card.child(div().text_size(20).weight(600).child(ui::text("What are you making?")));
    card.child(div()
                   .text_size(13)
                   .text_color(rgb(palette::text_muted))
                   .child(ui::text("Pick the shape of your video. You can change it any time with "
                                   "the format button.")));
    // The cards have a set width of 180 pixels, so in a narrow window they wrap on to further
    // rows.
    Box cards = div().row().wrap().gap(px(12));
    for (const auto& preset : format_presets()) cards.child(format_card(preset, cx));

    // Built by hand because it has no FormatPreset: its shape is not known until a video is
    // picked. The stronger border sets it apart from the presets.
    Box same = choice_card("fmt-same", palette::border_strong,
                           "Pick your video: the project takes its exact shape (16:9, 4:3, a "
                           "phone's tall shape\u2026) and frame rate.");
    same.child(div().h(px(84)).center().child(frame_icon(80)));
    same.child(div().text_size(13.5f).weight(600).child(ui::text("Same as my video")));
    same.child(div()
                   .text_size(11.5f)
                   .text_color(rgb(palette::text_dim))
                   .text_center()
                   .child(ui::text("Your video's own shape and frame rate")));
    // The shape is left empty here; the kind alone says that it will come from the video.
    same.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&) {
        b.start_new_project(NewProjectRequest{NewProjectRequest::Kind::SameAsVideo, {}});
    }));
    cards.child(std::move(same));
    card.child(std::move(cards));

    Box bottom = div().row().items(ui::Align::Center).gap(px(8));
    bottom.child(
        div().text_size(12).text_color(rgb(palette::text_dim)).child(ui::text("Not sure yet?")));
    Box later = button("fmt-later", std::nullopt, "Decide later");
    later.text_color(rgb(palette::text_muted)).border(1, rgb(palette::border_strong));
    hover_bg_surface_text_bright(later);
    attach_tip(later, key_label("The first video you add sets the shape to match it."));
    // A request with nothing filled in is how an undecided start is asked for, with the shape left
    // to the first video added.
    later.on_click(on_click_notify(
        cx, [](Brevel& b, ui::Window&) { b.start_new_project(NewProjectRequest{}); }));
    bottom.child(std::move(later));
    // An empty box that takes up the spare width, pushing Cancel to the far end of the row.
    bottom.child(div().flex1());
    Box cancel = secondary_button("fmt-cancel", std::nullopt, "Cancel");
    // Closing is a matter of the flag: the next render finds it false and returns nothing. No
    // project is started.
    cancel.on_click(
        on_click_notify(cx, [](Brevel& b, ui::Window&) { b.home->format_chooser_open = false; }));
    bottom.child(std::move(cancel));
    card.child(std::move(bottom));
    // A click on the scrim around the card does the same as Cancel.
    return window_scrim("format-chooser-scrim", std::move(card),
                        {.keep_presses = false,
                         .keep_clicks = false,
                         .tagged = false,
                         .on_click = on_click_notify(cx, [](Brevel& b, ui::Window&) {
                             b.home->format_chooser_open = false;
                         })});
}

}  // namespace tavelin::app
