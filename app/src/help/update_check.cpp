// The window's side of the update check: once a day at start and whenever the user asks, the
// feed is read off the window's thread and a newer release becomes the update notice.
#include "brevel/brevel.h"
#include "support/support_state.h"
#include "support/update_feed.h"

namespace tavelin::app {

namespace {

constexpr std::uint64_t kCheckEverySeconds = 86400;

}  // namespace

bool Brevel::check_for_updates_automatically(const std::string& url, std::uint64_t now,
                                             ui::Ctx<Brevel>& cx) {
    if (update_check_running) return false;
    const auto path = support_state_path(projects_dir);
    const std::uint64_t last = read_support_state(path).last_check;
    // A clock that went back counts as a new day.
    if (last != 0 && now >= last && now - last < kCheckEverySeconds) return false;
    // Written before the request: a check that fails still counts as the day's.
    core::Memory m = read_support_state(path);
    m.last_check = now;
    write_support_state(m, path);
    start_update_check(url, false, cx);
    return true;
}

void Brevel::check_for_updates(ui::Ctx<Brevel>& cx) {
    std::string url = update_feed_url();
    // The running check answers for both; an automatic one stays silent.
    if (update_check_running) return;
    start_update_check(std::move(url), true, cx);
}

void Brevel::start_update_check(std::string url, bool manual, ui::Ctx<Brevel>& cx) {
    update_check_running = true;
    cx.background<std::optional<UpdateInfo>>(
          [url = std::move(url)] { return fetch_update_feed(url); },
          [manual](Brevel& b, std::optional<UpdateInfo> feed, ui::Ctx<Brevel>& lcx) {
              b.on_update_checked(std::move(feed), manual);
              lcx.notify();
          })
        .detach();
}

void Brevel::on_update_checked(std::optional<UpdateInfo> feed, bool manual) {
    update_check_running = false;
    show_update_check_result(feed, manual);
}

void Brevel::show_update_check_result(const std::optional<UpdateInfo>& feed, bool manual) {
    if (!feed) {
        if (manual)
            show_status(
                "Couldn't check for updates just now. Check your internet connection and try "
                "again.");
        return;
    }
    const auto theirs = parse_version(feed->version);
    const auto ours = parse_version(kProgramVersion);
    if (!theirs || !ours || !is_newer_version(*theirs, *ours)) {
        if (manual) show_status("You're up to date (" + std::string(kProgramVersion) + ").");
        return;
    }
    if (!manual &&
        read_support_state(support_state_path(projects_dir)).skip_version == feed->version)
        return;
    pending_update = UpdateNotice{feed->version, feed->notes, update_link(*feed)};
}

}  // namespace tavelin::app
