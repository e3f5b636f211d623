// The ticked moments heard again with the chosen speech model before their Shorts are made or
// exported, when the words came from the fast rough listening.
#include <algorithm>

#include "brevel/brevel.h"
#include "brevel/captions.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "brevel/results.h"
#include "export_dialog/commands.h"
#include "posts/commands.h"
#include "posts/moments_asks.h"
#include "posts/moments_threads.h"
#include "posts/state.h"
#include "tavelin/captions/speech_models.h"
#include "tavelin/core/channel.h"
#include "tavelin/core/transcript/transcript_store.h"

namespace tavelin::app {

namespace {

// The heard words in place of the stored ones of their range; what the entry says of how and
// where the asset was heard stays.
void store_heard_words(core::Project& project, const MomentsListenMessage& heard) {
    // The merge reads the stored words, so it has to happen before the store below replaces them.
    auto words = replace_heard_words(core::transcript_words_of(project, heard.asset_id),
                                     heard.words, heard.from, heard.to);
    const auto old = project.transcripts.find(heard.asset_id);
    // The old entry is held on to before storing, since its other fields are copied back from it
    // afterwards.
    const core::SharedJson kept =
        old != project.transcripts.end() ? old->second : core::SharedJson();
    core::store_transcript(project, heard.asset_id, words, std::nullopt);
    core::Json& entry = project.transcripts.at(heard.asset_id).edit();
    // Puts back every field but the words, also over what the store has just written. An asset
    // without an earlier entry has nothing to put back.
    if (kept.is_object())
        for (auto it = kept->begin(); it != kept->end(); ++it)
            if (it.key() != "words") entry[it.key()] = it.value();
}

}  // namespace

// Turns spans of the timeline into ranges of the source files. Each pair of a span and a clip that
// overlap gives one item, so a moment that runs across a cut between two clips gives two. Clips
// that are muted, reversed or not a source of speech are left out, as are those whose asset is
// gone.
std::vector<MomentsListenItem> moments_listen_items(
    const Brevel& b, const std::vector<std::pair<double, double>>& spans) {
    std::vector<MomentsListenItem> items;
    const core::Project& project = b.project;
    for (const auto& [from, to] : spans)
        for (const auto& [id, clip] : project.clips) {
            const auto* m = clip.as<core::MediaClip>();
            if (!m) continue;
            const auto asset = project.assets.find(m->asset_id);
            if (asset == project.assets.end()) continue;
            // The part of the clip inside the span. A clip from 10 to 30 and a span from 25 to 40
            // give 25 to 30; a clip that only touches the span gives an empty range and is skipped
            // below.
            const double lo = std::max(m->start, from);
            const double hi = std::min(m->start + m->duration, to);
            if (!(lo < hi) || m->audio_muted || m->reversed.value_or(false) ||
                !project.is_speech_source(m->asset_id))
                continue;
            const double a = m->source_time_at(lo);
            const double z = m->source_time_at(hi);
            // Ordered by size, so that the item's range runs forward whichever end the clip maps
            // to the smaller source time.
            items.push_back({m->asset_id, asset->second.src, std::min(a, z), std::max(a, z)});
        }
    return items;
}

// Collects the ticked moments not heard yet, asks before a model download, then listens on a
// worker thread and applies its replies to the view. When the listening is done it goes on to the
// Shorts. If consent has to wait, a yes calls this function again from the start, so the ticks and
// clips are read anew then and only the folder is carried over.
bool start_listening_for_moments(Brevel& b, std::optional<std::filesystem::path> folder,
                                 ui::Ctx<Brevel>& cx) {
    MomentsState& moments = b.posts->moments;
    std::vector<std::pair<double, double>> spans;
    // Spans are compared by their exact times. A moment heard before is left out while its start
    // and end are unchanged; with other times it counts as new.
    for (std::size_t i = 0; i < moments.moments.size() && i < moments.ticks.size(); ++i) {
        if (!moments.ticks[i]) continue;
        const std::pair<double, double> span{moments.moments[i].start, moments.moments[i].end};
        if (std::find(moments.heard_spans.begin(), moments.heard_spans.end(), span) ==
            moments.heard_spans.end())
            spans.push_back(span);
    }
    std::vector<MomentsListenItem> items = moments_listen_items(b, spans);

    const captions::SpeechModel row = chosen_speech_model(b.captions->settings);
    const bool present = captions::is_speech_model_present(row);
    if (ask_before_moments_download(b, present, speech_model_download_name(b), row.megabytes,
                                    MomentsAsk::Listening, folder))
        return true;

    const auto language = chosen_language_code(b.captions->settings);
    // Each run gets a flag of its own. It tells the thread to stop, and its address also
    // identifies the run: the replies below compare it with the one in the state to know whether
    // they still matter.
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    moments.export_cancel = cancel;
    ExportWorkers& workers = export_workers(b);
    auto [tx, rx] = core::make_channel<MomentsListenMessage>();
    // Taken before the items are moved into the thread's closure, since the count is needed again
    // at the end.
    const std::size_t total = items.size();
    const bool started = workers.start(
        "moments-listen", cancel, [items = std::move(items), row, language, tx, cancel]() mutable {
            moments_listen_thread(items, row, language, *cancel,
                                  [&tx](MomentsListenMessage m) { tx.send(std::move(m)); });
            // Gives up the thread's sender as soon as the run ends, instead of whenever the
            // closure is destroyed, so the receiving side can see that no more messages will come.
            tx = {};
        });
    if (!started) {
        // Out of threads is the machine's state: the project stays as it is.
        moments.export_cancel.reset();
        moments.note = "Couldn't start listening (start moments-listen thread). Please try again.";
        return true;
    }
    // Clearing the flag also makes the check in the closing callback fail, so a run that ended by
    // a message is not cleaned up a second time.
    auto end_run = [](Brevel& v) {
        v.posts->moments.export_cancel.reset();
        v.posts->moments.progress.reset();
    };
    // A download that ended, whole or not, may have left a model in the folder.
    auto downloading = [](const Brevel& v) {
        const auto& progress = v.posts->moments.progress;
        return progress && std::holds_alternative<MomentsProgress::Downloading>(progress->step);
    };
    // Both callbacks run after this function has returned, so they own copies of the spans, the
    // folder and the flag.
    watch_replies<MomentsListenMessage>(
        cx, workers, std::move(rx),
        [cancel, spans, folder, end_run, downloading](Brevel& v, MomentsListenMessage message,
                                                      ui::Ctx<Brevel>& c) {
            // A stopped or replaced run's messages are dropped.
            if (v.posts->moments.export_cancel != cancel || cancel->load()) return;
            // Read before the message is handled, because handling it may replace or clear the
            // progress. Comparing it with the state afterwards finds the moment the download
            // ended.
            const bool was_downloading = downloading(v);
            switch (message.kind) {
                case MomentsListenMessage::Kind::Progress:
                    // Only updates progress that is still there, so a message can't bring back a
                    // status that was cleared.
                    if (v.posts->moments.progress) v.posts->moments.progress = message.progress;
                    break;
                case MomentsListenMessage::Kind::Words:
                    // An empty result keeps the earlier words of the range instead of wiping them.
                    if (message.words.empty()) break;
                    store_heard_words(v.project, message);
                    // Each range goes into the project as it arrives, so a run that fails or is
                    // stopped later leaves the ranges heard so far in place.
                    v.mark_edited_and_resync();
                    break;
                case MomentsListenMessage::Kind::Done:
                    // Has to come before the next step: an export started below may set up its own
                    // flag and progress, and clearing afterwards would wipe them.
                    end_run(v);
                    // Spans count as heard only when the whole run is done. After a stop or a
                    // failure all of them are listened to again.
                    for (const auto& span : spans) v.posts->moments.heard_spans.push_back(span);
                    // A folder means the Shorts are to be exported there; without one they are
                    // only made.
                    if (folder)
                        export_chosen_shorts(v, *folder);
                    else
                        build_short_from_moment(v);
                    break;
                case MomentsListenMessage::Kind::Failed:
                    end_run(v);
                    // A failure without a text leaves the present note alone.
                    if (!message.text.empty()) v.posts->moments.note = message.text;
                    break;
            }
            if (was_downloading && !downloading(v)) speech_models_may_have_changed(v);
            c.notify();
        },
        [cancel, end_run, downloading](Brevel& v, ui::Ctx<Brevel>& c) {
            // Ended without a word: nothing runs any more.
            if (v.posts->moments.export_cancel != cancel) return;
            // Has to be asked before the run is ended, since ending it clears the progress this
            // looks at.
            if (downloading(v)) speech_models_may_have_changed(v);
            end_run(v);
            c.notify();
        })
        .detach();
    // The first status shown until the thread reports. The total counts items and not moments: two
    // ticked moments, one of them across a cut, can give 3.
    if (present)
        moments.progress = MomentsProgress{MomentsProgress::Listening{0, total}};
    else
        moments.progress = MomentsProgress{MomentsProgress::Downloading{0.0}};
    return true;
}

}  // namespace tavelin::app
