/*
 * Pins down the text of the support details and the mailto address that carries it. The system
 * name is taken from os-release text and put into the details, and a subject and body are
 * percent-encoded into one address. That address has a limit on its length, so most checks here
 * are about where a long body is cut.
 */
#include "support/system_details.h"

#include <gtest/gtest.h>

namespace tavelin::app {
namespace {

TEST(SystemDetails, OsReleaseName) {
    struct Row {
        const char* text;
        const char* name;
    };
    // Only an exact PRETTY_NAME at the start of a line counts. Double quotes are removed, single
    // ones stay, and a carriage return is dropped. An empty value stays empty; "Linux" is used
    // only when the key is missing.
    for (const Row& r : std::vector<Row>{
             {"NAME=Ubuntu\nPRETTY_NAME=\"Ubuntu 24.04 LTS\"\nID=ubuntu\n", "Ubuntu 24.04 LTS"},
             {"PRETTY_NAME='Arch Linux'\r\n", "'Arch Linux'"},
             {" PRETTY_NAME=\"x\"\npretty_name=\"y\"\n", "Linux"},
             {"PRETTY_NAME=\"\"", ""},
             {"", "Linux"}})
        EXPECT_EQ(os_release_name_of(r.text), r.name) << r.text;
    // Graphics and screen are left unset at first, and their lines are then missing altogether
    // instead of standing empty.
    SystemDetails d;
    d.os_name = os_release_name_of("PRETTY_NAME=\"Ubuntu 24.04 LTS\"");
    d.captions_language = "Hindi";
    d.captions_model = "its own trained model";
    d.clips = 3;
    EXPECT_EQ(system_details_text_of(d),
              "App: Tavelin 1.0.0\nSystem: Ubuntu 24.04 LTS (x86_64)\n"
              "Captions: Hindi, its own trained model\nClips in this project: 3");
    d.graphics = "llvmpipe";
    d.screen = "1440x900 window, scale 2x";
    EXPECT_NE(system_details_text_of(d).find(
                  "(x86_64)\nGraphics: llvmpipe\nScreen: 1440x900 window, scale 2x\nCaptions"),
              std::string::npos);
}

TEST(SystemDetails, MailtoEncoding) {
    // Encoding works byte by byte, so the two-byte letter becomes two escapes.
    EXPECT_EQ(mailto_percent_encode("a b\r\n\xc3\xa9"), "a%20b%0D%0A%C3%A9");
    EXPECT_EQ(mailto_percent_encode("-._~\r"), "-._~%0D");
}

TEST(SystemDetails, MailtoAddressStaysWithinItsBudget) {
    const std::string prefix = "mailto:support@tavelin.app?subject=Hi&body=";
    const std::string letters = support_mailto_url("Hi", std::string(3000, 'a'));
    // Here the cut comes from the count of 1800 characters, not from the length: 43 for the
    // prefix, 1800 letters and 9 for the encoded ellipsis make 1852, still under 1900.
    EXPECT_EQ(letters, prefix + std::string(1800, 'a') + "%E2%80%A6");

    std::string hindi;
    for (int i = 0; i < 400; ++i) hindi += "\xe0\xa4\xb9";  // one letter, 9 bytes encoded
    const std::string cut = support_mailto_url("Hi", hindi);
    EXPECT_LE(cut.size(), 1900u);
    EXPECT_TRUE(cut.ends_with("%E2%80%A6"));
    // The byte limit decides this time: (1900 - 9 - 43) / 9 gives 205 whole letters, and the
    // address is 1897 long. A cut inside a letter would leave broken UTF-8.
    EXPECT_EQ((cut.size() - prefix.size() - 9) / 9, (1900 - 9 - prefix.size()) / 9);

    // The longest subject brings the address to 1889 before any body, which leaves room for the
    // ellipsis and two plain letters.
    for (std::size_t subject : {0u, 100u, 1000u, 1848u}) {
        const std::string s(subject, 's');
        for (const std::string& body : {std::string(5000, 'x'), std::string(900, '\n'), hindi,
                                        std::string(700, ' ') + "\xf0\x9f\x98\x80"}) {
            const std::string url = support_mailto_url(s, body);
            EXPECT_LE(url.size(), 1900u) << subject;
        }
    }
    EXPECT_EQ(support_mailto_url("a b", "x\r\ny"),
              "mailto:support@tavelin.app?subject=a%20b&body=x%0D%0Ay");
}

TEST(SystemDetails, MailMessages) {
    EXPECT_EQ(mail_opened_message(),
              "Your email is ready to look over. Nothing is sent until you press Send.");
    EXPECT_EQ(mail_failed_message("help@x.y"),
              "Couldn't open a mail app. Write to help@x.y and paste: the details are copied.");
}

}  // namespace
}  // namespace tavelin::app
