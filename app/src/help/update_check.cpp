// The window's side of the update check: once a day at start and whenever the user asks, the
// feed is read off the window's thread and a newer release becomes the update notice.
#include "brevel/brevel.h"
#include "help/notices.h"
#include "help/state.h"
#include "support/support_state.h"
#include "support/update_feed.h"

namespace tavelin::app {

namespace {

constexpr std::uint64_t kCheckEverySeconds = 86400;

}  // namespace

bool check_for_updates_automatically(Brevel& view, const std::string& url, std::uint64_t now,
                                     ui::Ctx<Brevel>& cx) {
    if (view.help->update_check_running) return false;
    const auto path = support_state_path(view.projects_dir);
    const std::uint64_t last = read_support_state(path).last_check;
    // A clock that went back counts as a new day.
    if (last != 0 && now >= last && now - last < kCheckEverySeconds) return false;
    // Written before the request: a check that fails still counts as the day's.
    core::Memory m = read_support_state(path);
    m.last_check = now;
    write_support_state(m, path);
    start_update_check(view, url, false, cx);
    return true;
}

void check_for_updates(Brevel& view, ui::Ctx<Brevel>& cx) {
    std::string url = update_feed_url();
    // The running check answers for both; an automatic one stays silent.
    if (view.help->update_check_running) return;
    start_update_check(view, std::move(url), true, cx);
}

void start_update_check(Brevel& view, std::string url, bool manual, ui::Ctx<Brevel>& cx) {
    view.help->update_check_running = true;
    cx.background<std::optional<UpdateInfo>>(
          [url = std::move(url)] { return fetch_update_feed(url); },
          [manual](Brevel& b, std::optional<UpdateInfo> feed, ui::Ctx<Brevel>& lcx) {
              on_update_checked(b, std::move(feed), manual);
              lcx.notify();
          })
        .detach();
}

void on_update_checked(Brevel& view, std::optional<UpdateInfo> feed, bool manual) {
    view.help->update_check_running = false;
    show_update_check_result(view, feed, manual);
}

void show_update_check_result(Brevel& view, const std::optional<UpdateInfo>& feed, bool manual) {
    if (!feed) {
        if (manual)
            view.show_status_str(
                "Couldn't check for updates just now. Check your internet connection and try "
                "again.");
        return;
    }
    const auto theirs = parse_version(feed->version);
    const auto ours = parse_version(kProgramVersion);
    if (!theirs || !ours || !is_newer_version(*theirs, *ours)) {
        if (manual)
            view.show_status_str("You're up to date (" + std::string(kProgramVersion) + ").");
        return;
    }
    if (!manual &&
        read_support_state(support_state_path(view.projects_dir)).skip_version == feed->version)
        return;
    view.help->pending_update = UpdateNotice{feed->version, feed->notes, update_link(*feed)};
}

}  // namespace tavelin::app
