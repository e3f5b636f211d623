/*
 * Checks the text block attached to feedback and the removal of private paths from it.
 * feedback_diagnostics_text joins system details, encoder, last crash and log tail; redact_line,
 * split_location_suffix and redact_paths are the steps that clean lines, and the remaining tests
 * cover how the log is shortened and the system name split.
 */
#include "support/diagnostics.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tavelin_test/support.h"

namespace tavelin::app {
namespace {

TEST(Diagnostics, TheEmptyBlock) {
    DiagnosticsInput in;
    in.system_details = "App: Tavelin 1.0.0\nSystem: Debian (x86_64)\n \n";
    // The blank line at the end of the system details is dropped. Missing parts keep their heading
    // and say so, which keeps the block's layout the same.
    EXPECT_EQ(feedback_diagnostics_text(in, std::nullopt, "/data"),
              "App: Tavelin 1.0.0\nSystem: Debian (x86_64)\n"
              "Video encoder: not used yet this time\n"
              "\n"
              "== Last crash ==\n"
              "none recorded\n"
              "\n"
              "== Tavelin log (last 200 lines) ==\n"
              "no log file\n");
    // Once an encoder is known, the label changes as well as the value.
    in.encoder_line = "libx264 (processor)";
    EXPECT_NE(feedback_diagnostics_text(in, std::nullopt, "/data")
                  .find("\nVideo encoder (last export): libx264 (processor)\n"),
              std::string::npos);
}

TEST(Diagnostics, RedactLineTable) {
    struct Row {
        const char* line;
        const char* result;
    };
    // A path may contain spaces, so it runs on to a word with a file ending: "cut part.mp4" goes
    // as a whole and "then" stays. Without such a word the rest of the line goes too, as in
    // "/a/b:3 done". Closing punctuation is kept. Source files keep name and position, while web
    // addresses, system headers and single-part paths like /tmp stay.
    for (const Row& r : std::vector<Row>{
             {"opened ~/Videos/My holiday.webm.", "opened <path>."},
             {"at /home/u/src/tavelin/app/src/brevel/render.cpp:12:7", "at <src>/render.cpp:12:7"},
             {"in /usr/include/c++/12/bits/stl_vector.h:1123:5",
              "in /usr/include/c++/12/bits/stl_vector.h:1123:5"},
             {"see https://tavelin.app/help/a/b now", "see https://tavelin.app/help/a/b now"},
             {"/ and /tmp stay", "/ and /tmp stay"},
             {"/tmp/x", "<path>"},
             {"C:\\x\\y", "<path>"},
             {"~", "<path>"},
             {"(\"/srv/data/clip.mp4\")", "(\"<path>\")"},
             {"\\\\server\\share\\a.mov!", "<path>!"},
             {"/a/b/cut part.mp4 then", "<path> then"},
             {"/a/b.txt:3 done", "<path> done"},
             {"/a/b:3 done", "<path>"},
         })
        EXPECT_EQ(redact_line(r.line), r.result) << r.line;
}

TEST(Diagnostics, LocationEndings) {
    struct Row {
        const char* word;
        const char* base;
        const char* ending;
    };
    // Up to two groups of a colon and digits are split off, but at least two characters must
    // remain as the base. "a:12:7" therefore gives up ":7" and keeps "a:12", and "a:1" is left
    // whole.
    for (const Row& r : std::vector<Row>{{"a.cpp:12:7", "a.cpp", ":12:7"},
                                         {"a.cpp:12", "a.cpp", ":12"},
                                         {"a:1", "a:1", ""},
                                         {"ab:", "ab:", ""},
                                         {"ab:x1", "ab:x1", ""},
                                         {"ab:12:7", "ab", ":12:7"},
                                         {"a:12:7", "a:12", ":7"}}) {
        const auto [base, ending] = split_location_suffix(r.word);
        EXPECT_EQ(base, r.base) << r.word;
        EXPECT_EQ(ending, r.ending) << r.word;
    }
}

TEST(Diagnostics, HomeAndDataRoot) {
    const std::string home = "/home/ana";
    const std::string root = "/home/ana/.local/share/Tavelin";
    DiagnosticsInput in;
    // In the system details the home folder is merely shortened to ~, so the data folder stays
    // readable. The crash and log texts lose the path entirely.
    in.system_details = "Data: " + root;
    in.last_crash = "saving " + root + "/x.json failed";
    in.log_tail = "opened " + root + "/Projects/p1.json\nhome " + home + "/notes.txt";
    const std::string block = feedback_diagnostics_text(in, home, root);
    EXPECT_NE(block.find("Data: ~/.local/share/Tavelin\n"), std::string::npos) << block;
    EXPECT_NE(block.find("saving <path> failed"), std::string::npos) << block;
    EXPECT_NE(block.find("opened <path>\nhome <path>\n"), std::string::npos) << block;
    // The folder name from the home path must not survive anywhere in the block.
    EXPECT_EQ(block.find("ana"), std::string::npos) << block;
    EXPECT_EQ(block.find('\x01'), std::string::npos);

    // A data root outside the home folder stays readable; its projects do not.
    EXPECT_EQ(redact_paths("root /srv/tv/cache and /srv/tv/Projects/a.json", home,
                           std::string("/srv/tv")),
              "root /srv/tv/cache and <path>");
    // A home folder of 3 bytes is not replaced.
    EXPECT_EQ(redact_paths("in /ab now", std::string("/ab"), std::nullopt), "in /ab now");
    // Line ends are kept as they were, both \r\n and the final newline.
    EXPECT_EQ(redact_paths("a\r\n/x/y\n", std::nullopt, std::nullopt), "a\r\n<path>\n");
}

TEST(Diagnostics, LastLinesAndTails) {
    std::string log;
    for (int i = 1; i <= 250; ++i) log += "line " + std::to_string(i) + "\r\n";
    const std::string kept = last_lines(log, 200);
    EXPECT_EQ(kept.rfind("line 51\n", 0), 0u);
    EXPECT_TRUE(kept.ends_with("\nline 250"));
    EXPECT_EQ(std::count(kept.begin(), kept.end(), '\n'), 199);
    EXPECT_EQ(last_lines("a\nb", 5), "a\nb");

    test::TempDir dir;
    EXPECT_FALSE(read_file_tail(dir.path() / "missing.log", 10));
    std::ofstream(dir.path() / "app.log") << "0123456789\xc3\xa9";
    // The file has 12 bytes, the last two forming one character. Four bytes give "89" and that
    // character; one byte cuts it in half, and the stray half becomes the replacement character
    // U+FFFD. A limit above the file's size returns the whole file.
    EXPECT_EQ(read_file_tail(dir.path() / "app.log", 4), "89\xc3\xa9");
    EXPECT_EQ(read_file_tail(dir.path() / "app.log", 1), "\xef\xbf\xbd");
    EXPECT_EQ(read_file_tail(dir.path() / "app.log", 100), "0123456789\xc3\xa9");
}

TEST(Diagnostics, SystemFields) {
    EXPECT_EQ(system_fields_from_name("Debian").os_version, "");
    // The first word is taken as the system's name and the rest, trimmed, as its version, which is
    // cut to 80 characters.
    EXPECT_EQ(system_fields_from_name("Debian GNU/Linux 12 ").os_version, "GNU/Linux 12");
    EXPECT_EQ(system_fields_from_name("X " + std::string(100, 'v')).os_version,
              std::string(80, 'v'));
    EXPECT_EQ(system_fields_from_name("Debian").os, "linux");
}

}  // namespace
}  // namespace tavelin::app
