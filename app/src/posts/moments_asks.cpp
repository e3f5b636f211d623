// The moments' download asks live beside the view rather than in it: the view's pending
// download holds the action of the flows it has always resumed.
#include "posts/moments_asks.h"

#include <map>
#include <memory>
#include <mutex>

#include "brevel/brevel.h"
#include "posts/moments_threads.h"

namespace tavelin::app {

namespace {

struct Asked {
    MomentsAsk what = MomentsAsk::Search;
    std::optional<std::filesystem::path> folder;
    // The view's own writer flag when it asked: a view built later at the same address, or
    // one whose moments were made fresh, has another.
    std::weak_ptr<std::atomic<bool>> owner;
};

std::mutex asked_mu;
std::map<const Brevel*, Asked> asked;

}  // namespace

bool ask_before_moments_download(Brevel& b, bool present, std::string name, std::uint64_t megabytes,
                                 MomentsAsk what, std::optional<std::filesystem::path> folder) {
    if (!b.ask_before_download(present, std::move(name), megabytes)) return false;
    std::lock_guard lock(asked_mu);
    asked[&b] = Asked{what, std::move(folder), b.moments.writer.cancel};
    return true;
}

void forget_moments_download(const Brevel& b) {
    std::lock_guard lock(asked_mu);
    asked.erase(&b);
}

bool resume_moments_download(Brevel& b, ui::Ctx<Brevel>& cx) {
    std::optional<Asked> taken;
    {
        std::lock_guard lock(asked_mu);
        const auto it = asked.find(&b);
        if (it == asked.end()) return false;
        taken = std::move(it->second);
        asked.erase(it);
    }
    if (taken->owner.lock() != b.moments.writer.cancel) return false;
    if (taken->what == MomentsAsk::Search) {
        b.find_best_moments();
        return true;
    }
    // Listening can't wait a second time with the consent given, so it always runs here.
    (void)start_listening_for_moments(b, std::move(taken->folder), cx);
    return true;
}

}  // namespace tavelin::app
