#pragma once
// The stage: the project frame fitted into the middle column, the boxes of what is on it at
// the playhead, the handles drawn over the selection and the drags they start. Positions are
// stage px (from the frame's top-left corner) unless a name says window px.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "brevel/blend_preview.h"
#include "brevel/brevel.h"
#include "brevel/layers.h"
#include "brevel/snapshot.h"
#include "brevel/stage_state.h"
#include "engine/preview_engine.h"
#include "tavelin/core/motion/focus_view.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/records/bubble.h"
#include "tavelin/core/records/mask.h"
#include "tavelin/core/records/text_style.h"
#include "tavelin/media/compositor.h"
#include "text/builtin_fonts.h"
#include "text/text_renderer.h"
#include "text/title_layer.h"
#include "ui/geometry.h"
#include "ui/image.h"

namespace tavelin::app {

struct ItemGeometry {
    enum Kind : std::uint32_t { Box = 0, Line = 1 };
    Kind kind = Box;
    ui::Point line_start, line_end, bend;
    float cx = 0, cy = 0, w = 0, h = 0;
    float rotation = 0;  // degrees, clockwise on screen; graphics only
    bool text = false;
    bool graphic = false;
    bool unfilled = false;
};

struct LayerBox {
    std::string id;
    ItemGeometry geometry;
};

// A media clip's picture on the stage at the playhead, or a copy of it: the blurred fill
// behind it or the copy an exit effect shows leaving.
struct StageMediaLayer {
    std::string id;  // the clip's id in the flattened project
    // The project's own clip it belongs to: a compound clip for what lies inside one.
    std::string owner;
    // The id, or the id with ":bg", ":out" or ":out:bg" for a copy.
    std::string element_id;
    // Its clip is the selection of an open clip tool.
    bool selected_under_tool = false;
    std::string source;
    double source_time = 0;
    core::Transform transform;
    core::Crop crop;
    // Centre rounded to 0.001.
    std::optional<core::Mask> mask;
    // The further masks shown at the playhead, in their order; centres rounded to 0.001.
    std::vector<core::Mask> more_masks;
    // A steadied clip's offset: x and y to 0.0001, the turn to 0.01.
    std::optional<media::SteadyOffset> steady;
    // Offsets of the motion-blur copies; none while playing or when the clip barely moves.
    std::vector<media::Offset> blur_samples;
    // The transition's turn and the clip's, in whole degrees.
    double rotation = 0;
    // The transition's flash, in steps of 0.05.
    float flash = 0;
    // The part of the frame a straight wipe shows; the whole frame otherwise.
    media::RevealRect reveal;
    // Everything the engine draws its picture with, as the export's compositor would.
    PreviewLayer preview;
    // Where the picture stands on the stage, before any turn.
    ItemGeometry box;
    media::BlendMode blend = media::BlendMode::Normal;
    std::optional<StageBars> bars;
    bool is_copy() const { return element_id != id; }
};

// What the stage reads of the project at the playhead, worked out once a render and shared by
// the pictures asked for, their drawing, the overlay, the handles and the port.
struct StageEvaluation {
    std::shared_ptr<const std::vector<LayerItem>> plan;
    std::vector<StageMediaLayer> layers;  // copies included, plan order
    std::vector<TitleLayer> titles;
    std::vector<LayerBox> boxes;  // by owner id, copies left out
    struct Key {
        double playhead = 0;
        bool playing = false;
        std::optional<std::string> selected;
        std::uint8_t tool = 0;
        std::optional<std::string> editing;
        float w = 0, h = 0, scale = 0;
        std::uint8_t scope = 0;
        bool operator==(const Key&) const = default;
    } key;
};

struct MaskBox {
    std::string clip_id;
    ItemGeometry clip;
    core::Mask mask;
    ItemGeometry geometry;
};

// ---- The stage of a view.
// The middle column: the frame with what is on it at the playhead, and its cards.
ui::Box render_stage(Brevel& view, ui::Ctx<Brevel>& cx);
// The project frame's size fitted into the stage, in logical pixels.
std::pair<float, float> preview_frame_rect(const Brevel& view);
// ---- Cards over the stage.
std::optional<ui::Box> render_cameras_card(Brevel& view, ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_busy_bar(Brevel& view, ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_sample_bar(Brevel& view, ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_preview_copy_note(Brevel& view);
std::optional<ui::Box> render_short_card(Brevel& view, ui::Ctx<Brevel>& cx);
// Height kept under the frame for the text tool: 104, 160 or 200 px.
float stage_text_tool_height(const Brevel& b);
// The stage column's painted size; true when it changed.
bool store_stage_size(Brevel& b, float w, float h);
// The stage column's window bounds as last painted, which the pointer handlers test against.
void store_stage_bounds(Brevel& b, ui::Rect bounds);
// The stage at the playhead; made again only when the plan or what it depends on changed, so
// within one render it is evaluated once. Held by the caller: a later call may replace it.
std::shared_ptr<const StageEvaluation> stage_evaluation(Brevel& b);
// Media pictures at the playhead and their copies, in the plan's order, lowest track first.
std::vector<StageMediaLayer> stage_layers_at_playhead(Brevel& b);
// The project's own clip a flattened clip id belongs to: itself, or the compound clip that
// holds it; none when neither is in the project.
std::optional<std::string> stage_owner_of(const core::Project& project, const std::string& id);
std::string stage_layer_element_id(const std::string& clip_id, bool outgoing, bool fill);
// The values of a plan layer at timeline time t that the stage shows with: source time,
// masks, steadying, turn and flash, each rounded as stored.
void evaluate_stage_layer(StageMediaLayer& l, const media::RenderLayer& layer, double t);
// The size motion blur is measured at for a frame shown W x H window px at the window's
// scale: its longer side in device px, kept within 540..960.
std::pair<std::uint32_t, std::uint32_t> blur_working_size(float W, float H, float scale);
// v to the nearest 1/k, halves away from zero.
double round_to(double v, double k);
std::vector<PreviewLayer> stage_preview_layers(Brevel& b);
// What the cameras engine draws: while the Cameras panel is open, one layer per stored camera
// whose asset is there, in list order, at the playhead less its offset; otherwise none.
std::vector<PreviewLayer> camera_preview_layers(const Brevel& b);
// A layer the stage draws, with the picture the preview engine delivered for it.
struct StageShownLayer {
    StageMediaLayer layer;
    const LayerPicture* picture = nullptr;
};
// The stage's items at the playhead, lowest first: the layers on screen that have a picture,
// matched as the stage items are (by id, an outgoing copy by its clip's id, else by place
// when every layer has one). The pointers live as long as the stage's pictures.
std::vector<StageShownLayer> stage_shown_layers(Brevel& b);
// How many stage layers have a picture that came for them: the pictures the stage draws.
std::size_t stage_picture_count(Brevel& b);
std::vector<LayerBox> preview_layer_boxes(Brevel& b);
// The port's list of the pictures the stage draws, lowest first, copies included: each with
// its element id ("id") and the project's clip it belongs to ("clip").
core::Json stage_pictures_json(Brevel& b);
std::vector<TitleLayer> stage_title_layers(const Brevel& b, double t);
// The stage text image for the image layers at frame size W × H; none when there is none.
std::shared_ptr<const ui::Picture> refresh_stage_text_image(Brevel& b,
                                                            const std::vector<TitleLayer>& layers,
                                                            float W, float H);
std::optional<MaskBox> selected_mask_box(Brevel& b);
bool show_selection_handles(Brevel& b);
void stage_pointer_down(Brevel& b, ui::Point p, int clicks, bool additive);
void stage_pointer_move(Brevel& b, ui::Point p, bool shift = false);
// Whether a stage-local point hits the item: lines within 10 px of their curve, text boxes
// with a 10 px margin, turned graphics 4 px beyond their box (hollow ones near their edges).
bool stage_item_hit_test(const ItemGeometry& g, ui::Point p);
void begin_stage_drag(Brevel& b, const std::string& clip_id, StageDragKind kind, ui::Point press,
                      std::uint8_t second = 0, std::uint8_t index = 0);
bool cancel_stage_drag(Brevel& b);
// A held drag that moved becomes its own undo step; true when there was one.
bool commit_stage_drag(Brevel& b);
// Whether a drag or a drawn zoom box waits for the pointer's release.
bool stage_gesture_held(const Brevel& b);
// The stage's release: a zoom box becomes a focus zoom, a layer drag one undo step.
void finish_zoom_box(Brevel& b);
std::optional<std::string> add_focus_zoom_at_playhead(Brevel& b, const core::ZoomBox& box);
void arm_zoom_box(Brevel& b);
void redraw_selected_zoom(Brevel& b);
std::optional<std::pair<core::MediaClip, core::FocusZoom>> find_selected_focus_zoom(
    const Brevel& b);
void change_focus_zoom_amount(Brevel& b, double delta);
void set_selected_zoom_ease(Brevel& b, std::uint8_t ease);
bool remove_selected_focus_zoom(Brevel& b);
ui::Box render_canvas_overlay(Brevel& b, float W, float H);
ui::Box render_zoom_tool(Brevel& b, ui::Ctx<Brevel>& cx);
// The clip's asset has a pointer recording with clicks in it.
bool clip_has_cursor_clicks(Brevel& view, const core::Clip& clip);
// One zoom per group of clicks of the selected clip, replacing the automatic ones, as one
// edit; the count made goes to the status line.
void auto_zoom_on_clicks(Brevel& view);
void set_selected_zoom_follow(Brevel& view, bool on);
// The tool's elements in order: "zoom-here", the automatic rows when the clip has clicks,
// then the selected zoom's controls.
std::vector<ui::Box> render_zoom_tool_elements(Brevel& view, ui::Ctx<Brevel>& cx);
std::vector<ui::Box> render_selected_zoom_controls(Brevel& view, ui::Ctx<Brevel>& cx);

// Four black boxes over the stage's W x H frame where the export paints the layer's film
// bars, sized for the project's frame and scaled to the stage; none without bars.
std::vector<ui::Box> film_bar_overlays(const StageBars& bars, std::uint32_t frame_width,
                                       std::uint32_t frame_height, float W, float H);

// ---- Geometry of the frame.
// The frame in project pixels for the aspect.
std::pair<float, float> frame_pixels(const core::Aspect& aspect);
// The frame fitted into the available area (see preview_frame_rect).
std::pair<float, float> fit_frame(std::pair<float, float> frame, float avail_w, float avail_h);
// The part of a stage column's height the frame may not use.
float stage_vertical_reserve(float window_height, bool big_preview, bool advanced,
                             float text_tool_height);

// ---- Boxes.
// fw, fh: the visible fractions of the picture; (aw, ah) its size, 16:9 when unknown.
ItemGeometry media_item_geometry(float x, float y, float scale, float aw, float ah,
                                 const core::Crop& crop, float W, float H);
ItemGeometry canvas_item_geometry(const core::Graphic& g, float rotation, float x, float y, float W,
                                  float H);
// A text or caption item; fit is the text fit factor.
ItemGeometry text_item_geometry(const TitleLayer& layer, float fit, float W, float H);

// ---- Handles.
std::array<float, 4> item_bounds(const ItemGeometry& g);
std::array<ui::Point, 4> rotated_item_boxes(const ItemGeometry& g, float W, float H);
std::array<ui::Point, 2> rotated_box_on_stage(const ItemGeometry& g, float W, float H);
ui::Point rotation_handle_position(const ItemGeometry& g, float W, float H);
ui::Point corner_handle_position(const ItemGeometry& g, float W, float H);
bool find_handle_near(std::span<const ui::Point> points, ui::Point p);
std::optional<std::size_t> position_of_handle_near(std::span<const ui::Point> points, ui::Point p);

// ---- Edits of the drags and the zoom box.
// The clip's transform at clip-local time t as a drag starts from it; none for clips that
// can't be dragged.
std::optional<core::Transform> drag_start_transform(const core::Clip& clip, double t);
void set_transform_at(core::Clip& clip, double t, const core::Transform& value);
void set_text_size(core::Clip& clip, float size);
std::optional<core::TextStyle> effective_text_style(const core::Clip& clip);
// A box drawn from a to b (stage px) over a picture boxed at centre c and size s, as
// fractions of the whole picture; none when it is too small to mean anything.
std::optional<core::ZoomBox> zoom_box_from_drag(ui::Point a, ui::Point b, ui::Point c, ui::Point s,
                                                const core::Crop& crop);
// Degrees brought into -180..180.
double half_turn_degrees(double a);
// A turn of `turn` degrees from `start`: within -180..180, onto a quarter turn within 4
// degrees of one, in whole degrees.
double turned_rotation(double start, double turn);
// A graphic's turn with its handle at p around centre c: straight up is 0; Shift steps 15.
double graphic_rotation(ui::Point c, ui::Point p, bool shift);

// A graphic reshaped by a handle, in stage px: its new centre and its size factors.
struct GraphicResize {
    ui::Point centre;
    float kw = 1, kh = 1;
};
// Corner i (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right) to p, the opposite
// corner held, the aspect kept and the short side at least 14 px.
GraphicResize resize_graphic_corner(const ItemGeometry& g, int corner, ui::Point p);
// The right edge (right true) or the bottom edge to p, the facing edge held, 14 px at least.
GraphicResize resize_graphic_side(const ItemGeometry& g, bool right, ui::Point p);
// A line's moved end: the point it goes to, or none when it would leave the line under 6 px.
// Without Shift it snaps onto the frame's middle lines within 6 px (guide flags set).
std::optional<ui::Point> line_end_target(ui::Point fixed, ui::Point p, bool shift, float W, float H,
                                         bool& guide_x, bool& guide_y);
// The bend that puts the curve's middle at p; 0 when that is within 10 px of straight.
float line_bend_for(ui::Point start, ui::Point end, ui::Point p);

// A mask's new centre for a body drag of d px over a box of size b.
std::pair<float, float> moved_mask_centre(std::array<float, 4> at_press, ui::Point d,
                                          ui::Point box);
// The mask's size with its corner taken to the stage point p; the centre stays.
std::pair<float, float> resized_mask(const core::Mask& mask, std::array<float, 4> at_press,
                                     const ItemGeometry& clip_box, ui::Point p);

// The size of a camera bubble dragged to a transform scale.
core::Bubble::Size bubble_size_for_scale(double scale);
// The next quarter step of a focus zoom's factor.
double stepped_zoom_factor(double factor, double delta);

// ---- Text.
// Straight RGBA at w × h, drawn by the text engine.
std::vector<std::uint8_t> rasterize_text_layers(const TextRenderer& renderer, std::uint32_t w,
                                                std::uint32_t h,
                                                const std::vector<TitleLayer>& layers);
// A title drawn live by the toolkit over the frame, W x H window px.
ui::Box stage_text_element(const TitleLayer& layer, float W, float H);
// The spoken word of a live title in the style's highlight colours, as a run of its text's
// bytes; none without a highlight or when the word is not in the text.
std::optional<ui::Run> spoken_word_run(const TitleLayer& layer);
// A box whose text is set in the display font at size px, lines 1.15 sizes apart as the text
// engine sets them, in the colour.
ui::Box font_sample_text(const BuiltinFont& font, float size, ui::Color colour);

}  // namespace tavelin::app
