/*
 * Checks how the newest record is cut out of a crash log and when the user is told about it. The
 * first tests pass text straight to the parser; the last writes real files and runs
 * check_last_crash on a view fixture, reading the result from crash_notice.
 */
#include "support/crash_record.h"

#include <gtest/gtest.h>

#include <fstream>

#include "brevel/brevel_fixture.h"
#include "help/notices.h"
#include "help/state.h"

namespace tavelin::app {
namespace {

// \xc2\xb7 is the middle dot in UTF-8. Together with " on " it marks a header line.
const std::string kFirst = "Tavelin 1.0.0 on linux \xc2\xb7 2026-01-02T03:04:05.000Z";
const std::string kSecond = "Tavelin 1.0.0 on linux \xc2\xb7 2026-02-03T04:05:06.000Z";

TEST(CrashRecord, TheLastHeaderLineStartsTheRecord) {
    std::string text = kFirst + "\npanicked at a:1:2:\nboom\ntrace\n\n" + kSecond +
                       "\r\npanicked at signal SIGABRT:\naborted\n";
    // Look-alikes: not at a line's start, or without " on " and the middle dot.
    text += "see Tavelin 1.0.0 on linux \xc2\xb7 later\nTavelin was here\n\n  \n";
    auto r = last_crash_record(text);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header, kSecond);
    // The carriage return after the header and the blank lines at the end are gone, and the
    // look-alike lines stay in the excerpt as plain text.
    EXPECT_EQ(r->excerpt, kSecond +
                              "\npanicked at signal SIGABRT:\naborted\nsee Tavelin 1.0.0 on linux "
                              "\xc2\xb7 later\nTavelin was here");
    EXPECT_FALSE(last_crash_record("no records here\nTavelin started\n"));
    // The leading name is not fixed, so records under another name are still found.
    EXPECT_EQ(last_crash_record("Quillmere 0.9 on linux \xc2\xb7 x\n")->header,
              "Quillmere 0.9 on linux \xc2\xb7 x");
}

TEST(CrashRecord, TheExcerptIsTheFirstTwentyFiveLines) {
    std::string text = kFirst + "\n";
    for (int i = 0; i < 40; ++i) text += "frame " + std::to_string(i) + "\n";
    auto r = last_crash_record(text);
    ASSERT_TRUE(r);
    // The header and frames 0 to 23 make 25 lines, joined by 24 newlines.
    EXPECT_EQ(std::count(r->excerpt.begin(), r->excerpt.end(), '\n'), 24);
    EXPECT_TRUE(r->excerpt.ends_with("frame 23"));
}

TEST(CrashRecord, TheUpdateCheckSwitch) {
    EXPECT_FALSE(update_check_switched_off(nullptr));
    EXPECT_FALSE(update_check_switched_off(""));
    EXPECT_FALSE(update_check_switched_off("0"));
    // The value is compared as text and not parsed: "00" and even "false" switch the check off,
    // while "0" leaves it on.
    for (const char* on : {"1", "00", "false", "no"}) EXPECT_TRUE(update_check_switched_off(on));
}

TEST(CrashNotice, ShownForACrashTheUserHasNotAnswered) {
    tavelin::test::TempDir dir;
    // The log and support.json lie in dir, next to the Projects folder named here.
    test::ViewFixture f(
        std::map<std::string, std::string>{{"BREVEL_DATA_DIR", (dir / "Projects").string()}});
    Brevel& b = f.b();
    check_last_crash(b);
    EXPECT_FALSE(b.help->crash_notice) << "no crash.log";

    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // check reads it.
    std::ofstream(dir / "crash.log") << kFirst << "\npanicked at x:\ny\n\n";
    check_last_crash(b);
    EXPECT_EQ(b.help->crash_notice, kFirst);

    // Cleared by hand so that a notice left by the previous check cannot be taken for a new one.
    b.help->crash_notice.reset();
    std::ofstream(dir / "support.json") << "{\"crash_handled\": \"" << kFirst << "\"}";
    check_last_crash(b);
    EXPECT_FALSE(b.help->crash_notice) << "already answered";

    // The answered header is still the first one. The appended record has a different header and
    // is now the last, so the notice returns.
    std::ofstream(dir / "crash.log", std::ios::app) << kSecond << "\npanicked at x:\ny\n\n";
    check_last_crash(b);
    EXPECT_EQ(b.help->crash_notice, kSecond) << "a later crash";

    b.help->crash_notice.reset();
    std::ofstream(dir / "crash.log") << kFirst << "\n\xff\xfe\n";
    check_last_crash(b);
    EXPECT_FALSE(b.help->crash_notice) << "not UTF-8";
}

}  // namespace
}  // namespace tavelin::app
