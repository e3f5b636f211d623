/*
 * Covers what a fresh project contains and the pieces it is built from: random ids, calendar
 * arithmetic and timestamps. Values that change on each run are replaced by fixed texts or tested
 * for their properties, such as length, alphabet, order and uniqueness. The id tests also cover
 * threads and a forked process, where shared or copied generator state could produce repeats. The
 * timestamp tests use exact seconds, worked out from the day count that days_from_civil gives.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <thread>

#include "tavelin/core/project/ids.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/project/timestamp.h"

using namespace tavelin::core;

namespace {

TEST(NewProject, WritesTheNewProjectValues) {
    Project p = new_project("  My \"film\"  ");
    std::string text = project_to_json(p);
    // Ids and times vary; put fixed texts in their place.
    auto replace = [&](const std::string& from, const std::string& to) {
        // Replaces each occurrence, since one value can stand in several places. The search
        // resumes one character on, so it moves forward even after a replacement.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, from.size(), to);
    };
    replace(p.id, "PROJECT_ID");
    // One call fills both createdAt and updatedAt, so the expected text also proves that the two
    // times are equal at creation.
    replace(p.created_at, "TIME");
    for (std::size_t i = 0; i < 3; ++i) replace(p.tracks[i].id, "TRACK" + std::to_string(i));
    EXPECT_EQ(text, R"({
  "schemaVersion": 1,
  "id": "PROJECT_ID",
  "name": "  My \"film\"  ",
  "createdAt": "TIME",
  "updatedAt": "TIME",
  "settings": {
    "aspect": "9:16",
    "fps": 30,
    "background": "#000000",
    "magnetic": true
  },
  "assets": {},
  "tracks": [
    {
      "id": "TRACK0",
      "kind": "text",
      "name": "Text",
      "muted": false,
      "solo": false,
      "locked": false,
      "hidden": false
    },
    {
      "id": "TRACK1",
      "kind": "video",
      "name": "Video 1",
      "muted": false,
      "solo": false,
      "locked": false,
      "hidden": false
    },
    {
      "id": "TRACK2",
      "kind": "audio",
      "name": "Audio 1",
      "muted": false,
      "solo": false,
      "locked": false,
      "hidden": false
    }
  ],
  "clips": {},
  "markers": [],
  "transcripts": {},
  "coverTime": 0.0
})");
}

TEST(NewProject, TextToProjectToTextGivesTheSameBytes) {
    const Project p = new_project("round trip é");
    const std::string text = project_to_json(p);
    auto back = parse_project_json(text);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, p);
    EXPECT_EQ(project_to_json(*back), text);
}

TEST(NewProject, NamesThatAreNotUtf8AreRepairedSoTheFileStaysReadable) {
    Project p = new_project("bad\xff name");
    // The lone byte FF becomes the three bytes of U+FFFD. The space after each escape matters,
    // because a hex escape takes in all hex digits that follow it.
    EXPECT_EQ(p.name, "bad\xEF\xBF\xBD name");
    EXPECT_TRUE(parse_project_json(project_to_json(p)));
}

TEST(Ids, TenCharactersOfTheAlphabetAndNoRepeatsAcrossThreads) {
    std::set<std::string> seen;
    std::mutex mutex;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            std::vector<std::string> mine;
            // Ids are made outside the lock so that the threads really call new_id at the same
            // time; the mutex guards just the shared set.
            for (int i = 0; i < 5000; ++i) mine.push_back(new_id());
            std::lock_guard lock(mutex);
            seen.insert(mine.begin(), mine.end());
            for (const auto& id : mine) {
                ASSERT_EQ(id.size(), 10u);
                for (char c : id) ASSERT_NE(id_alphabet.find(c), std::string_view::npos) << id;
            }
        });
    }
    for (auto& t : threads) t.join();
    // 4 threads times 5000 ids; a single repeat would make the set smaller. It is read without the
    // lock because the threads have been joined.
    EXPECT_EQ(seen.size(), 20000u);
    // Two projects made in the same second differ in every id but share their times.
    const Project a = new_project("a");
    const Project b = new_project("b");
    EXPECT_NE(a.id, b.id);
    EXPECT_NE(a.tracks[0].id, b.tracks[0].id);
    EXPECT_NE(a.tracks[0].id, a.tracks[1].id);
}

// The ids come sorted as texts, and sorting leaves them as random as new_id's: every symbol
// turns up in every place (a symbol missing from one place in 5,000 draws is beyond chance).
TEST(Ids, IdsMadeInOrderAreSortedDistinctAndUseTheWholeAlphabetInEveryPlace) {
    EXPECT_TRUE(new_ids_in_order(0).empty());
    const auto ids = new_ids_in_order(5000);
    ASSERT_EQ(ids.size(), 5000u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
    for (std::size_t place = 0; place < id_length; ++place) {
        std::set<char> symbols;
        for (const auto& id : ids) {
            ASSERT_EQ(id.size(), id_length);
            symbols.insert(id[place]);
        }
        EXPECT_EQ(symbols, std::set<char>(id_alphabet.begin(), id_alphabet.end())) << place;
    }
    // Two calls must differ, which rules out a fixed sorted sequence.
    EXPECT_NE(new_ids_in_order(1), new_ids_in_order(1));
}

TEST(Ids, AForkedChildDoesNotRepeatItsParentsIds) {
    (void)new_id();  // the parent holds fetched bytes the child would otherwise copy
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        for (int i = 0; i < 20; ++i) {
            const std::string id = new_id();
            if (write(fds[1], id.data(), id.size()) != static_cast<ssize_t>(id.size())) _exit(1);
        }
        // Leaving with _exit skips exit handlers and stdio flushing, so the child does not repeat
        // output the parent had buffered or go on running tests.
        _exit(0);
    }
    // The parent must close its own write end, or read would never report the end of the data and
    // the loop would hang.
    close(fds[1]);
    std::string from_child;
    char buf[256];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        from_child.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // 20 ids of 10 characters, so a child that stopped early is caught here.
    ASSERT_EQ(from_child.size(), 200u);
    std::set<std::string> child_ids;
    for (std::size_t i = 0; i < 200; i += 10) child_ids.insert(from_child.substr(i, 10));
    // Had the child used up a copy of the bytes the parent holds, the parent's next ids would
    // match the child's.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(child_ids.contains(new_id()));
}

TEST(Timestamps, DaysFromCivil) {
    struct Case {
        std::int64_t y;
        std::uint32_t m, d;
        std::int64_t days;
    };
    // Month and day may run past their range and carry over: month 13 of 2023 is 1 January 2024,
    // day 19723, and 32 January 2024 is 1 February, day 19754. Days before 1970 are negative.
    const Case cases[] = {
        {1970, 1, 1, 0},      {1969, 12, 31, -1},   {2000, 3, 1, 11017}, {2024, 2, 29, 19782},
        {2023, 13, 1, 19723}, {2024, 1, 32, 19754}, {0, 3, 1, -719468},  {-1, 12, 31, -719529},
    };
    for (const auto& c : cases)
        EXPECT_EQ(days_from_civil(c.y, c.m, c.d), c.days) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(days_from_civil(2024, 1, 1), 19723);
}

TEST(Timestamps, FormatAndParse) {
    const std::int64_t leap = 19782LL * 86400 + 12 * 3600 + 34 * 60 + 56;
    EXPECT_EQ(timestamp_from_seconds(leap), "2024-02-29T12:34:56.000Z");
    // Negative seconds are held at the epoch, while times past the year 9999 simply get a fifth
    // year digit.
    EXPECT_EQ(timestamp_from_seconds(-5), "1970-01-01T00:00:00.000Z");
    EXPECT_EQ(timestamp_from_seconds(253402300799), "9999-12-31T23:59:59.000Z");
    EXPECT_EQ(timestamp_from_seconds(253402300800), "10000-01-01T00:00:00.000Z");
    struct Case {
        const char* text;
        std::optional<std::int64_t> seconds;
    };
    // Fields are read by position: the separators may differ, and an offset such as +02:00 is not
    // applied. A month of -1 is rejected, but an hour of -1 is accepted and lands 3600 s before
    // midnight.
    const Case cases[] = {
        {"2024-02-29T12:34:56.000Z", leap},
        {"2024-02-29T12:34:56Z", leap},
        {"2024-02-29T12:34:56+02:00", leap},
        {"2024/02/29 12:34:56", leap},
        {"1970-01-01T00:00:00.000Z", 0},
        {"+024-01-01T00:00:00", days_from_civil(24, 1, 1) * 86400},
        {"2024-02-29T12:34", std::nullopt},
        {"2024-02-29T12:34:5x", std::nullopt},
        {"", std::nullopt},
        {"2024-0-29T12:34:56", std::nullopt},
        {"2024--1-29T12:34:56", std::nullopt},
        {"2024-02-29T12:34:\xC3\xA9", std::nullopt},
        {"2024-02-29T-1:00:00", days_from_civil(2024, 2, 29) * 86400 - 3600},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_iso_timestamp(c.text), c.seconds) << c.text;
    const std::string now = now_timestamp();
    ASSERT_TRUE(parse_iso_timestamp(now));
    // Getting the same text back shows that the current time is written in whole seconds.
    EXPECT_EQ(timestamp_from_seconds(*parse_iso_timestamp(now)), now);
}

TEST(Timestamps, ClockTime) {
    EXPECT_EQ(format_clock_time(0, 0), "00:00");
    EXPECT_EQ(format_clock_time(9, 5), "09:05");
    EXPECT_EQ(format_clock_time(23, 59), "23:59");
    // The local time depends on the machine, so just its range can be tested.
    const auto [hour, minute] = local_time_of_day();
    EXPECT_LT(hour, 24u);
    EXPECT_LT(minute, 60u);
}

}  // namespace
