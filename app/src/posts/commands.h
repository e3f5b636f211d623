#pragma once
// The posts area's commands on the view: writing the posts and the AI account, the camera
// switch and the podcast line-up, Make my Short, and the best moments.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "posts/moment_scores.h"
#include "posts/posts_messages.h"
#include "tavelin/core/project/project.h"
#include "tavelin/core/records/ai_settings.h"
#include "tavelin/core/result.h"
#include "ui/ui.h"

namespace tavelin::app {

class Brevel;

// ---- Posts and the AI account.
// Writes one platform's post or all five: from the words, listening first when there are
// none, with penwright or the user's AI account.
void write_posts(Brevel& view, PostsTarget target, ui::Ctx<Brevel>& cx);
// The cached key of the provider; with the keyring, a first ask starts the lookup in the
// background and answers none until it is back.
std::optional<std::string> provider_key(Brevel& view, core::AiProvider provider,
                                        ui::Ctx<Brevel>& cx);
bool provider_key_pending(const Brevel& view, core::AiProvider provider);
void stop_writer(Brevel& view);
void on_posts_message(Brevel& view, PostsMessage message, bool online);
void on_ai_models_listed(Brevel& view, core::AiProvider provider,
                         core::Result<std::vector<std::string>> result);
void load_ai_settings(Brevel& view);
void choose_ai_provider(Brevel& view, core::AiProvider provider, ui::Ctx<Brevel>& cx);
void choose_ai_model(Brevel& view, std::string model);
void save_ai_key(Brevel& view, std::string text, ui::Ctx<Brevel>& cx);
void forget_ai_key(Brevel& view, ui::Ctx<Brevel>& cx);
void fetch_ai_models(Brevel& view, core::AiProvider provider, std::string key, ui::Ctx<Brevel>& cx);
void add_chapters_to_post(Brevel& view);
std::vector<std::string> parse_chapter_list(const Brevel& view);
std::optional<std::string> valid_chapters_text(const Brevel& view);
std::optional<ui::Box> render_posts_panel(Brevel& view, ui::Ctx<Brevel>& cx);

// ---- Cameras and the podcast cut.
void switch_camera_at_playhead(Brevel& view, int camera);
void line_up_cameras(Brevel& view, const std::vector<std::string>& asset_ids);

// ---- Make my Short.
// Listening when words are missing, else straight on to the waiting cut.
void make_my_short(Brevel& view);
// After the import of a Short's files: the clips fill the frame, then make_my_short.
void short_after_import(Brevel& view);
// The wait for the waveforms, up to 100 tries 0.2 s apart, then finish_short.
void start_short_task(Brevel& view);
// Cuts pauses and fillers, makes captions and says what was done; nothing when the stage
// moved off 3 meanwhile.
void finish_short(Brevel& view);
// The card's Cancel: the face following and the listening stop, the run ends.
void cancel_short(Brevel& view);

// ---- Best moments.
// The best-moments search: with Quick look, or no writer, the word-list picks at once.
void find_best_moments(Brevel& view);
// The best ten of the candidates become the list, the first five ticked.
void set_moments(Brevel& view, const MomentCandidates& found);
void stop_moments_writer(Brevel& view);
// Listens with the fast model first; true when listening (or its download ask) now runs.
bool listen_roughly_for_moments(Brevel& view);
// Ticks the moments queued while the search ran, by their times, and makes them.
void keep_moment_ticks(Brevel& view);
void make_chosen_moments(Brevel& view);
// One Short project per ticked moment, in list order, saved off the window's thread; then
// `then` gets the ones saved. Ignored while an earlier batch is still being saved.
void build_short_from_moment(Brevel& view,
                             std::function<void(Brevel&, std::vector<core::Project>)> then = {});
// A copy of the open project cut to the moment; the open editing state is left as it was.
core::Project project_from_moment(Brevel& view, const Moment& moment);
// Words came from the fast listening and some ticked moment wasn't heard again closely.
bool has_rough_transcript(const Brevel& view);
// "Export the Shorts here": the folder the ticked moments are exported into.
void choose_shorts_folder(Brevel& view);
void export_moments_checked(Brevel& view, const std::filesystem::path& folder);
// Saves the ticked moments as Shorts, then exports them one by one on their own thread.
void export_chosen_shorts(Brevel& view, const std::filesystem::path& folder);
// The saved Shorts written one after another into the folder on the "moments-export" thread;
// the flag stops them.
void export_saved_shorts(Brevel& view, const std::filesystem::path& folder,
                         const std::vector<core::Project>& shorts,
                         std::shared_ptr<std::atomic<bool>> cancel);
std::optional<ui::Box> render_moments_dialog(Brevel& view, ui::Ctx<Brevel>& cx);

}  // namespace tavelin::app
