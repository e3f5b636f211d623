// The project file reader: any text it accepts writes back as a project file that reads to an
// equal project and the same text again; the compact text and the Json value form read to it
// too. A project with a float field that is not finite must be refused by the savers' check.
// The lenient word reader takes whatever the stored transcripts hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/transcript/words.h"

namespace core = tavelin::core;
using tavelin::fuzz::require;

namespace {

void check_transcript_words(const core::Project& project) {
    for (const auto& [asset, transcript] : project.transcripts) {
        const auto words = core::collect_transcript_words(transcript);
        std::size_t stored = 0;
        if (transcript.is_object()) {
            auto list = transcript.find("words");
            if (list != transcript.end() && list->is_array()) stored = list->size();
        }
        require(words.size() <= stored, "at most one word per stored element", asset);
        for (const auto& word : words) {
            require(!word.text.empty() && core::trim_unicode_space(word.text) == word.text,
                    "a transcript word is trimmed and not empty", word.text);
            (void)core::chapter_word_key(word.text);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto project = core::parse_project_json(text);
    if (!project) {
        require(!project.error().message.empty(), "a refusal carries a message");
        return 0;
    }
    check_transcript_words(*project);
    if (auto writable = core::check_project_writable(*project); !writable) {
        require(!writable.error().message.empty(), "a refused save carries a message");
        return 0;
    }
    const std::string written = core::project_to_json(*project);
    auto again = core::parse_project_json(written);
    require(again.has_value(), "the reader accepts what the writer wrote",
            again ? written : again.error().message + "\n" + written);
    require(*again == *project, "written text reads back to an equal project", written);
    require(core::project_to_json(*again) == written, "writing is stable", written);

    auto compact = core::parse_project_json(core::project_to_compact_json(*project));
    require(compact && *compact == *project, "the compact text reads the same", written);
    namespace json = core::json;
    auto from_value = json::from_value<core::Project>(json::to_value(*project));
    require(from_value && core::project_to_json(*from_value) == written,
            "the Json value form reads the same", written);
    return 0;
}
