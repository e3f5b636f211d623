// The busy line's Cancel: the kind it shows is the slot that stops, and no other.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "brevel/stage_cards.h"
#include "qa/view_texts.h"
#include "tools/background_jobs.h"
#include "tools/state.h"
#include "tools/tools_fixture.h"

namespace tavelin::app {
namespace {

using Flag = std::shared_ptr<std::atomic<bool>>;

// The slot shares the flag with the test, as it would with the work on the pool, so the test can
// still read it after the slot has let go.
TaskSlot running(const Flag& flag) {
    return TaskSlot{SlotState::Running, {}, flag};
}

TEST(BackgroundJobs, TheShownKindStopsItsOwnSlotOnly) {
    struct Case {
        BackgroundJob kind;
        // A pointer to a member lets the table name a slot without having the object; all.*c.slot
        // then picks it in each fixture.
        TaskSlot BackgroundSlots::*slot;
        const char* text;
    };
    const Case cases[] = {
        {BackgroundJob::ObjectFollow, &BackgroundSlots::object_follow, "Following what's"},
        {BackgroundJob::FaceBlur, &BackgroundSlots::face_blur, "Finding the face to blur"},
        {BackgroundJob::Colour, &BackgroundSlots::colour, "Working out the colour"},
        {BackgroundJob::Beat, &BackgroundSlots::beat, "Finding the beat"},
        {BackgroundJob::Noise, &BackgroundSlots::noise, "Listening for the background"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh view for each row, so that no slot is left running from the row before.
        test::ViewFixture f;
        Brevel& b = f.b();
        BackgroundSlots& all = b.tools->background_slots;
        const Flag flag = std::make_shared<std::atomic<bool>>(false);
        all.*c.slot = running(flag);
        // Asked while a single slot runs, so the line has no other job to name. The remaining
        // slots start only afterwards and can't affect the kind held here.
        const auto busy = busy_activity_text(busy_jobs_of(b));
        ASSERT_TRUE(busy);
        EXPECT_EQ(busy->kind, std::uint8_t(c.kind));
        EXPECT_NE(busy->text.find(c.text), std::string::npos) << busy->text;

        // Every other slot runs too: only the one the line names may stop.
        std::vector<Flag> others;
        for (const Case& o : cases)
            if (o.slot != c.slot) {
                others.push_back(std::make_shared<std::atomic<bool>>(false));
                all.*o.slot = running(others.back());
            }
        // The busy line carries its kind as a plain byte, and Cancel turns that byte back into the
        // enum.
        cancel_background_job(b, BackgroundJob{busy->kind});
        // Cancelling empties the slot and drops its hold on the flag at once, without waiting for
        // the work; the raised flag is what reaches the work itself.
        EXPECT_EQ((all.*c.slot).state, SlotState::Empty);
        EXPECT_FALSE((all.*c.slot).cancel);
        EXPECT_TRUE(flag->load()) << "the work on the pool is told to stop";
        std::size_t still = 0;
        for (const Case& o : cases)
            if (o.slot != c.slot && (all.*o.slot).state == SlotState::Running) ++still;
        // Five kinds less the one cancelled.
        EXPECT_EQ(still, 4u);
        for (const Flag& other : others) EXPECT_FALSE(other->load());
    }
}

TEST(BackgroundJobs, AKindBeyondTheSlotsChangesNothing) {
    test::ViewFixture f;
    Brevel& b = f.b();
    const Flag flag = std::make_shared<std::atomic<bool>>(false);
    b.tools->background_slots.noise = running(flag);
    // A kind made from a byte can hold a number that has no slot. It must match nothing, so the
    // running job keeps both its state and its lowered flag.
    cancel_background_job(b, BackgroundJob{6});
    EXPECT_EQ(b.tools->background_slots.noise.state, SlotState::Running);
    EXPECT_FALSE(flag->load());
}

}  // namespace
}  // namespace tavelin::app
