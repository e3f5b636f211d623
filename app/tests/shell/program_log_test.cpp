/*
 * Checks the program log on real files in temporary folders: the form of a line, when a full log
 * is set aside, who may read it, and what happens when it can't be written. Most tests call
 * append_log_line with an explicit folder. The on/off test goes through set_log_folder and
 * append_app_log, which share state across the process, so it clears the folder at its end.
 */
#include "shell/program_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "tavelin_test/support.h"

using namespace tavelin::app;
namespace fs = std::filesystem;

TEST(ProgramLog, LinesAreUtcTimeBlankMessage) {
    tavelin::test::TempDir dir;
    append_log_line(dir / "data", "Tavelin 1.0.0 started on linux");
    append_log_line(dir / "data", "an export failed");
    std::string text = tavelin::test::read_file(dir / "data" / "app.log");
    // The match covers the whole text, so the second append must have kept the first line. The
    // milliseconds are written as 000.
    std::regex line(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000Z Tavelin 1\.0\.0 started on linux\n)"
                    R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.000Z an export failed\n)");
    EXPECT_TRUE(std::regex_match(text, line)) << text;
}

TEST(ProgramLog, SetAsideOnlyOnceLargerThanTheLimit) {
    struct Case {
        std::uintmax_t size;
        bool rotated;
    };
    // The size is judged before the new line is added: a log exactly at the limit still takes the
    // line and ends 30 bytes above it.
    for (Case c : {Case{kAppLogLimit, false}, Case{kAppLogLimit + 1, true}}) {
        tavelin::test::TempDir dir;
        std::ofstream(dir / "app.log", std::ios::binary) << std::string(c.size, 'a');
        // An earlier set-aside log is already there, to show that rotation replaces it.
        std::ofstream(dir / "app.log.1", std::ios::binary) << "older";
        append_log_line(dir.path(), "next");
        auto size = fs::file_size(dir / "app.log");
        if (c.rotated) {
            EXPECT_EQ(fs::file_size(dir / "app.log.1"), c.size);
            EXPECT_EQ(size, 30u);  // 24 characters of time, a blank, "next", a line break
        } else {
            EXPECT_EQ(tavelin::test::read_file(dir / "app.log.1"), "older");
            EXPECT_EQ(size, c.size + 30);
        }
    }
}

TEST(ProgramLog, NothingIsWrittenWhileTheLogIsOff) {
    tavelin::test::TempDir dir;
    // Giving a folder does not by itself turn the log on.
    set_log_folder(dir.path());
    ASSERT_FALSE(app_log_on());
    append_app_log("not yet");
    EXPECT_FALSE(fs::exists(dir / "app.log"));
    set_log_folder(std::nullopt);
}

TEST(ProgramLog, AFolderThatCantBeMadeIsSwallowed) {
    tavelin::test::TempDir dir;
    std::ofstream(dir / "file") << "x";
    // The parent is a regular file, so creating a folder below it fails whatever the user's rights
    // are.
    append_log_line(dir / "file" / "below", "lost");
    EXPECT_FALSE(fs::exists(dir / "file" / "below"));
}

TEST(ProgramLog, TheLogAndItsFolderAreTheUsersAlone) {
    // With no umask the modes checked below come from the code alone. It is put back before the
    // assertions, which can leave the test early.
    const mode_t old = ::umask(0);
    tavelin::test::TempDir dir;
    append_log_line(dir / "data", "started");
    ::umask(old);
    struct stat folder {
    }, log{};
    ASSERT_EQ(::stat((dir / "data").c_str(), &folder), 0);
    ASSERT_EQ(::stat((dir / "data" / "app.log").c_str(), &log), 0);
    EXPECT_EQ(folder.st_mode & 07777, 0700u);
    EXPECT_EQ(log.st_mode & 07777, 0600u);
}

TEST(ProgramLog, ALinkPlantedAtTheLogIsNotFollowed) {
    tavelin::test::TempDir dir;
    tavelin::test::write_file(dir / "elsewhere", "theirs\n");
    fs::create_symlink(dir / "elsewhere", dir / "app.log");
    append_log_line(dir.path(), "not for them");
    EXPECT_EQ(tavelin::test::read_file(dir / "elsewhere"), "theirs\n");
    // The link itself also stays: the line is dropped, not written to a new file in its place.
    EXPECT_TRUE(fs::is_symlink(dir / "app.log"));
}
