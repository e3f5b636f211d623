/*
 * Keeps unsent messages in one JSON file and rewrites it whole at every change. add and remove
 * take the shared lock, read the list, change it and write it back. read and write take no lock
 * themselves, so they can be combined under a single hold.
 */
#include "support/feedback_outbox.h"

#include <algorithm>
#include <system_error>

#include "brevel/atomic_file.h"
#include "brevel/list_filters.h"
#include "brevel/startup.h"
#include "tavelin/core/json/text_reader.h"
#include "tavelin/core/project/ids.h"

namespace tavelin::app {

std::vector<core::Outgoing> FeedbackOutbox::read() const {
    auto text = read_whole_file(path_);
    if (!text) return {};
    auto records = core::json::from_text<std::vector<core::Outgoing>>(*text);
    return records ? std::move(*records) : std::vector<core::Outgoing>{};
}

// The mutex is not recursive: a caller already holding lock() must use read instead.
std::vector<core::Outgoing> FeedbackOutbox::read_locked() const {
    std::lock_guard hold(*lock_);
    return read();
}

void FeedbackOutbox::write(const std::vector<core::Outgoing>& messages) const {
    std::error_code ec;
    if (messages.empty()) {
        std::filesystem::remove(path_, ec);
        return;
    }
    auto text = core::outbox_file_text(messages);
    if (!text) return;
    make_private_folders(path_.parent_path(), ec);
    // The temporary name is fixed, so two writers without the lock would share one file.
    std::filesystem::path temp = path_;
    temp.replace_extension("tmp");
    (void)replace_file(path_, temp, *text);
}

void FeedbackOutbox::add(core::Outgoing message) const {
    std::lock_guard hold(*lock_);
    // remove finds records by this id, so each needs one before it is stored.
    if (message.local_id.empty()) message.local_id = core::new_id();
    auto records = read();
    records.push_back(std::move(message));
    if (records.size() > kMaxRecords)
        records.erase(records.begin(),
                      records.begin() + static_cast<std::ptrdiff_t>(records.size() - kMaxRecords));
    write(records);
}

void FeedbackOutbox::remove(const std::vector<std::string>& local_ids) const {
    std::lock_guard hold(*lock_);
    // Reads the file afresh, so messages added during a send are kept.
    auto records = read();
    remove_sent_messages(records, local_ids);
    write(records);
}

FeedbackOutbox feedback_outbox_at(const std::filesystem::path& projects_dir,
                                  std::shared_ptr<std::mutex> lock) {
    return FeedbackOutbox(data_root_of(projects_dir) / "feedback-outbox.json", std::move(lock));
}

}  // namespace tavelin::app
