/*
 * Exercises the keyring calls and the AI key functions above them, partly on a bus with an
 * unlocked keyring and partly with no secret service. The KeyringOnBus tests skip themselves
 * unless TAVELIN_TEST_KEYRING is set, and the failure test skips itself when it is. On the bus,
 * secret-tool serves as an outside witness, so a value is checked by a second program as well as
 * by the code that wrote it. The tests share one keyring and the process environment, which is why
 * they delete their entries and unset the memory switch.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "posts/ai_account.h"
#include "shell/keyring.h"

namespace tavelin::app {
namespace {

// The tests on a bus with an unlocked keyring run only under with_keyring.sh.
bool on_keyring_bus() {
    return std::getenv("TAVELIN_TEST_KEYRING") != nullptr;
}

// What secret-tool prints and its exit status.
std::pair<std::string, int> secret_tool(const std::string& args) {
    std::string out;
    // popen hands the text to a shell, which splits args into words, and error output is discarded
    // so that it can't mix with the compared text.
    FILE* pipe = ::popen(("secret-tool " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) return {"", -1};
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    // pclose returns a wait status, not an exit code. An exit with 1 arrives here as 1, while a
    // tool ended by a signal gives -1.
    const int status = ::pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(KeyringOnBus, StoreReadReplaceDelete) {
    if (!on_keyring_bus()) GTEST_SKIP() << "needs the private keyring bus";
    ASSERT_TRUE(keyring_store("Quillmere", "ai-gemini", "sk-first"));
    EXPECT_EQ(keyring_read("Quillmere", "ai-gemini").value(), "sk-first");
    // The same service and account are stored twice: the second value must replace the first, not
    // stand beside it.
    ASSERT_TRUE(keyring_store("Quillmere", "ai-gemini", "sk-second"));
    EXPECT_EQ(keyring_read("Quillmere", "ai-gemini").value(), "sk-second");
    EXPECT_EQ(secret_tool("lookup service Quillmere account ai-gemini").first, "sk-second");
    ASSERT_TRUE(keyring_delete("Quillmere", "ai-gemini"));
    // A missing entry is a successful read that holds no value, so it stays distinct from a read
    // that failed.
    EXPECT_EQ(keyring_read("Quillmere", "ai-gemini").value(), std::nullopt);
    EXPECT_EQ(secret_tool("lookup service Quillmere account ai-gemini").second, 1);
    // Deleting what is not there succeeds.
    EXPECT_TRUE(keyring_delete("Quillmere", "ai-gemini"));
}

TEST(KeyringOnBus, AnEntryMadeByAnotherToolIsFoundByItsAttributes) {
    if (!on_keyring_bus()) GTEST_SKIP() << "needs the private keyring bus";
    // printf adds no line break, so the stored secret is exactly "sk-outside". The attributes are
    // the ones read_ai_key must look for, and the label plays no part.
    ASSERT_EQ(std::system("printf 'sk-outside' | secret-tool store --label=x service Quillmere "
                          "account ai-claude"),
              0);
    EXPECT_EQ(read_ai_key(core::AiProvider::Claude), "sk-outside");
    // Storing an empty key is how a key is removed.
    ASSERT_TRUE(store_ai_key(core::AiProvider::Claude, ""));
    EXPECT_EQ(read_ai_key(core::AiProvider::Claude), std::nullopt);
}

TEST(KeyringOnBus, TheMemoryStoreLeavesTheKeyringAlone) {
    if (!on_keyring_bus()) GTEST_SKIP() << "needs the private keyring bus";
    ::setenv("BREVEL_AI_KEYS", "memory", 1);
    ASSERT_TRUE(store_ai_key(core::AiProvider::OpenAi, "sk-memory"));
    EXPECT_EQ(read_ai_key(core::AiProvider::OpenAi), "sk-memory");
    // The search lists entries by service alone, so ai-openai would show up here if the memory
    // store had also written to the keyring.
    EXPECT_EQ(secret_tool("search --all service Quillmere").first.find("ai-openai"),
              std::string::npos);
    ASSERT_TRUE(store_ai_key(core::AiProvider::OpenAi, ""));
    EXPECT_EQ(read_ai_key(core::AiProvider::OpenAi), std::nullopt);
    ::unsetenv("BREVEL_AI_KEYS");
    // With the variable gone the next store reaches the keyring, so the choice is made anew on a
    // call and not fixed at first use.
    ASSERT_TRUE(store_ai_key(core::AiProvider::OpenAi, "sk-kept"));
    EXPECT_EQ(secret_tool("lookup service Quillmere account ai-openai").first, "sk-kept");
    ASSERT_TRUE(store_ai_key(core::AiProvider::OpenAi, ""));
}

TEST(KeyringAbsent, WithoutASecretServiceTheFailuresSaySo) {
    if (on_keyring_bus()) GTEST_SKIP() << "a keyring answers on this bus";
    // A bus that does not exist: nothing can answer.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tavelin-test-bus", 1);
    // A read that fails looks the same as a key that was not stored. The store below has to report
    // the failure instead.
    EXPECT_EQ(read_ai_key(core::AiProvider::Gemini), std::nullopt);
    auto stored = store_ai_key(core::AiProvider::Gemini, "sk-secret");
    ASSERT_FALSE(stored);
    const std::string& m = stored.error().message;
    EXPECT_TRUE(
        m.starts_with("The key couldn't be kept in this computer's keychain (Couldn't "
                      "access platform secure storage: "))
        << m;
    EXPECT_TRUE(m.ends_with(")."));
    EXPECT_EQ(m.find("sk-secret"), std::string::npos);
    // Removing a key never fails.
    EXPECT_TRUE(store_ai_key(core::AiProvider::Gemini, ""));
}

TEST(KeyringAbsent, MaskedKeys) {
    EXPECT_EQ(masked_key_text("sk-abcdefZQX9"), "\u2022\u2022\u2022\u2022 ZQX9");
    EXPECT_EQ(masked_key_text("ab"), "\u2022\u2022\u2022\u2022 ab");
    // This text has five characters but nine bytes. Four whole characters are kept; counting bytes
    // would leave just two of them.
    EXPECT_EQ(masked_key_text("x\u00E9\u00E9\u00E9\u00E9"),
              "\u2022\u2022\u2022\u2022 \u00E9\u00E9\u00E9\u00E9");
}

}  // namespace
}  // namespace tavelin::app
