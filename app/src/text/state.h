#pragma once
// The text tool's, the templates' and the brand kit's state, held by the view (Brevel::text).
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "tavelin/core/records/brand_kit.h"
#include "text/template_state.h"
#include "ui/element.h"
#include "ui/entity.h"

namespace tavelin::app {

struct BrandColourFields;
struct TextInputView;

struct TextState {
    // ---- The text tool.
    struct TextEdit {
        std::string clip_id;
        ui::Entity<TextInputView> input;
        bool snapshot_taken = false;
    };
    std::optional<TextEdit> text_edit;
    // The next render gives the keys to the text field (an add, a double click on the stage).
    bool text_edit_focus_wanted = false;
    bool letters_notice_shown = false;
    bool text_motion_picker_open = false;
    bool text_accent_picker_open = false;
    // The last press outside an open chooser: chooser 0 accent, 1 motion.
    struct PickerOutsidePress {
        std::chrono::steady_clock::time_point time;
        std::uint8_t chooser = 0;
        float x = 0.0f, y = 0.0f;
    };
    std::optional<PickerOutsidePress> picker_outside_press;
    // 0 the exit's picker, 1 the entrance's, 2 none.
    std::uint8_t anim_picker = 2;
    // Side 0 out, 1 in, 2 none; the animation as its number.
    struct AnimHoverPreview {
        std::uint8_t side = 2;
        std::uint8_t anim = 0;
    };
    AnimHoverPreview anim_hover_preview;
    std::optional<double> anim_preview_return;
    bool text_tool_more = false;
    bool titles_more_shown = false;
    // The text tool's column, which scrolls when its area is shorter than what it holds.
    ui::ScrollHandle text_tool_scroll;

    // ---- Templates.
    bool template_picker_open = false;
    // 0 at the start, 1 at the playhead, 2 at the end, 255 none.
    std::uint8_t template_insert_position = kNoInsertPosition;
    TemplateUi templates;

    // ---- The brand kit.
    // The one kit of the run, read from brand.json when the view is built.
    core::BrandKit brand_kit;
    bool brand_kit_open = false;
    // The brand kit dialog (brand_dialog.cpp).
    struct BrandDialogState {
        bool shown = false;
        ui::Entity<TextInputView> name_field;
        std::shared_ptr<BrandColourFields> colours;
        // The slot the palette circles fill.
        std::size_t chosen_slot = 0;
        bool reset_confirmation = false;
        // Which of the logo, intro and outro files were not found, as a job last checked
        // them: when the dialog opens and after each pick.
        std::array<bool, 3> missing{};
        ui::TaskHandle files_check;
    };
    BrandDialogState brand_dialog;
};

}  // namespace tavelin::app
