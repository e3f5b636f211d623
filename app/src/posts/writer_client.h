#pragma once
// The editor's side of penwright: finding the program and its two models, the models' one-time
// download, and one run of a batch of requests whose answers stream back while written.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "posts/posts_messages.h"
#include "shell/child_process.h"
#include "tavelin/core/json/value.h"
#include "tavelin/core/result.h"

namespace tavelin::app {

struct WriterModel {
    std::string_view id;
    std::string_view label;
    std::string_view description;
    std::string_view file_name;
    std::string_view url;
    std::uint32_t megabytes;
    std::uint64_t bytes;      // the exact size of the file at that address
    std::string_view sha256;  // and its digest, lower-case hex
};
// The quick model, then the better one.
const std::array<WriterModel, 2>& writer_models();
inline const WriterModel& quick_writer_model() {
    return writer_models()[0];
}
inline const WriterModel& better_writer_model() {
    return writer_models()[1];
}

// BREVEL_WRITER as given, else penwright beside the executable or one folder up.
std::optional<std::filesystem::path> locate_writer_program();
// The search beside an executable at that path, and one folder up.
std::optional<std::filesystem::path> locate_writer_program_near(
    const std::filesystem::path& executable);
std::filesystem::path writer_model_path(const WriterModel& model);
bool writer_model_present(const WriterModel& model);
// Whether the file is the model: its size and digest.
bool writer_model_file_ok(const std::filesystem::path& file, const WriterModel& model);

using WriterProgress = std::function<void(double)>;
// Downloaded and checked before it gets its name.
core::Result<void> download_writer_model(const WriterModel& model, const std::atomic<bool>& cancel,
                                         const WriterProgress& progress);
// The model ready for use: the file in the folder when it passes its check, else downloaded.
// A file that fails is removed and the answer says so; the next start asks before downloading.
core::Result<void> ready_writer_model(const WriterModel& model, const std::atomic<bool>& cancel,
                                      const WriterProgress& progress);
// The same from an address to a file; "Couldn't download." reads "Couldn't download the
// writer." in its message.
core::Result<void> download_writer_file(
    const std::string& url, const std::filesystem::path& destination, std::uint64_t bytes,
    const std::atomic<bool>& cancel, const WriterProgress& progress,
    const std::function<bool(const std::filesystem::path&)>& check = {});

// The running child, shared by a batch's thread and the stop on the main thread.
struct WriterSlot {
    std::mutex mu;
    std::optional<ChildProcess> child;
};
// Takes the child out, kills it and waits for it, and closes its pipes.
void stop_writer_child(WriterSlot& slot);

struct WriterJob {
    std::shared_ptr<WriterSlot> slot = std::make_shared<WriterSlot>();
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

// One request of a batch and what it is for (a platform index for posts).
struct WriterItem {
    std::size_t key = 0;
    core::Json request;
};

// One run: on_start before each item is written, on_answer with its text so far or final.
// Succeeds when every item got its answer; the message is empty after a stop from outside.
using WriterStart = std::function<void(std::size_t item)>;
using WriterAnswer = std::function<void(std::size_t item, std::string text, bool final)>;
core::Result<void> run_writer(const std::filesystem::path& program,
                              const std::filesystem::path& model_file,
                              const std::vector<WriterItem>& items, WriterSlot& slot,
                              const WriterStart& on_start, const WriterAnswer& on_answer);

// The latest cleaned text of each platform of a run.
struct PostsResults {
    std::mutex mu;
    std::map<std::size_t, std::string> texts;
};
// The posts form: Writing progress before each post, each answer cleaned into results and
// sent as the platform's post.
core::Result<void> run_writer_for_posts(const std::filesystem::path& program,
                                        const std::filesystem::path& model_file,
                                        const std::vector<WriterItem>& items, WriterSlot& slot,
                                        PostsResults& results, const PostsSender& send);

// The Quality row's chips, one per model in table order: "post-model-quick" and
// "post-model-better", read "Fast" and "Better", with the download size while the model is
// not on this computer; selected when quality (0 Fast, 1 Better) is the model's.
struct WriterModelChip {
    std::string id;
    std::string label;
    bool selected = false;
};
std::vector<WriterModelChip> writer_model_chips(std::uint8_t quality);

}  // namespace tavelin::app
