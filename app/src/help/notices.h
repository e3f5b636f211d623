#pragma once
// What the view does for the user's relationship with the program: the support checks at
// start, the update check, and the crash and update notices and the review card with their
// answers, all remembered in support.json.
#include <cstdint>
#include <optional>
#include <string>

#include "support/update_feed.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// At start: the first start is recorded; unless BREVEL_NO_UPDATE_CHECK is on, the outbox
// goes, the crash of the last run is offered and the day's update check starts.
void run_startup_support_checks(Brevel& view, ui::Ctx<Brevel>& cx);
void record_first_seen(Brevel& view, std::uint64_t now);
void check_last_crash(Brevel& view);

// True when it started a check: at most one a day, last_check written before the request.
bool check_for_updates_automatically(Brevel& view, const std::string& url, std::uint64_t now,
                                     ui::Ctx<Brevel>& cx);
// Help › Check for Updates: nothing while a check runs; answers with a message.
void check_for_updates(Brevel& view, ui::Ctx<Brevel>& cx);
void start_update_check(Brevel& view, std::string url, bool manual, ui::Ctx<Brevel>& cx);
// The end of a check, back on the window's thread.
void on_update_checked(Brevel& view, std::optional<UpdateInfo> feed, bool manual);
void show_update_check_result(Brevel& view, const std::optional<UpdateInfo>& feed, bool manual);

void answer_crash_notice(Brevel& view, bool send, ui::Ctx<Brevel>& cx);
// later: false; skip: true, which remembers the version.
void answer_update_notice(Brevel& view, bool skip);
void download_update(Brevel& view);
// True for an absolute https address with a host, which the update notice may open.
bool is_openable_update_page(const std::string& url);
// Counts a finished export towards asking for a rating; now in seconds since 1970.
void count_export_for_review(Brevel& view, std::int64_t now_seconds);
// 0 rate, 1 not now, 2 never.
void answer_review_card(Brevel& view, std::uint8_t answer);

std::optional<ui::Box> render_notice_banner(Brevel& view, ui::Ctx<Brevel>& cx);
std::optional<ui::Box> render_review_card(Brevel& view, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
