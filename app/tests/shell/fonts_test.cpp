/*
 * Checks which font faces Qt resolves by running this same test binary again under a font
 * configuration chosen by the parent. The parent case starts FontsChild.Report through a shell,
 * the child prints one keyed line per result, and line() picks the values out of the captured
 * text. The work needs a process of its own because fontconfig loads its configuration once, at
 * initialisation.
 */
#include "shell/fonts.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tavelin_test/support.h"
#include "ui/text.h"

namespace tavelin::app {
namespace {

constexpr const char* kLabel = "Export your video · Try again";

// Runs inside a child process whose font configuration the parent chose: prints what the
// embedded faces resolve to and how wide the label is.
TEST(FontsChild, Report) {
    // Unset in an ordinary run, so the case skips; "embedded" registers the built-in faces and
    // another value leaves them out.
    const char* mode = std::getenv("TAVELIN_FONTS_CHILD");
    if (!mode) GTEST_SKIP() << "run by FontsTest in a child";
    ui::App app;
    if (std::string(mode) == "embedded") add_builtin_fonts(app);
    for (int weight : {400, 500, 600}) {
        QFont f("Inter");
        f.setPixelSize(12);
        f.setWeight(static_cast<QFont::Weight>(weight));
        // QRawFont names the face that was really loaded, while QFont would repeat the family
        // asked for.
        QRawFont raw = QRawFont::fromFont(f);
        std::printf("FACE %d %s|%s\n", weight, raw.familyName().toStdString().c_str(),
                    raw.styleName().toStdString().c_str());
    }
    QFont deva("Noto Sans Devanagari");
    deva.setWeight(QFont::Bold);
    std::printf("DEVA %s\n", QRawFont::fromFont(deva).familyName().toStdString().c_str());
    ui::TextStyle style;
    style.family = "Inter";
    style.size = 12;
    style.weight = 500;
    std::printf("WIDTH %.3f\n", ui::shape_line(kLabel, style).width());
}

std::string run_child(const std::string& mode, const std::string& fontconfig) {
    // Assignments in front of the command reach the child alone; the parent's environment is
    // unchanged.
    std::string cmd = "TAVELIN_FONTS_CHILD=" + mode + " ";
    if (!fontconfig.empty()) cmd += "FONTCONFIG_FILE=" + fontconfig + " ";
    // The parent's pid is written out because /proc/self/exe, opened by the shell, would name the
    // shell.
    cmd +=
        "/proc/" + std::to_string(getpid()) + "/exe --gtest_filter=FontsChild.Report 2>/dev/null";
    std::string out;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        std::array<char, 512> buf{};
        while (std::fgets(buf.data(), buf.size(), p)) out += buf.data();
        pclose(p);
    }
    return out;
}

// Finds the key at the start of a line and returns the rest of that line, or an empty string. For
// "FACE 500 Inter|Medium" the key and its space take 9 of 21 characters, leaving the 12 of
// "Inter|Medium". With no closing newline, substr cuts the oversized length to what is left.
std::string line(const std::string& out, const std::string& key) {
    auto at = out.find("\n" + key + " ");
    if (at == std::string::npos) at = out.rfind(key + " ", 0) == 0 ? 0 : std::string::npos;
    if (at == std::string::npos) return {};
    if (out[at] == '\n') ++at;
    auto end = out.find('\n', at);
    return out.substr(at + key.size() + 1, end - at - key.size() - 1);
}

TEST(FontsTest, EmbeddedFacesResolveWithNoSystemFont) {
    test::TempDir dir;
    const auto conf = dir.path() / "empty.conf";
    std::ofstream(conf) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                           "<fontconfig></fontconfig>\n";
    const std::string bare = run_child("embedded", conf.string());
    EXPECT_EQ(line(bare, "FACE 400"), "Inter|Regular") << bare;
    EXPECT_EQ(line(bare, "FACE 500"), "Inter|Medium") << bare;
    EXPECT_EQ(line(bare, "FACE 600"), "Inter|Semi Bold") << bare;
    EXPECT_EQ(line(bare, "DEVA"), "Noto Sans Devanagari") << bare;

    // Without the embedded faces the same bare machine has no Inter at all.
    const std::string none = run_child("none", conf.string());
    EXPECT_NE(line(none, "FACE 500"), "Inter|Medium") << none;

    // The machine's own installed Inter gives the label the same width.
    const std::string system = run_child("none", "");
    ASSERT_EQ(line(system, "FACE 500"), "Inter|Medium") << system;
    // std::stod throws on an empty string, so a missing WIDTH line has to stop the test here.
    ASSERT_FALSE(line(bare, "WIDTH").empty());
    EXPECT_NEAR(std::stod(line(bare, "WIDTH")), std::stod(line(system, "WIDTH")), 0.01);
}

}  // namespace
}  // namespace tavelin::app
