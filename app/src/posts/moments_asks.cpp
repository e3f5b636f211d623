// The moments' download asks are kept in the posts state rather than in the pending download:
// that holds the action of the flows it has always resumed.
#include "posts/moments_asks.h"

#include "brevel/brevel.h"
#include "brevel/captions_commands.h"
#include "posts/commands.h"
#include "posts/moments_threads.h"
#include "posts/state.h"

namespace tavelin::app {

bool ask_before_moments_download(Brevel& b, bool present, std::string name, std::uint64_t megabytes,
                                 MomentsAsk what, std::optional<std::filesystem::path> folder) {
    if (!ask_before_download(b, present, std::move(name), megabytes)) return false;
    b.posts->moments_ask =
        MomentsDownloadAsk{what, std::move(folder), b.posts->moments.writer.cancel};
    return true;
}

void forget_moments_download(Brevel& b) {
    b.posts->moments_ask.reset();
}

bool resume_moments_download(Brevel& b, ui::Ctx<Brevel>& cx) {
    std::optional<MomentsDownloadAsk> taken = std::exchange(b.posts->moments_ask, std::nullopt);
    if (!taken) return false;
    if (taken->owner.lock() != b.posts->moments.writer.cancel) return false;
    if (taken->what == MomentsAsk::Search) {
        find_best_moments(b);
        return true;
    }
    // Listening can't wait a second time with the consent given, so it always runs here.
    (void)start_listening_for_moments(b, std::move(taken->folder), cx);
    return true;
}

}  // namespace tavelin::app
