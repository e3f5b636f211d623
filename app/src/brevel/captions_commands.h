#pragma once
// The captions and listening commands on the view: captions made from the words on the
// timeline, the listening runs that hear those words, and the asks a run may stop on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "brevel/listen_messages.h"
#include "brevel/pending_download.h"
#include "posts/posts_messages.h"
#include "ui/ui.h"

namespace tavelin::captions {
struct SpeechModel;
}

namespace tavelin::app {

class Brevel;
struct CaptionsState;

// Listens for the speech without words, or rebuilds the captions when every word is known.
void make_captions(Brevel& view, ui::Ctx<Brevel>& cx);
// With inside_edit the caller handles undo; otherwise the rebuild is an edit of its own.
void rebuild_captions(Brevel& view, bool inside_edit);
std::vector<std::string> stale_transcripts(const Brevel& view);
void start_transcription(Brevel& view, ui::Ctx<Brevel>& cx);
void stop_listening(Brevel& view);
void apply_transcript_message(Brevel& view, TranscriptMessage message,
                              const captions::SpeechModel& row,
                              const std::optional<std::string>& language);
std::vector<ListenJob> collect_untranscribed_speech(const Brevel& view);
// The same from what the last check of the sources' files found, for a render: a file not
// answered for yet counts as missing.
std::vector<ListenJob> collect_untranscribed_speech_known(const Brevel& view);
// Asks off the window's thread which speech sources' files are there, once per edit revision.
void check_speech_sources(Brevel& view);
// Asks off the window's thread which speech model files are there, once the Captions drawer
// has opened or the files may have changed since the last answer.
void check_speech_models(Brevel& view);
// The next check asks again.
void speech_models_may_have_changed(Brevel& view);
// From what the last check found, for a render: a file not answered for yet counts as missing.
bool speech_model_known_present(const CaptionsState& c, const captions::SpeechModel& row);
const captions::SpeechModel& chosen_speech_model_known(const CaptionsState& c);
// Whether a clip that can be heard plays a speech source whose file exists.
bool count_untranscribed_speech(const Brevel& view);
// True when the caller must wait for the user's yes on the download sheet.
bool ask_before_download(Brevel& view, bool present, std::string name, std::uint64_t megabytes,
                         PendingAction action = PendingAction::Transcript,
                         PostsTarget posts_target = {});
void resume_pending_download(Brevel& view, ui::Ctx<Brevel>& cx);
void resume_after_transcript(Brevel& view);
void end_busy_with_status(Brevel& view, const std::string& text);
void select_caption_language(Brevel& view, std::size_t index);
void answer_language_ask(Brevel& view, const std::string& code, ui::Ctx<Brevel>& cx);
void decline_language_ask(Brevel& view);
void load_caption_settings(Brevel& view);
void save_caption_settings(const Brevel& view);
std::string speech_model_download_name(const Brevel& view);
std::optional<ui::Box> render_download_ask(const Brevel& view, ui::Ctx<Brevel>& cx);
// The download ask's No: the waiting flows end saying what they needed.
void decline_download(Brevel& view);
std::optional<ui::Box> render_language_ask(const Brevel& view, ui::Ctx<Brevel>& cx);

// Ends the listening run of a project being left, without a word and without touching the
// project: the thread stops, what it still sends is dropped, and asks waiting on it close.
void drop_listening_run(Brevel& view);

}  // namespace tavelin::app
