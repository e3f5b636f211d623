// The brand kit dialog: the user's name, three colours, logo, intro, outro, font and logo
// settings, each written to brand.json as it changes. There is no Save: closing keeps it all.
#include "text/brand_dialog.h"

#include <array>
#include <cmath>
#include <filesystem>

#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/file_filters.h"
#include "brevel/pickers.h"
#include "brevel/typed_text.h"
#include "brevel/view_jobs.h"
#include "engine/state.h"
#include "engine/view_engines.h"
#include "input/panel_fields.h"
#include "library/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/marks.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "shell/tooltips.h"
#include "tavelin/core/records/caption_style.h"
#include "tavelin/core/records/graphic.h"
#include "text/brand_kit.h"
#include "text/builtin_fonts.h"
#include "text/state.h"
#include "text/template_commands.h"
#include "ui/portal.h"

namespace tavelin::app {

using ui::Box;
using ui::div;
using ui::px;
using ui::rem;

namespace fs = std::filesystem;

namespace {

// One colour of the kit. A slot's place in kSlots is also its index in the kit's colors and in the
// fields and errors of the dialog: 0 is the text, 1 the box behind it, 2 the accent. The key
// becomes the tail of the element ids.
struct Slot {
    const char* key;
    const char* label;
    const char* help;
};
constexpr std::array<Slot, 3> kSlots = {{
    {"text", "Text colour", "The colour of your titles"},
    {"bg", "Background (optional)", "A box behind titles; none = an outline"},
    {"accent", "Accent (optional)", "A line under titles"},
}};

// Written in lower case because the chosen colour is lowered before it is compared with these.
// Entries must have the form # and six hex digits: the circles use the result of colour_of without
// checking it.
constexpr std::array<const char*, 10> kPalette = {"#ffffff", "#000000", "#ffd400", "#ff3b30",
                                                  "#ff8a00", "#34c759", "#32d4ff", "#1e6bff",
                                                  "#a259ff", "#ff4fa3"};

// One file of the kit. The order of kMedia fixes the kind numbers used throughout this dialog: 0
// logo, 1 intro, 2 outro. Reordering the rows would also need changes in brand_file and
// set_brand_media.
struct MediaRow {
    const char* kind;
    const char* label;
    const char* help;
};
constexpr std::array<MediaRow, 3> kMedia = {{
    {"logo", "Logo", "A picture, ideally with a see-through background (PNG)"},
    {"intro", "Intro", "A short video that starts every video"},
    {"outro", "Outro", "A short video that ends every video"},
}};

struct Corner {
    core::LogoCorner corner;
    const char* value;
    const char* tip;
};
constexpr std::array<Corner, 4> kCorners = {{
    {core::LogoCorner::TopLeft, "top-left", "Top left"},
    {core::LogoCorner::TopRight, "top-right", "Top right"},
    {core::LogoCorner::BottomLeft, "bottom-left", "Bottom left"},
    {core::LogoCorner::BottomRight, "bottom-right", "Bottom right"},
}};

// In percent, while the kit holds a fraction. The lowest value matches the 0.3 below which the
// preview doesn't let the logo fade.
constexpr std::array<int, 4> kOpacities = {30, 50, 75, 100};

// Accepts # and six hex digits in either case and nothing shorter, so #fff gives none. Each digit
// shifts the value by four bits: 1e is 1 * 16 + 14 = 30.
std::optional<ui::Color> colour_of(std::string_view code) {
    if (code.size() != 7 || code[0] != '#') return std::nullopt;
    std::uint32_t v = 0;
    for (char c : code.substr(1)) {
        // The cast matters: std::isdigit is undefined for a negative char, which a byte of a
        // non-ASCII letter can be.
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : (c >= 'a' && c <= 'f')                    ? c - 'a' + 10
                      : (c >= 'A' && c <= 'F')                    ? c - 'A' + 10
                                                                  : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + std::uint32_t(d);
    }
    return rgb(v);
}

Box section(const char* title) {
    Box b = div();
    b.col().gap(rem(0.5f));
    b.child(div().weight(600).text_size(13).child(ui::text(title)));
    return b;
}

// Returns the text in lower case; the comparing is left to the caller.
std::string equal_case_blind(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Slot n's swatch, name and hint (a click makes it the slot the circles fill), its colour
// code field and "Clear", with the field's message under them.
Box brand_colour_slot_row(std::size_t n, const std::vector<std::string>& colors, std::size_t chosen,
                          const BrandColourFields& fields, ui::Ctx<Brevel>& cx) {
    const Slot& s = kSlots.at(n);
    // The kit's list may be shorter than the three slots; a slot past its end counts as having no
    // colour, just like an empty entry.
    const std::string colour = n < colors.size() ? colors[n] : std::string();
    Box out = div();
    out.col().gap(px(4));
    Box row = div();
    row.row().items(ui::Align::Center).gap(px(8)).p(px(6)).radius(6);
    row.border(1, rgb(n == chosen ? palette::accent : palette::border_strong));
    // The click handler sits on this inner part and not on the whole row, so that Clear and the
    // code field don't share it.
    Box slot = div();
    slot.id(std::string("brand-slot-") + s.key);
    qa_tag(slot, std::string("brand-slot-") + s.key);
    slot.row().items(ui::Align::Center).gap(px(8)).flex1().cursor(ui::Cursor::PointingHand);
    Box swatch = div();
    swatch.w(px(22)).h(px(22)).radius(11).border(1, rgb(palette::border_strong)).center();
    if (auto c = colour_of(colour))
        swatch.bg(*c);
    else
        swatch.text_size(9).text_color(rgb(palette::text_dim)).child(ui::text("none"));
    slot.child(std::move(swatch));
    Box words = div();
    words.col().child(div().text_size(12.5f).child(ui::text(s.label)));
    words.child(text_line(s.help, 11, palette::text_muted));
    slot.child(std::move(words));
    slot.on_click(on_click_notify(cx, [n](Brevel& b) { b.text->brand_dialog.chosen_slot = n; }));
    row.child(std::move(slot));
    Box field = div();
    field.id(std::string("brand-hex-") + s.key).w(px(100));
    qa_tag(field, std::string("brand-hex-") + s.key);
    field.child(ui::view_element(ui::view_of(cx.app(), fields.fields[n])));
    row.child(std::move(field));
    // Clear is offered just for a slot that holds a colour. It goes through commit_brand_colour,
    // which also empties the code field and its error.
    if (!colour.empty()) {
        Box clear =
            secondary_button(std::string("brand-clear-slot-") + s.key, std::nullopt, "Clear");
        clear.on_click(
            on_click_notify(cx, [n](Brevel& b) { commit_brand_colour(b, n, std::nullopt); }));
        row.child(std::move(clear));
    }
    out.child(std::move(row));
    if (!fields.errors[n].empty()) {
        Box error = text_line(fields.errors[n], 11, 0xFF6B6B);
        error.id(std::string("brand-hex-error-") + s.key);
        qa_tag(error, std::string("brand-hex-error-") + s.key);
        out.child(std::move(error));
    }
    return out;
}

// Gives a reference into the kit, so it must not be kept past a change of the kit. A kind above 1
// means the outro.
const std::optional<std::string>& brand_file(const core::BrandKit& kit, std::size_t kind) {
    return kind == 0 ? kit.logo : kind == 1 ? kit.intro : kit.outro;
}

// The key is built from the kind, such as brand:logo, and not from the path. A new file thus has
// the same key as the old one, and forget_brand_picture must run before its picture can be
// requested.
std::string brand_picture_key(std::size_t kind) {
    return std::string("brand:") + kMedia[std::min<std::size_t>(kind, 2)].kind;
}

// The file's picture as it has arrived; none before.
const std::shared_ptr<const ui::Picture>* brand_picture(const Brevel& view, std::size_t kind) {
    if (!brand_file(view.text->brand_kit, kind)) return nullptr;
    auto it = view.previews->thumbnail_cache.find(brand_picture_key(kind));
    // An entry that holds a null picture is treated like a missing one. The pointer returned leads
    // into the cache itself, so it is for immediate use and is dead once the entry is erased.
    return it == view.previews->thumbnail_cache.end() || !it->second ? nullptr : &it->second;
}

// Forgets the file's picture, so that the file chosen next is asked for again.
void forget_brand_picture(Brevel& view, std::size_t kind) {
    const std::string key = brand_picture_key(kind);
    // Both records must go: request_brand_pictures skips a key that is found in either, so leaving
    // one behind would keep the new file without a picture.
    view.previews->thumbnail_cache.erase(key);
    view.library->previews_asked.erase(key);
}

}  // namespace

// A small text chip, used for the logo's size and opacity. The id doubles as the tag under which
// the element is registered, and the selected state changes colours alone, so the chip keeps its
// size when chosen.
Box brand_logo_chip(const ui::ElementId& id, std::string label, bool selected,
                    std::string_view tip) {
    Box b = div();
    b.id(id);
    qa_tag(b, std::string(id.text()));
    b.px_(rem(0.375f)).py(px(2)).border(1, rgb(selected ? 0xECEEF3 : 0x2A2E37)).radius(5);
    b.bg(rgb(selected ? 0x252932 : 0x1C1F25)).text_color(rgb(selected ? 0xECEEF3 : 0x9AA0AD));
    b.text_size(11.5f).cursor(ui::Cursor::PointingHand);
    attach_tip(b, key_label(tip));
    b.child(ui::text(std::move(label)));
    return b;
}

namespace {

// The corner drawn: a small frame with a block in that corner.
Box brand_corner_chip(const ui::ElementId& id, core::LogoCorner corner, bool selected,
                      std::string_view tip) {
    Box b = div();
    b.id(id);
    qa_tag(b, std::string(id.text()));
    b.relative().w(px(30)).h(px(20)).shrink(0).radius(4);
    b.border(1, rgb(selected ? 0xECEEF3 : 0x2A2E37)).bg(rgb(selected ? 0x252932 : 0x1C1F25));
    b.cursor(ui::Cursor::PointingHand);
    attach_tip(b, key_label(tip));
    Box block = div();
    block.absolute().w(px(14)).h(px(11)).radius(2);
    block.bg(rgb(selected ? palette::text_bright : palette::surface));
    // The two sides are picked independently: BottomLeft matches here and takes left, then fails
    // the test below and takes bottom.
    if (corner == core::LogoCorner::TopLeft || corner == core::LogoCorner::BottomLeft)
        block.left(px(2));
    else
        block.right(px(2));
    if (corner == core::LogoCorner::TopLeft || corner == core::LogoCorner::TopRight)
        block.top(px(2));
    else
        block.bottom(px(2));
    b.child(std::move(block));
    return b;
}

}  // namespace

// The default case answers for 100 and for values that have no chip, so a new entry in kOpacities
// needs its own case here.
std::string_view brand_opacity_tip(int percent) {
    switch (percent) {
        case 30:
            return "Very faint logo (30%)";
        case 50:
            return "Half see-through (50%)";
        case 75:
            return "Slightly see-through (75%)";
        default:
            return "Solid logo (100%)";
    }
}

// Like the other setters here, changes the kit in memory and then saves the file at once. The name
// field calls it on each change, so the kit is written while the user types.
void set_brand_name(Brevel& view, std::string name) {
    view.text->brand_kit.name = std::move(name);
    save_brand_kit_file(view);
}

// Sets one file of the kit, or removes it when path is empty. The steps depend on their order: the
// old picture is forgotten before new ones are requested, because the request would otherwise find
// the unchanged key and skip the file.
void set_brand_media(Brevel& view, std::uint8_t kind, std::optional<std::string> path) {
    std::optional<std::string>* slot = kind == 0   ? &view.text->brand_kit.logo
                                       : kind == 1 ? &view.text->brand_kit.intro
                                                   : &view.text->brand_kit.outro;
    *slot = std::move(path);
    forget_brand_picture(view, kind);
    save_brand_kit_file(view);
    request_brand_pictures(view);
    // The missing flags belong to the open dialog. When it is closed the check can wait, as
    // make_brand_fields starts one at the next opening.
    if (view.text->brand_dialog.shown) check_brand_files(view);
}

void set_brand_font(Brevel& view, std::string id) {
    view.text->brand_kit.font = std::move(id);
    save_brand_kit_file(view);
}

void set_brand_logo_corner(Brevel& view, core::LogoCorner corner) {
    view.text->brand_kit.logo_corner = corner;
    save_brand_kit_file(view);
}

void set_brand_logo_size(Brevel& view, core::LogoSize size) {
    view.text->brand_kit.logo_size = size;
    save_brand_kit_file(view);
}

// Takes a fraction and not a percentage: the 75% chip passes 0.75. The value is stored as given;
// the preview does its own clamping.
void set_brand_logo_opacity(Brevel& view, float opacity) {
    view.text->brand_kit.logo_opacity = opacity;
    save_brand_kit_file(view);
}

// Puts the fallback kit in place and saves it, then drops the pictures of the old files. Replacing
// the whole dialog state also discards the input fields, their errors, the chosen slot and the
// pending confirmation, so no old text remains on screen.
void reset_brand_kit(Brevel& view) {
    view.text->brand_kit = fallback_brand_kit();
    save_brand_kit_file(view);
    for (std::size_t k = 0; k < kMedia.size(); ++k) forget_brand_picture(view, k);
    // The fields are made again from the kit at the next frame.
    view.text->brand_dialog = TextState::BrandDialogState{};
    // The fresh state starts as not shown although the dialog is still open. Without this, a close
    // before the next frame would skip the clean-up and the return of focus in
    // render_brand_kit_dialog.
    view.text->brand_dialog.shown = true;
}

// Finds out which chosen files no longer exist. The paths are copied first, so the job works
// without touching the view, and the result is stored in a callback that is given the view. A kind
// without a path doesn't count as missing.
void check_brand_files(Brevel& view) {
    std::array<std::optional<std::string>, 3> paths;
    for (std::size_t k = 0; k < kMedia.size() && k < paths.size(); ++k)
        paths[k] = brand_file(view.text->brand_kit, k);
    using Missing = std::array<bool, 3>;
    // The files may sit on a share that answers slowly: asked off the window's thread.
    view.text->brand_dialog.files_check = start_view_job<Missing>(
        view, "brand files check",
        [paths] {
            Missing missing{};
            for (std::size_t k = 0; k < paths.size(); ++k)
                missing[k] = paths[k] && !file_exists(*paths[k]);
            return missing;
        },
        [](Brevel& v, Missing missing) { v.text->brand_dialog.missing = missing; });
}

// Asks the thumbnail engine for the pictures that are neither in the cache nor already asked for,
// so repeated calls cost little. Without engines it does nothing, and a later call can still ask.
void request_brand_pictures(Brevel& view) {
    if (!view.engines) return;
    for (std::size_t k = 0; k < kMedia.size(); ++k) {
        const std::optional<std::string>& path = brand_file(view.text->brand_kit, k);
        std::string key = brand_picture_key(k);
        if (!path || view.previews->thumbnail_cache.contains(key) ||
            view.library->previews_asked.contains(key))
            continue;
        std::error_code ec;
        // A file that isn't there is skipped without being marked as asked, so its picture can
        // still be requested once the file is back.
        if (!fs::exists(*path, ec)) continue;
        // The key is recorded before the next line moves it into the request; swapped, the two
        // lines would record a moved-from string.
        view.library->previews_asked.insert(key);
        view.engines->thumbnails.send({std::move(key), *path, 0.5});
    }
}

// Opens the file picker. The choice arrives later in the callback, so the kind is captured by
// value and the view comes in as an argument instead of being captured.
void choose_brand_file(Brevel& view, std::uint8_t kind) {
    pick_files(view, ui::PickOptions{.title = "Choose", .accept_label = "Choose"},
               [kind](Brevel& b, ui::Ctx<Brevel>&, std::vector<fs::path> paths) {
                   on_brand_file_chosen(b, kind, paths);
               });
}

// Sets or clears a colour from outside its code field, as the circles and Clear do. The field
// holds its own text and doesn't follow the kit, so the text and the error are brought in line
// here too.
void commit_brand_colour(Brevel& view, std::size_t slot, std::optional<std::string> colour) {
    view.text->brand_kit.set_color(slot, colour);
    save_brand_kit_file(view);
    // The fields exist only after the dialog has been drawn. Without them, or with a slot past
    // their end, the kit is still changed and saved.
    if (auto& fields = view.text->brand_dialog.colours; fields && slot < fields->fields.size()) {
        fields->errors[slot].clear();
        if (view.host_app())
            fields->fields[slot].update(*view.host_app(),
                                        [&](TextInputView& v, ui::Ctx<TextInputView>& fcx) {
                                            // No colour becomes an empty field. The notify on the
                                            // field's own context is what gets the new text drawn.
                                            v.model.set_text(colour.value_or(std::string()));
                                            fcx.notify();
                                        });
    }
}

namespace {

// The name field and the colour fields, made from the kit the first time the dialog draws.
void make_brand_fields(Brevel& view, ui::Ctx<Brevel>& cx) {
    // The name field serves as the mark that the fields exist. Closing or resetting the dialog
    // clears it, so the fields are built once per opening or reset, and the file check below runs
    // at the same moments.
    if (view.text->brand_dialog.name_field) return;
    check_brand_files(view);
    ui::App* app = &cx.app();
    ui::Weak<Brevel> weak = cx.weak();
    ui::Window* window = cx.window();
    view.text->brand_dialog.name_field = make_text_input(
        cx.app(), view.text->brand_kit.name, "Your name or business, e.g. Maya's Kitchen");
    // Remembered so that an event can be matched to the field that raised it; a reset may put a
    // new field in its place before the event is handled.
    const std::uint64_t id = view.text->brand_dialog.name_field.id();
    view.text->brand_dialog.name_field.update(
        cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>&) {
            v.model.on_event = [app, weak, window, id](TextInputEvent e) {
                // The work is queued instead of done inside the input's own callback, because it
                // reads that same field and changes the view around it. The view is held weakly,
                // since it may be gone when the step runs.
                ui::detail::queue_effect(*app, [app, weak, window, id, e] {
                    weak.update(
                        *app,
                        [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                            auto& field = b.text->brand_dialog.name_field;
                            // Drops an event whose field has been closed or replaced since;
                            // otherwise the text of one field could be saved on behalf of another.
                            if (!field || field.id() != id) return;
                            if (e == TextInputEvent::Changed)
                                set_brand_name(b, field.read().model.text());
                            else if (e == TextInputEvent::Cancel)
                                b.text->brand_kit_open = false;
                            bcx.notify();
                        },
                        window);
                });
            };
        });
    // Wraps a step for the colour fields' callbacks: it runs with the view if that still exists,
    // and a redraw is asked for afterwards.
    auto in_view = [app, weak, window](auto step) {
        weak.update(
            *app,
            [&](Brevel& b, ui::Ctx<Brevel>& bcx) {
                step(b);
                bcx.notify();
            },
            window);
    };
    view.text->brand_dialog.colours = make_brand_colour_fields(
        cx.app(), view.text->brand_kit.colors, [in_view](std::size_t n, std::string colour) {
            in_view([&](Brevel& b) {
                // The kit is changed directly and not through commit_brand_colour, which would
                // write the text back into the field the user is typing in.
                b.text->brand_kit.set_color(n, std::move(colour));
                save_brand_kit_file(b);
            });
        });
    view.text->brand_dialog.colours->close = [in_view] {
        in_view([](Brevel& b) { b.text->brand_kit_open = false; });
    };
}

Box brand_title_bar(ui::Ctx<Brevel>& cx) {
    Box title = div();
    title.row().items(ui::Align::Center).p(px(16)).gap(px(8));
    title.child(div().flex1().weight(600).text_size(16).child(ui::text("Brand kit")));
    Box x = icon_button("brand-x", "x", true);
    // Closing just lowers this flag, here as in the other ways out. The next render sees it, drops
    // the dialog's state and gives the focus back.
    x.on_click(on_click_notify(cx, [](Brevel& b) { b.text->brand_kit_open = false; }));
    title.child(std::move(x));
    return title;
}

// The sample: the kit's title and caption looks and where the logo sits.
Box brand_preview(const Brevel& view) {
    // The styles come from the same kit the setters change, so a choice shows here at the next
    // frame without a step of its own.
    const core::BrandKit& kit = view.text->brand_kit;
    const core::TextStyle title_style = core::brand_title_style(kit);
    const core::TextStyle caption_style = core::brand_caption_style(kit);
    Box sample = div();
    sample.id("brand-preview").relative().col().center().gap(px(8)).h(px(140)).radius(8);
    qa_tag(sample, "brand-preview");
    // Dark titles with no box behind them stay readable on light grey.
    const core::Rgb tc = core::parse_hex_color(title_style.color);
    // A weighted brightness with 128 as the border. #1e6bff gives 0.299 * 30 + 0.587 * 107 + 0.114
    // * 255, about 101, and counts as dark; #ffd400 gives about 201 and doesn't.
    const bool dark_title = 0.299 * tc.r + 0.587 * tc.g + 0.114 * tc.b < 128.0;
    // Slot 1 is the background. A list too short to hold it means the same as an empty entry: no
    // box.
    const bool no_box = kit.colors.size() < 2 || kit.colors[1].empty();
    if (dark_title && no_box)
        sample.bg(rgb(0xDCDCDC));
    else
        sample.bg(placeholder_gradient(2));
    {
        const auto& font = builtin_font_table()[builtin_font_index(title_style.font)];
        Box words = div();
        // Trimmed for display alone; the kit keeps the name as typed. A name of blanks shows the
        // sample words instead.
        const std::string name = trim_white_space(kit.name);
        words.family(std::string(font.family)).weight(font.weight).text_size(22);
        // A colour code that can't be read falls back to white here, while an unreadable
        // background or accent is simply not drawn.
        words.text_color(colour_of(title_style.color).value_or(rgb(0xFFFFFF)));
        if (title_style.background)
            if (auto c = colour_of(*title_style.background)) words.bg(*c).px_(px(8)).radius(4);
        words.child(ui::text(name.empty() ? "Your brand name" : name));
        qa_tag(words, "brand-preview-text");
        sample.child(std::move(words));
        if (title_style.accent_color)
            if (auto c = colour_of(*title_style.accent_color))
                sample.child(div().w(px(110)).h(px(3)).bg(*c));
        Box caption = div();
        caption.text_size(11).text_color(colour_of(caption_style.color).value_or(rgb(0xFFFFFF)));
        if (caption_style.background)
            if (auto c = colour_of(*caption_style.background)) caption.bg(*c).px_(px(4));
        caption.child(ui::text("SAMPLE CAPTION"));
        qa_tag(caption, "brand-preview-caption");
        sample.child(std::move(caption));
        const float side = kit.logo_size == core::LogoSize::Small    ? 16.0f
                           : kit.logo_size == core::LogoSize::Medium ? 22.0f
                                                                     : 30.0f;
        Box logo = div();
        logo.absolute().w(px(side)).h(px(side)).radius(4).clip();
        // Keeps the logo visible in the sample even if the kit holds an opacity below 0.3, and
        // caps it at solid. The kit's own value isn't changed.
        logo.opacity(std::clamp(kit.logo_opacity, 0.3f, 1.0f));
        const std::shared_ptr<const ui::Picture>* picture = brand_picture(view, 0);
        if (picture) {
            logo.child(ui::image(*picture, ui::Fit::Contain).size(ui::full()));
        } else {
            logo.border(1, rgb(palette::border_strong)).center().text_color(rgb(palette::text_dim));
            // Until a logo's picture has arrived, or when there is none, a framed L marks its
            // place. It grows with the chosen size: 0.55 * 16 = 8.8 for small, 12.1 for medium and
            // 16.5 for large.
            logo.weight(700).text_size(std::max(0.55f * side, 8.0f)).child(ui::text("L"));
        }
        // The corner is split into a side and an edge. A corner not named in either test would
        // land at the bottom right.
        const bool left = kit.logo_corner == core::LogoCorner::TopLeft ||
                          kit.logo_corner == core::LogoCorner::BottomLeft;
        const bool top = kit.logo_corner == core::LogoCorner::TopLeft ||
                         kit.logo_corner == core::LogoCorner::TopRight;
        if (left)
            logo.left(px(6));
        else
            logo.right(px(6));
        if (top)
            logo.top(px(6));
        else
            logo.bottom(px(6));
        qa_tag(logo, "brand-preview-logo");
        sample.child(std::move(logo));
    }
    return sample;
}

Box brand_logo_options(const core::BrandKit& kit, ui::Ctx<Brevel>& cx) {
    // Starts a row of chips with a name of fixed width, so the chips of the three rows line up. It
    // relies on the label text to tag the Corner name, so rewording that label would lose the tag.
    auto chip_line = [](const char* label) {
        Box row = div();
        row.row().items(ui::Align::Center).gap(px(6)).wrap();
        Box name = div();
        name.w(px(90)).text_size(12).text_color(rgb(palette::text_muted)).child(ui::text(label));
        if (std::string_view(label) == "Corner") qa_tag(name, "brand-logo-corner-name");
        row.child(std::move(name));
        return row;
    };
    Box logo_options = div();
    qa_tag(logo_options, "brand-logo-options");
    logo_options.col().gap(rem(1.0f));
    Box corners = chip_line("Corner");
    for (const Corner& c : kCorners) {
        Box chip = brand_corner_chip(ui::ElementId(std::string("brand-logo-corner-") + c.value),
                                     c.corner, kit.logo_corner == c.corner, c.tip);
        const core::LogoCorner corner = c.corner;
        chip.on_click(
            on_click_notify(cx, [corner](Brevel& b) { set_brand_logo_corner(b, corner); }));
        corners.child(std::move(chip));
    }
    logo_options.child(std::move(corners));
    Box sizes = chip_line("Size");
    for (auto [size, value, label] : {std::tuple{core::LogoSize::Small, "small", "Small"},
                                      std::tuple{core::LogoSize::Medium, "medium", "Medium"},
                                      std::tuple{core::LogoSize::Large, "large", "Large"}}) {
        Box chip = brand_logo_chip(ui::ElementId(std::string("brand-logo-size-") + value), label,
                                   kit.logo_size == size, std::string(label) + " logo");
        chip.on_click(on_click_notify(cx, [size](Brevel& b) { set_brand_logo_size(b, size); }));
        sizes.child(std::move(chip));
    }
    logo_options.child(std::move(sizes));
    Box opacities = chip_line("See-through");
    // The chip nearest the kit's opacity is marked, the smaller on a tie.
    int nearest = kOpacities[0];
    // A kit at 0.6 marks 50%, which is 10 away while 75% is 15 away. At 0.4 both 30% and 50% are
    // 10 away, and the strict comparison keeps 30%. Marking a chip doesn't change the kit's value.
    for (int v : kOpacities)
        if (std::abs(v - kit.logo_opacity * 100.0f) < std::abs(nearest - kit.logo_opacity * 100.0f))
            nearest = v;
    for (int v : kOpacities) {
        Box chip = brand_logo_chip(ui::ElementId("brand-logo-opacity-" + std::to_string(v)),
                                   std::to_string(v) + "%", v == nearest, brand_opacity_tip(v));
        const float value = float(v) / 100.0f;
        chip.on_click(
            on_click_notify(cx, [value](Brevel& b) { set_brand_logo_opacity(b, value); }));
        opacities.child(std::move(chip));
    }
    logo_options.child(std::move(opacities));
    return logo_options;
}

Box brand_name_section(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box name = section("Brand name");
    Box name_field = div();
    name_field.id("brand-name");
    qa_tag(name_field, "brand-name");
    // The field must exist by now, which is why render_brand_kit_dialog calls make_brand_fields
    // before it builds the sections.
    name_field.child(ui::view_element(ui::view_of(cx.app(), view.text->brand_dialog.name_field)));
    name.child(std::move(name_field));
    name.child(text_line(
        "Your name, channel or business. It is the words of a \u201cMy brand\u201d title.", 11.5f,
        palette::text_muted));
    return name;
}

// Draws the three slot rows and the circles that fill the chosen one. The caller must pass a
// chosen slot below 3, because it indexes kSlots directly.
Box brand_colours_section(const core::BrandKit& kit, std::size_t chosen, BrandColourFields& fields,
                          ui::Ctx<Brevel>& cx) {
    auto colour_at = [&](std::size_t slot) -> std::string {
        return slot < kit.colors.size() ? kit.colors[slot] : std::string();
    };
    Box colours = section("Colours");
    colours.child(
        text_line("Click a colour, then pick it from the circles or type its code, like #1E6BFF.",
                  11.5f, palette::text_muted));
    for (std::size_t n = 0; n < kSlots.size(); ++n)
        colours.child(brand_colour_slot_row(n, kit.colors, chosen, fields, cx));
    colours.child(text_line(std::string("Pick the colour for: ") + kSlots[chosen].label, 12,
                            palette::text_muted));
    Box circles = div();
    qa_tag(circles, "brand-palette");
    circles.row().gap(px(8)).wrap();
    // Lowered so that a typed #1E6BFF still marks the circle for #1e6bff.
    const std::string chosen_colour = equal_case_blind(colour_at(chosen));
    for (const char* c : kPalette) {
        // c + 1 steps over the #, which gives ids such as brand-colour-ffd400.
        const std::string id = std::string("brand-colour-") + (c + 1);
        Box circle = div();
        circle.id(id);
        qa_tag(circle, id);
        circle.w(px(24)).h(px(24)).radius(12).bg(*colour_of(c)).cursor(ui::Cursor::PointingHand);
        circle.border(2, rgb(chosen_colour == c ? palette::accent : palette::border_strong));
        const std::string colour = c;
        circle.on_click(on_click_notify(cx, [colour](Brevel& b) {
            // The slot is read when the click happens, not when the circle was drawn, so it is the
            // one chosen at that moment. The limit of 2 keeps it within the three slots.
            commit_brand_colour(b, std::min<std::size_t>(b.text->brand_dialog.chosen_slot, 2),
                                colour);
        }));
        circles.child(std::move(circle));
    }
    colours.child(std::move(circles));
    return colours;
}

Box brand_files_section(const Brevel& view, ui::Ctx<Brevel>& cx) {
    const core::BrandKit& kit = view.text->brand_kit;
    Box files = section("Logo, intro and outro");
    bool any_file = false;
    for (std::size_t k = 0; k < kMedia.size(); ++k) {
        const MediaRow& m = kMedia[k];
        const std::optional<std::string>& path = k == 0 ? kit.logo : k == 1 ? kit.intro : kit.outro;
        // Gathered over the three rows for the hint at the end, which appears when no file is
        // chosen at all. A chosen file that is missing still counts.
        any_file = any_file || path.has_value();
        Box row = div();
        row.row().items(ui::Align::Center).gap(px(10));
        Box tile = div();
        tile.w(px(44)).h(px(44)).radius(6).shrink(0).bg(rgb(0x2A2E37)).clip();
        if (const std::shared_ptr<const ui::Picture>* picture = brand_picture(view, k))
            tile.child(ui::image(*picture, ui::Fit::Cover).size(ui::full()));
        row.child(std::move(tile));
        Box words = div();
        words.col().flex1().min_w(px(0));
        words.child(div().text_size(12.5f).child(ui::text(m.label)));
        std::string note = m.help;
        if (path) {
            // Shows the file's name without its folder. The missing mark comes from the last
            // background check, so it may appear a moment after the dialog opens.
            note = fs::path(*path).filename().string();
            if (view.text->brand_dialog.missing[k]) note += " (can't be found: choose it again)";
        }
        Box note_line = text_line(std::move(note), 11, palette::text_muted);
        note_line.ellipsis();
        words.child(std::move(note_line));
        row.child(std::move(words));
        Box pick = secondary_button(std::string("brand-pick-") + m.kind, std::nullopt,
                                    path ? "Change" : "Choose\u2026");
        const auto kind = static_cast<std::uint8_t>(k);
        pick.on_click(on_click_notify(cx, [kind](Brevel& b) { choose_brand_file(b, kind); }));
        row.child(std::move(pick));
        if (path) {
            Box clear = icon_button(std::string("brand-clear-") + m.kind, "x", true);
            // Takes the file out of the kit by setting an empty path; the file on disk isn't
            // touched.
            clear.on_click(
                on_click_notify(cx, [kind](Brevel& b) { set_brand_media(b, kind, std::nullopt); }));
            row.child(std::move(clear));
        }
        files.child(std::move(row));
    }
    if (!any_file) {
        Box note = text_line(
            "No logo, intro or outro yet: \u201cAdd my brand\u201d in a video needs at least one.",
            11.5f, palette::text_muted);
        note.id("brand-no-files");
        qa_tag(note, "brand-no-files");
        files.child(std::move(note));
    }
    return files;
}

Box brand_font_section(const core::BrandKit& kit, ui::Ctx<Brevel>& cx) {
    Box fonts = section("Font");
    Box font_chips = div();
    font_chips.row().gap(px(6)).wrap();
    // An empty font in the kit is shown as inter-black. The kit itself stays empty until a chip is
    // clicked.
    const std::string marked = kit.font.empty() ? "inter-black" : kit.font;
    for (const BuiltinFont& f : builtin_font_table()) {
        const std::string id = "brand-font-" + std::string(f.id);
        Box chip = option_chip(ui::ElementId(id), std::string(f.label), f.id == marked);
        chip.family(std::string(f.family)).weight(f.weight);
        const std::string font_id(f.id);
        chip.on_click(on_click_notify(cx, [font_id](Brevel& b) { set_brand_font(b, font_id); }));
        font_chips.child(std::move(chip));
    }
    fonts.child(std::move(font_chips));
    return fonts;
}

Box brand_footer(const Brevel& view, ui::Ctx<Brevel>& cx) {
    Box footer = div();
    footer.row().items(ui::Align::Center).gap(px(8)).p(px(16));
    footer.border(ui::Edges<float>{1, 0, 0, 0}, rgb(palette::border_strong));
    Box notes = div();
    notes.col().flex1().gap(px(2));
    // Reset takes two clicks. The first merely raises this flag, which swaps the notes and buttons
    // at the next frame; the second runs reset_brand_kit, whose fresh dialog state lowers the flag
    // again.
    if (view.text->brand_dialog.reset_confirmation) {
        qa_tag(footer, "brand-reset-confirm-box");
        notes.child(qa_tag(text_line("This clears your logo, intro, outro, font, colours and "
                                     "name. Your videos aren't touched.",
                                     11.5f, palette::text_muted),
                           "brand-reset-note"));
    } else {
        notes.child(
            qa_tag(text_line("Saved automatically.", 11.5f, palette::text_muted), "brand-saved"));
        notes.child(qa_tag(text_line("In a video: Media \u2192 Add my brand (intro, outro, "
                                     "logo). Text \u2192 My brand (titles). Captions \u2192 More "
                                     "styles \u2192 My brand.",
                                     11, palette::text_dim),
                           "brand-howto"));
    }
    footer.child(std::move(notes));
    if (view.text->brand_dialog.reset_confirmation) {
        Box keep = secondary_button("brand-reset-cancel", std::nullopt, "Keep kit");
        keep.on_click(on_click_notify(
            cx, [](Brevel& b) { b.text->brand_dialog.reset_confirmation = false; }));
        footer.child(std::move(keep));
        Box reset = danger_button("brand-reset-confirm", std::nullopt, "Reset kit");
        reset.on_click(on_click_notify(cx, [](Brevel& b) { reset_brand_kit(b); }));
        footer.child(std::move(reset));
    } else {
        Box reset = secondary_button("brand-reset", std::nullopt, "Reset kit");
        reset.on_click(
            on_click_notify(cx, [](Brevel& b) { b.text->brand_dialog.reset_confirmation = true; }));
        footer.child(std::move(reset));
    }
    Box done = primary_button("brand-done", std::nullopt, "Done");
    done.on_click(on_click_notify(cx, [](Brevel& b) { b.text->brand_kit_open = false; }));
    footer.child(std::move(done));
    return footer;
}

}  // namespace

// Draws the dialog while brand_kit_open is set, and gives none otherwise. The separate shown flag
// remembers that it was on screen, which lets the first call after closing do the clean-up once.
std::optional<Box> render_brand_kit_dialog(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.text->brand_kit_open) {
        if (view.text->brand_dialog.shown) {
            view.text->brand_dialog = TextState::BrandDialogState{};
            // The dialog's fields go away with its state, so the focus is handed back to the main
            // view for the keyboard to keep working there.
            if (cx.window()) cx.window()->focus(view.focus_handle);
        }
        return std::nullopt;
    }
    view.text->brand_dialog.shown = true;
    make_brand_fields(view, cx);
    // Valid after make_brand_fields, which creates the colour fields together with the name field.
    // The reference must not be used once the dialog state has been replaced.
    auto& fields = *view.text->brand_dialog.colours;
    if (cx.window())
        for (std::size_t n = 0; n < fields.fields.size(); ++n)
            if (cx.window()->is_focused(fields.fields[n].read().focus_handle))
                view.text->brand_dialog.chosen_slot = n;
    // Guards the direct indexing of kSlots in the colours section.
    const std::size_t chosen = std::min<std::size_t>(view.text->brand_dialog.chosen_slot, 2);
    const core::BrandKit& kit = view.text->brand_kit;

    Box panel = div();
    panel.id("brand-kit");
    qa_tag(panel, "brand-window");
    panel.col().w(px(560)).h(ui::pct(92)).radius(12).bg(rgb(palette::raised));
    panel.border(1, rgb(palette::border_strong)).occlude();
    // Presses and clicks inside the panel stop here. If they travelled on to the scrim, its click
    // handler would close the dialog while it is in use.
    panel.on_down(ui::MouseButton::Left,
                  [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });
    panel.on_click([](const ui::ClickEvent&, ui::Window& w) { w.stop_propagation(); });

    panel.child(brand_title_bar(cx));
    Box body = div();
    body.id("brand-body");
    qa_tag(body, "brand-body");
    body.col().gap(rem(1.0f)).p(ui::Edges<ui::Len>{px(0), px(16), px(16), px(16)}).flex1();
    // The zero minimum height lets the body shrink below its content and scroll, so the title bar
    // and the footer stay in view in a low window.
    body.min_h(px(0)).scroll_y();

    body.child(brand_preview(view));
    body.child(brand_logo_options(kit, cx));
    body.child(brand_name_section(view, cx));
    body.child(brand_colours_section(kit, chosen, fields, cx));
    body.child(brand_files_section(view, cx));
    body.child(brand_font_section(kit, cx));
    panel.child(std::move(body));
    panel.child(brand_footer(view, cx));

    // A click outside the panel closes the dialog just as Done does; nothing is lost, since the
    // setters have already saved.
    return window_scrim(
        "brand-scrim", std::move(panel),
        {.keep_presses = false,
         .keep_clicks = false,
         .on_click = on_click_notify(cx, [](Brevel& b) { b.text->brand_kit_open = false; })});
}

}  // namespace tavelin::app
