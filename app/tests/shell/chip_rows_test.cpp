/*
 * Builds small pieces of the interface without a window and checks their structure, colours and
 * geometry directly. Chip rows come back as plain lists of boxes, and the three helpers below read
 * the id, text and highlight from them so that the tests can compare whole rows. The scrollbar and
 * logo tests check computed sizes and positions instead.
 */
#include <gtest/gtest.h>

#include "shell/marks.h"
#include "shell/option_chip_rows.h"
#include "shell/theme.h"
#include "tools/animation_chips.h"

namespace tavelin::app {
namespace {

// Reads the id without testing for one, so every box in the row must have been given an id.
std::vector<std::string> ids(const std::vector<ui::Box>& row) {
    std::vector<std::string> out;
    for (const auto& b : row) out.push_back(b.element_id()->text());
    return out;
}

std::string label(const ui::Box& b) {
    // Relies on the text being the chip's last child. The cast isn't checked at run time, so a
    // chip with something else at its end must not be passed in.
    return static_cast<const ui::TextElement*>(b.kids().back().get())->content();
}

bool lit(const ui::Box& b) {
    return b.style.border_color == rgb(palette::accent);
}

// The rows need a click handler to be built, but no chip is clicked in these tests.
const ChipClick ignore = [](std::uint8_t, ui::Window&) {};

TEST(AnimationChips, FullEntryRowHasSeventeenWithPunchInSixth) {
    auto row = entry_chip_row(0, false, ignore);
    // Stops the test on a wrong size, since the checks below index into the row.
    ASSERT_EQ(row.size(), 17u);
    EXPECT_EQ(label(row[4]), "Pan right");
    EXPECT_EQ(label(row[5]), "Punch in");
    EXPECT_EQ(ids(row)[5], "animate-punch-in");
    EXPECT_EQ(label(row[6]), "Pop in");
    EXPECT_EQ(ids(row)[6], "animate-pop-in");
    EXPECT_EQ(label(row[7]), "Slide in from left");
    // Counting the lit chips shows that no other chip is highlighted together with the current
    // one.
    EXPECT_EQ(std::count_if(row.begin(), row.end(), lit), 1);
    EXPECT_TRUE(lit(row[0]));
}

TEST(AnimationChips, ShortFormsShowTheCommonFewAndTheCurrent) {
    auto row = entry_chip_row(0, true, ignore);
    ASSERT_EQ(row.size(), 6u);
    EXPECT_EQ(label(row[4]), "Slide in");
    // Preset 15 isn't among the six common chips, so it is appended as a seventh; otherwise the
    // current choice wouldn't be visible in the short form. Preset 0 is already there, so that row
    // stays at six.
    auto wiggle = entry_chip_row(15, true, ignore);
    ASSERT_EQ(wiggle.size(), 7u);
    EXPECT_EQ(label(wiggle.back()), "Wiggle");
    EXPECT_TRUE(lit(wiggle.back()));
    EXPECT_FALSE(lit(wiggle.front()));

    auto exits = exit_chip_row(0, true, ignore);
    std::vector<std::string> labels;
    for (auto& b : exits) labels.push_back(label(b));
    EXPECT_EQ(labels, (std::vector<std::string>{"None", "Fade out", "Zoom out", "Slide left",
                                                "Pop out", "Drop out"}));
    // Exit chips have \"out\" in their ids, which keeps them apart from the entry chips.
    EXPECT_EQ(ids(exits)[1], "animate-out-fade-out");
    EXPECT_EQ(exit_chip_row(4, false, ignore).size(), 11u);
    // The current preset's chip has the accent border and tint; the others the plain look.
    auto full = exit_chip_row(4, false, ignore);
    EXPECT_TRUE(lit(full[4]));
    // std::get throws if the background isn't a plain colour, so this also fails if a gradient is
    // used.
    EXPECT_EQ(std::get<ui::Color>(full[4].style.bg), rgba(palette::accent_tint));
    EXPECT_EQ(std::get<ui::Color>(full[3].style.bg), rgb(palette::raised));
    EXPECT_EQ(full[3].style.border_color, rgb(palette::border));
}

TEST(OptionChipRows, AlignmentRowAndInterpolationChoice) {
    auto align = align_buttons([](std::uint8_t, ui::Window&) {});
    EXPECT_EQ(ids(align),
              (std::vector<std::string>{"gfx-align-left", "gfx-align-centre", "gfx-align-right",
                                        "gfx-align-top", "gfx-align-middle", "gfx-align-bottom"}));
    // No alignment button is ever lit: the row is built without a current value.
    EXPECT_EQ(std::count_if(align.begin(), align.end(), lit), 0);
    for (auto& b : align) EXPECT_TRUE(b.interactivity()->tooltip);

    // The row has three chips, so 3 matches none of them and must leave the row without a
    // selection.
    for (std::uint8_t current : {0, 1, 2, 3}) {
        auto row = interpolation_chips(current, [](std::uint8_t, ui::Window&) {});
        ASSERT_EQ(row.size(), 3u);
        int selected = 0;
        for (std::uint8_t v = 0; v < 3; ++v) {
            // Selection shows in the text colour here and not in the border, so the lit helper
            // isn't used.
            const bool on = row[v].style.text.color == rgb(palette::text_bright);
            EXPECT_EQ(on, v == current) << int(current);
            selected += on;
        }
        EXPECT_EQ(selected, current < 3 ? 1 : 0);
    }
}

TEST(Marks, ScrollbarThumbTable) {
    struct Case {
        float max, visible, offset;
        std::optional<ThumbPlace> want;
    };
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // The thumb's share of the area equals the visible share of the content: 300 visible and 2700
    // to scroll make 3000, so the thumb is 300 * 300 / 3000 = 30. With 30000 to scroll it would be
    // about 3 and is raised to 28. Offsets go from 0 down to -max and are clamped, so -5000 gives
    // the same top as -2700, 300 - 30 = 270. Tiny or non-finite sizes give no thumb.
    const Case cases[] = {
        {2700, 300, 0, ThumbPlace{0, 30}},
        {30000, 300, 0, ThumbPlace{0, 28}},
        {2700, 300, -2700, ThumbPlace{270, 30}},
        {2700, 300, -5000, ThumbPlace{270, 30}},
        {2700, 300, 100, ThumbPlace{0, 30}},
        {0.5f, 300, 0, std::nullopt},
        {100, 0.5f, 0, std::nullopt},
        // An area lower than the minimum thumb keeps the thumb inside it.
        {100, 20, 0, ThumbPlace{0, 20}},
        {nan, 300, 0, std::nullopt},
        {2700, inf, 0, std::nullopt},
        {2700, 300, nan, std::nullopt},
        {inf, 300, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        auto got = scrollbar_thumb_place(c.max, c.visible, c.offset);
        ASSERT_EQ(got.has_value(), c.want.has_value()) << c.max << " " << c.visible;
        if (!got) continue;
        EXPECT_FLOAT_EQ(got->length, c.want->length) << c.max << " " << c.offset;
        EXPECT_FLOAT_EQ(got->top, c.want->top) << c.max << " " << c.offset;
    }
    // Scrolled to the end, the thumb's bottom meets the area's bottom.
    auto end = *scrollbar_thumb_place(1234, 300, -1234);
    // Here the length is about 58.7 and the top about 241.3, neither a round number, so the sum
    // shows that no gap is left at the end.
    EXPECT_FLOAT_EQ(end.top + end.length, 300);
    EXPECT_FALSE(scrollbar_thumb(ui::ScrollHandle(), "thumb").has_value());
}

TEST(Marks, PlaceholdersAndLogo) {
    // The gradients repeat after five, so indexes 0, 5 and 10 look the same.
    EXPECT_EQ(placeholder_gradient(0), placeholder_gradient(5));
    EXPECT_EQ(placeholder_gradient(0), placeholder_gradient(10));
    EXPECT_EQ(placeholder_gradient(4).c0, rgb(0x3A3A3A));
    EXPECT_EQ(placeholder_gradient(4).deg, 165);
    EXPECT_EQ(placeholder_gradient(1).c1, rgb(0x1A1A1A));
    EXPECT_NE(placeholder_gradient(1), placeholder_gradient(2));

    ui::Box logo = logo_mark(100);
    EXPECT_FLOAT_EQ(logo.style.radius.top_left, 28);
    // The cast relies on the logo's first child being a box.
    const auto& inner = static_cast<const ui::Box&>(*logo.kids().front().get());
    EXPECT_EQ(inner.style.w, ui::px(62));
    ASSERT_EQ(inner.kids().size(), 3u);
    // Each piece is as wide as the inner box and placed absolutely, so the three overlay one
    // another and don't flow side by side.
    for (const auto& piece : inner.kids()) {
        EXPECT_EQ(piece->style.w, ui::px(62));
        EXPECT_EQ(piece->style.position, ui::Position::Absolute);
    }
}

}  // namespace
}  // namespace tavelin::app
