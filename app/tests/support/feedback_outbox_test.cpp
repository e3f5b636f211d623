/*
 * Runs the outbox against a real file in a temporary folder, through add, read_locked and remove.
 * Each test starts with a fresh folder and no file, then either adds records or plants raw text
 * where the file belongs. Results are read back through the outbox as message texts, so the order
 * of records is checked along with their presence. What is covered is the cap on stored records,
 * ids, unreadable content, removal and a failed write.
 */
#include "support/feedback_outbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tavelin/core/project/ids.h"
#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

namespace fs = std::filesystem;

core::Outgoing numbered(int n) {
    core::Outgoing m = core::Outgoing::review(5, "", "m" + std::to_string(n));
    m.os_version = "12";
    return m;
}

struct OutboxFixture : ::testing::Test {
    test::TempDir dir;
    // The "root" folder does not exist at the start, so the first add has to make it.
    fs::path file = dir.path() / "root" / "feedback-outbox.json";
    FeedbackOutbox outbox{file, std::make_shared<std::mutex>()};

    std::vector<std::string> messages() {
        std::vector<std::string> out;
        for (const auto& m : outbox.read_locked()) out.push_back(m.message);
        return out;
    }
    void put_text(const std::string& text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
};

TEST_F(OutboxFixture, KeepsTheNewestTwentyWithIds) {
    // With 21 records added, m1 is dropped and m2 to m21 remain, oldest first.
    for (int i = 1; i <= 21; ++i) outbox.add(numbered(i));
    std::vector<std::string> want;
    for (int i = 2; i <= 21; ++i) want.push_back("m" + std::to_string(i));
    EXPECT_EQ(messages(), want);
    for (const auto& m : outbox.read_locked()) {
        EXPECT_EQ(m.local_id.size(), core::id_length);
        EXPECT_EQ(m.local_id.find_first_not_of(core::id_alphabet), std::string::npos);
    }
    // An id set beforehand is kept; the records above had none and were given one made of
    // id_alphabet characters.
    core::Outgoing named = numbered(22);
    named.local_id = "given";
    outbox.add(named);
    EXPECT_EQ(outbox.read_locked().back().local_id, "given");
}

TEST_F(OutboxFixture, UnreadableFilesCountAsEmptyAndAreReplaced) {
    // The first text is well-formed JSON, yet its record lacks fields such as local_id, so it
    // counts as empty just like the cut-off, undecodable and non-array texts.
    for (const char* text :
         {"[{\"kind\":\"review\",\"message\":\"old\",\"app_version\":\"1\",\"os\":\"linux\"}]",
          "[{", "\xff\xfe", "{}"}) {
        put_text(text);
        EXPECT_TRUE(outbox.is_empty()) << text;
        outbox.add(numbered(1));
        EXPECT_EQ(messages(), std::vector<std::string>{"m1"}) << text;
    }
}

TEST_F(OutboxFixture, RemovesByIdAndDeletesTheEmptiedFile) {
    core::Outgoing a = numbered(1), b = numbered(2), c = numbered(3);
    // Two records share an id, so one removal has to take out both, and an id that matches nothing
    // is ignored.
    a.local_id = c.local_id = "twin";
    outbox.add(a);
    outbox.add(b);
    outbox.add(c);
    outbox.remove({"twin", "missing"});
    EXPECT_EQ(messages(), std::vector<std::string>{"m2"});
    outbox.remove({outbox.read_locked()[0].local_id});
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(outbox.is_empty());
    // Removing from an outbox without a file must not create one.
    outbox.remove({"none"});
    EXPECT_FALSE(fs::exists(file));
}

// The file is replaced through feedback-outbox.tmp: when that name cannot be written, the old
// file stays exactly as it was.
TEST_F(OutboxFixture, WritesThroughItsTemporaryName) {
    outbox.add(numbered(1));
    const fs::path temp = file.parent_path() / "feedback-outbox.tmp";
    // A folder cannot be opened as a file, and the entry inside also keeps it from being deleted
    // by a plain remove.
    fs::create_directory(temp);
    std::ofstream(temp / "in-the-way") << "x";
    // The record m2 is lost, not held back for later: once the way is free, the next add stores m1
    // and m3.
    outbox.add(numbered(2));
    EXPECT_EQ(messages(), std::vector<std::string>{"m1"});
    fs::remove_all(temp);
    outbox.add(numbered(3));
    EXPECT_EQ(messages(), (std::vector<std::string>{"m1", "m3"}));
    EXPECT_FALSE(fs::exists(temp));
}

TEST_F(OutboxFixture, AStoredDeviceIdSurvivesARewrite) {
    // The device id is found only in the planted text, so it survives only if the rewrite carries
    // it along.
    put_text(R"([{"kind":"review","rating":3,"message":"kept","app_version":"1.0.0","os":"linux",)"
             R"("os_version":"12","device_id":"dev-1","local_id":"k1"}])");
    outbox.add(numbered(2));
    const auto all = outbox.read_locked();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].device_id, "dev-1");
    EXPECT_EQ(all[0].local_id, "k1");
}

}  // namespace
}  // namespace tavelin::app
