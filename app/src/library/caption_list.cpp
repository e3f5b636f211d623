/*
 * Shows the project's captions as a scrolling list of clickable rows. Each draw collects the
 * caption clips in time order, works out from the scroll offset which rows are near the view, and
 * turns just those into entries with joined words and time labels. A click selects the caption's
 * clip and moves the playhead to its start. The rows must all have the same height, because
 * positions are computed from it and not measured.
 */
#include <algorithm>
#include <cmath>
#include <compare>

#include "brevel/brevel.h"
#include "inspector/inspector_rows.h"
#include "library/captions_drawer.h"
#include "library/captions_panel.h"
#include "library/state.h"
#include "qa/qa_registry.h"
#include "shell/marks.h"
#include "shell/theme.h"

namespace tavelin::app {

namespace {

using ui::Box;
using ui::div;
using ui::px;

// The scroll arithmetic and the row's set height both use this value, so they must change
// together.
constexpr float kCaptionRowHeight = 22;
constexpr float kCaptionListHeight = 360;
constexpr std::size_t kCaptionRowsAround = 4;

std::string two_digits(long long v) {
    return (v < 10 ? "0" : "") + std::to_string(v);
}

}  // namespace

// The pointers lead into project.clips, so they hold only while the project isn't changed.
// Captions with the same start keep the order of the clip map.
std::vector<const core::CaptionClip*> captions_by_start(const core::Project& project) {
    std::vector<const core::CaptionClip*> out;
    for (const auto& [id, clip] : project.clips)
        if (const auto* c = clip.as<core::CaptionClip>()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](const auto* a, const auto* b) {
        // A plain < on doubles breaks the sort's rules when a start is NaN; strong_order gives
        // every value a fixed place.
        return std::strong_order(a->start, b->start) < 0;
    });
    return out;
}

CaptionListEntry caption_list_entry(const core::CaptionClip& c) {
    std::string text;
    for (const auto& w : c.words) {
        if (!text.empty()) text += ' ';
        text += w.text;
    }
    return {c.id, c.start, c.start + c.duration, std::move(text)};
}

std::vector<CaptionListEntry> caption_list_entries(const core::Project& project) {
    std::vector<CaptionListEntry> out;
    for (const core::CaptionClip* c : captions_by_start(project))
        out.push_back(caption_list_entry(*c));
    return out;
}

// Rounds to tenths before splitting, so a carry reaches the minutes: 59.96 becomes 600 tenths and
// reads "1:00.0". For 75.26 it is 753 tenths: 1 minute, 15 seconds, 3 tenths, "1:15.3". Negative,
// NaN and infinite times read "0:00.0".
std::string caption_time_label(double seconds) {
    const double tenths = std::round(seconds * 10.0);
    const long long v = std::isfinite(tenths) && tenths > 0 ? static_cast<long long>(tenths) : 0;
    return std::to_string(v / 600) + ":" + two_digits(v / 10 % 60) + "." + std::to_string(v % 10);
}

void click_caption_row(Brevel& view, const std::string& clip_id) {
    const auto it = view.project.clips.find(clip_id);
    // The row was built from an earlier state of the project, so its clip may be gone by the time
    // of the click.
    if (it == view.project.clips.end()) return;
    // Stopping also drops a waiting play task, so playback does not start again after this.
    view.play_speed = 1.0;
    view.stop_playback();
    view.select_clip(clip_id);
    view.seek_to(it->second.start());
}

Box render_caption_list(Brevel& view, ui::Ctx<Brevel>& cx) {
    Box list = div();
    qa_tag(list, "caption-rows");
    list.col().gap(px(2));
    list.child(section_label("Every caption"));
    // A long talk has thousands of captions and playing redraws every frame: the list scrolls
    // on its own, its rows one line high, and only the rows in view (and a few around) are
    // built, their words joined only then; the rest is empty height.
    const auto captions = captions_by_start(view.project);
    const ui::ScrollHandle& scroll = view.library->caption_list_scroll;
    const std::size_t n = captions.size();
    // Before the first layout the visible height is still 0, and the full list height stands in
    // for it so that rows are built at once.
    const float visible =
        scroll.visible_height() > 0 ? scroll.visible_height() : kCaptionListHeight;
    // The offset is negative when scrolled down. At -2200, top is 2200 and row 100 is the first in
    // view; first is then 96. With 360 visible, 17 rows fit, so last is 100 + 17 + 1 + 4 = 122,
    // and 26 rows are built.
    const float top = -scroll.offset();
    const std::size_t at = top > 0 ? static_cast<std::size_t>(top / kCaptionRowHeight) : 0;
    // The subtraction is made only when at is larger, because these are unsigned and would wrap
    // round near the top. The cap at n covers an offset left from a longer list.
    const std::size_t first = std::min(n, at > kCaptionRowsAround ? at - kCaptionRowsAround : 0);
    const std::size_t last =
        std::min(n, at + static_cast<std::size_t>(std::ceil(visible / kCaptionRowHeight)) + 1 +
                        kCaptionRowsAround);
    Box frame = div();
    frame.id("caption-list")
        .col()
        .h(px(std::min(kCaptionListHeight, static_cast<float>(n) * kCaptionRowHeight)))
        .shrink(0)
        .scroll_y(scroll);
    // This empty block and the one after the loop stand in for the rows not built, so the content
    // is always n rows high and the scroll range doesn't jump.
    frame.child(div().h(px(static_cast<float>(first) * kCaptionRowHeight)).shrink(0));
    for (std::size_t i = first; i < last; ++i) {
        const CaptionListEntry e = caption_list_entry(*captions[i]);
        // Numbered by place in the whole list, not among the built rows, so a row keeps its id
        // while scrolling.
        const std::string id = "caption-row-" + std::to_string(i);
        Box row = div();
        row.id(id).row().items(ui::Align::Center).gap(px(6)).px_(px(6)).radius(4);
        row.h(px(kCaptionRowHeight)).shrink(0);
        row.cursor(ui::Cursor::PointingHand);
        hover_bg_surface(row);
        // The end is left out, so where one caption ends just as the next begins, only the later
        // one is lit.
        if (e.start <= view.playhead && view.playhead < e.end)
            row.bg(rgba(palette::accent << 8 | 0x24));
        Box time = inter_text(caption_time_label(e.start) + " \u2013 " + caption_time_label(e.end));
        time.w(px(84)).shrink(0).text_size(11).text_color(rgb(palette::text_dim));
        row.child(std::move(time));
        Box words = div();
        words.text_size(12).flex1().min_w(px(0)).nowrap().ellipsis().child(ui::text(e.text));
        row.child(std::move(words));
        // The listener keeps the clip's id, not the pointer, which an edit before the click could
        // leave dangling.
        row.on_click(cx.listener<ui::ClickEvent>(
            [clip = e.id](Brevel& v, const ui::ClickEvent&, ui::Window&, ui::Ctx<Brevel>& lcx) {
                click_caption_row(v, clip);
                lcx.notify();
            }));
        qa_tag(row, id);
        frame.child(std::move(row));
    }
    frame.child(div().h(px(static_cast<float>(n - last) * kCaptionRowHeight)).shrink(0));
    list.child(std::move(frame));
    return list;
}

}  // namespace tavelin::app
