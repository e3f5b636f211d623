// The texts of the moments list and dialog: row facts, quotes, the make button, status lines,
// the result line and the footer note.
#include <gtest/gtest.h>

#include "posts/moments_list.h"

namespace tavelin::app {
namespace {

// Builds each value by hand, calls one text function and compares the exact string, so a change of
// wording has to be made here too. Nothing runs in the background: a MomentsState with a few
// fields set is all the input the button, status and result functions get. The button and the
// status line both read its progress field, and the other fields choose between wordings when
// progress leaves the choice open.
Moment moment_at(double start, double end, double score) {
    Moment m;
    m.start = start;
    m.end = end;
    m.score = score;
    return m;
}

TEST(MomentsList, RowFacts) {
    struct Case {
        Moment m;
        const char* facts;
    };
    // The start, the end and the length are each rounded by themselves: 59.6 becomes 1:00, 94.2
    // becomes 1:34, and the length is 34.6 shown as 35 s, not the 34 between the two shown times.
    // The first two rows put the edge between Good and Great at 7.5. In the last, 3599.6 rounds up
    // to a full hour before it is formatted, so it reads 1:00:00 and not 59:60.
    const Case cases[] = {
        {moment_at(59.6, 94.2, 7.5), "1:00 \u2013 1:34 \u00B7 35 s \u00B7 Great"},
        {moment_at(59.6, 94.2, 7.49), "1:00 \u2013 1:34 \u00B7 35 s \u00B7 Good"},
        {moment_at(3599.6, 3620.0, 9), "1:00:00 \u2013 1:00:20 \u00B7 20 s \u00B7 Great"},
    };
    for (const Case& c : cases) EXPECT_EQ(moment_facts(c.m), c.facts);
}

TEST(MomentsList, QuotesAreCutAfter150Characters) {
    const std::string a150(150, 'a');
    EXPECT_EQ(moment_quote(a150), "\u201C" + a150 + "\u201D");
    // The 151st letter is dropped and the ellipsis goes inside the closing quotation mark.
    EXPECT_EQ(moment_quote(a150 + "b"), "\u201C" + a150 + "\u2026\u201D");
    // Characters, not bytes: 150 letters of two bytes each stay whole.
    std::string wide;
    // Each letter takes two bytes in UTF-8, so this is 300 bytes; a cut at 150 bytes would leave
    // only 75 letters.
    for (int i = 0; i < 150; ++i) wide += "\u00E9";
    EXPECT_EQ(moment_quote(wide), "\u201C" + wide + "\u201D");
}

TEST(MomentsList, MakeButtonFollowsTheTicksAndTheRun) {
    struct Case {
        const char* name;
        std::vector<bool> ticks;
        std::optional<MomentsProgress> progress;
        bool queued;
        const char* label;
        bool enabled;
        float opacity;
        const char* tooltip;
    };
    // Only the kind of step matters to the button: finding leaves it enabled with another tooltip,
    // exporting disables it even with a tick set.
    const MomentsProgress finding{MomentsProgress::Finding{1, 40}};
    const MomentsProgress exporting{MomentsProgress::Exporting{0, 2, 0.0}};
    const std::vector<Case> cases = {
        {"none ticked",
         {false, false},
         std::nullopt,
         false,
         "Make Shorts",
         false,
         0.45f,
         "Tick the moments you want first."},
        {"one",
         {true, false},
         std::nullopt,
         false,
         "Make 1 Short",
         true,
         1.0f,
         "Each becomes a project on the Home screen, to open and fine-tune."},
        {"three",
         {true, true, true},
         std::nullopt,
         false,
         "Make 3 Shorts",
         true,
         1.0f,
         "Each becomes a project on the Home screen, to open and fine-tune."},
        {"while finding",
         {true, true},
         finding,
         false,
         "Make 2 Shorts",
         true,
         1.0f,
         "Click now and they're made as soon as the titles are written."},
        {"queued",
         {true, true},
         finding,
         true,
         "Making 2 when titles are done\u2026",
         false,
         0.75f,
         "Your Shorts are made as soon as the titles are written. Stop cancels."},
        {"while exporting",
         {true},
         exporting,
         false,
         "Make 1 Short",
         false,
         0.45f,
         "Wait for these to be made."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MomentsState m;
        // The ticks run parallel to the moments, one for each, so both lists get the same length.
        m.moments.resize(c.ticks.size());
        m.ticks = c.ticks;
        m.progress = c.progress;
        // The two spans match the two ticks of the queued row, so its label says 2. A queued Make
        // disables the button but fades it less, 0.75 against 0.45, as the click has been taken.
        if (c.queued) m.pending_make = std::vector<std::pair<double, double>>{{0, 20}, {40, 60}};
        const MomentsMakeButton b = moments_make_button(m);
        EXPECT_EQ(b.label, c.label);
        EXPECT_EQ(b.enabled, c.enabled);
        EXPECT_FLOAT_EQ(b.opacity, c.opacity);
        EXPECT_EQ(b.tooltip, c.tooltip);
    }
}

TEST(MomentsList, StatusLines) {
    struct Case {
        decltype(MomentsProgress::step) step;
        const char* text;
        std::optional<double> fraction;
    };
    // Steps count from zero and are shown from one, so Exporting{1, 3, 0.5} reads "Short 2 of 3".
    // With a total of 0 the fraction has to be a plain 0.0: a division by zero would give NaN,
    // which equals nothing and would fail the comparison.
    const Case cases[] = {
        {MomentsProgress::Downloading{0.42}, "Downloading a model (once)\u2026 42%", 0.42},
        {MomentsProgress::Finding{0, 0},
         "Finding the best moments\u2026 1 of 0. You can stop any time.", 0.0},
        {MomentsProgress::Exporting{1, 3, 0.5}, "Exporting Short 2 of 3\u2026", 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MomentsState m;
        m.progress = MomentsProgress{c.step};
        const auto s = moments_status(m);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->text, c.text);
        ASSERT_TRUE(s->fraction);
        EXPECT_DOUBLE_EQ(*s->fraction, *c.fraction);
    }
    MomentsState idle;
    EXPECT_FALSE(moments_status(idle));
    // Importing has a line of its own without any progress being set.
    idle.importing = true;
    ASSERT_TRUE(moments_status(idle));
    EXPECT_EQ(moments_status(idle)->text, "Getting the video ready and listening to it\u2026");
}

TEST(MomentsList, ResultLineAndFooterNote) {
    MomentsState m;
    m.made_count = 5;
    EXPECT_EQ(moments_result_line(m),
              "5 Shorts made. They're on the Home screen, ready to open, fine-tune and export.");
    // The same count with a folder set changes the sentence from made to exported.
    m.export_folder = "/home/me/Shorts";
    EXPECT_EQ(moments_result_line(m),
              "5 Shorts exported to /home/me/Shorts. Each is also a project on the Home screen, "
              "to fine-tune.");

    EXPECT_EQ(moments_footer_note(false, std::nullopt),
              "Done on your computer. Nothing is uploaded.");
    // The size is in megabytes and is divided by 1024: 2355 / 1024 is 2.2998, shown as 2.3, while
    // 2.355 would round to 2.4.
    EXPECT_EQ(moments_footer_note(false, 2355u),
              "Done on your computer. Nothing is uploaded. The first time, it downloads a helper "
              "(2.3 GB); after that it works offline.");
    // The quick look leaves out the sentence about the download even when a size is passed.
    EXPECT_EQ(moments_footer_note(true, 2355u),
              "Quick look: picked by a simple score, so it is instant but rougher. Done on your "
              "computer. Nothing is uploaded.");
}

}  // namespace
}  // namespace tavelin::app
