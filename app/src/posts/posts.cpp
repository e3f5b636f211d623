// Writing posts: the command, the "posts" and "posts-ai" threads and what their messages do
// to the view.
#include <algorithm>
#include <chrono>
#include <thread>

#include "brevel/brevel.h"
#include "brevel/captions_commands.h"
#include "brevel/captions_state.h"
#include "posts/ai_providers.h"
#include "posts/commands.h"
#include "posts/post_retries.h"
#include "posts/post_text.h"
#include "posts/posts_panel.h"
#include "posts/state.h"
#include "tavelin/core/thread.h"
#include "tavelin/core/transcript/timeline_words.h"

namespace tavelin::app {

namespace fs = std::filesystem;

namespace {

// Larger than the highest platform key, 4, so the seeds of different attempts in one job don't
// meet unless they wrap.
constexpr std::uint32_t kRetrySeedStep = 7919;

// Taking the mutex waits for a send in progress; after this returns, every later send on the link
// is refused. A null link is accepted, so callers needn't check whether a job exists.
void cut(const std::shared_ptr<PostsLink>& link) {
    if (!link) return;
    std::lock_guard lock(link->mu);
    link->cut = true;
}

// The nanoseconds within the current second, 0 to 999,999,999, which fit in 32 bits. A clock set
// before the epoch gives 1.
std::uint32_t base_seed() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    if (since.count() < 0) return 1;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
    return static_cast<std::uint32_t>(ns % 1000000000);
}

// Never empty, which lets write_posts take front() as the first platform shown.
std::vector<std::size_t> platforms_of(PostsTarget target) {
    if (!target.all) return {target.platform};
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < kPostPlatformCount; ++i) all.push_back(i);
    return all;
}

// Body of the "posts" thread. It works on its own copies and shared handles and reaches the view
// only through `send`. Each way out sends one final Done or Failed, since that message is what
// clears the job in the view.
void posts_thread_main(fs::path program, WriterModel model, std::vector<WriterItem> items,
                       std::string source, PostsSender send,
                       std::shared_ptr<std::atomic<bool>> cancel, std::shared_ptr<WriterSlot> slot,
                       std::uint32_t seed) {
    const fs::path model_file = writer_model_path(model);
    {
        auto got = ready_writer_model(model, *cancel, [&](double f) {
            send(posts_message::Progress{PostsGettingWriter{f}});
        });
        if (!got) {
            // A cancelled download reports an empty text, which on_posts_message takes as a stop
            // and doesn't show as an error.
            send(posts_message::Failed{cancel->load() ? std::string() : got.error().message});
            return;
        }
    }
    // The first run writes all the items; up to two more rewrite only those with letters of a
    // script the source lacks.
    for (std::uint32_t run = 0; run < 3; ++run) {
        // Looked at before each run, so a stop that arrives while the texts are being checked
        // doesn't start another one.
        if (cancel->load()) {
            send(posts_message::Failed{});
            return;
        }
        PostsResults results;
        auto done = run_writer_for_posts(program, model_file, items, *slot, results, send);
        if (!done) {
            send(posts_message::Failed{done.error().message});
            return;
        }
        std::vector<std::size_t> again;
        for (const WriterItem& item : items) {
            std::string text;
            {
                // The text is copied under the lock and examined outside it, so the scan doesn't
                // hold up other users of the results.
                std::lock_guard lock(results.mu);
                text = results.texts[item.key];
            }
            if (!text.empty() && has_foreign_script(text, source)) again.push_back(item.key);
        }
        if (again.empty()) break;
        // No attempt is left after the third run, so the stray letters are cut out and the
        // repaired text is sent under the same key, replacing what the view holds there.
        if (run == 2) {
            for (const std::size_t key : again) {
                std::string text;
                {
                    std::lock_guard lock(results.mu);
                    text = results.texts[key];
                }
                send(posts_message::Post{strip_foreign_script(text, source), key});
            }
            break;
        }
        items = retry_requests_with_new_seed(std::move(items), again, seed, run);
    }
    send(posts_message::Done{});
}

// Body of the "posts-ai" thread: one request at a time, in item order, without retries or a script
// check. The first failure ends the job, but posts already sent stay in the view.
void posts_ai_thread_main(std::vector<WriterItem> items, AiProvider provider, std::string model,
                          std::string key, PostsSender send) {
    for (const WriterItem& item : items) {
        // A refused send means the job was cut, so the thread ends before making another request.
        if (!send(posts_message::Progress{PostsWriting{item.key}})) return;
        auto text = send_ai_request(provider, key, model, item.request);
        if (!text) {
            send(posts_message::Failed{text.error().message});
            return;
        }
        send(posts_message::Post{clean_post_text(*text), item.key});
    }
    send(posts_message::Done{});
}

}  // namespace

std::vector<WriterItem> retry_requests_with_new_seed(std::vector<WriterItem> items,
                                                     const std::vector<std::size_t>& again,
                                                     std::uint32_t seed, std::uint32_t attempt) {
    std::vector<WriterItem> out;
    for (WriterItem& item : items) {
        if (std::find(again.begin(), again.end(), item.key) == again.end()) continue;
        // With seed 100 and key 3, attempt 0 gives 100 + 3 + 7919 = 8022 and attempt 1 gives
        // 15941. The extra step keeps attempt 0 apart from the first run's seed + key.
        const std::uint32_t fresh =
            seed + static_cast<std::uint32_t>(item.key) + kRetrySeedStep * attempt + kRetrySeedStep;
        item.request["seed"] = fresh;
        out.push_back(std::move(item));
    }
    return out;
}

// The link is cut first, so nothing more is queued for this state while the child is stopped. The
// thread is detached and may outlive the state, which is why it holds shared copies of the slot
// and the flag.
PostsState::~PostsState() {
    cut(task);
    if (writer.slot) stop_writer_child(*writer.slot);
    if (writer.cancel) writer.cancel->store(true);
}

// Starts a job for one platform or all of them; a call while one is running does nothing. The
// checks that can refuse come before any old post is cleared, so a missing key, model choice or
// program leaves the earlier texts in place.
void write_posts(Brevel& view, PostsTarget target, ui::Ctx<Brevel>& cx) {
    PostsState& posts = *view.posts;
    if (posts.job) return;
    posts.posts_panel_open = true;
    posts.copied = false;
    load_ai_settings(view);
    posts.error.reset();

    const auto words = core::timeline_words_preferring_audible(view.project);
    if (words.empty()) {
        // There are no words yet, but some speech hasn't been transcribed: the target is
        // remembered and transcription starts. If that leaves neither listening nor a pending
        // download, there is nothing to wait for, so the flag is taken back and the error is
        // shown.
        if (!collect_untranscribed_speech(view).empty()) {
            posts.waiting_for_transcript = true;
            posts.remembered = target;
            start_transcription(view, cx);
            if (view.captions->listening || view.captions->pending_download) return;
            posts.waiting_for_transcript = false;
        }
        posts.error = "There's no speech in this video to write a post from.";
        return;
    }
    const std::vector<std::size_t> platforms = platforms_of(target);
    const std::string source = post_source_text(view);
    const std::size_t tone = posts.tone;

    // Gives the job its own link and runs `body` on a named thread. It returns true only once the
    // thread has started, and callers set posts.job only then. It captures locals by reference, so
    // it must not outlive this call.
    auto start = [&](std::string name, bool online, std::function<void(PostsSender)> body) {
        auto link = std::make_shared<PostsLink>();
        link->online = online;
        ui::App* app = &cx.app();
        ui::Weak<Brevel> self = cx.weak();
        link->post = [app](std::function<void()> fn) { app->post(std::move(fn)); };
        // Called on the worker thread. The check and the queuing happen under one lock, so cut()
        // can't slip in between; false tells the worker that nobody is listening.
        PostsSender send = [link, self, app](PostsMessage m) {
            std::lock_guard lock(link->mu);
            if (link->cut) return false;
            link->post([link, self, app, m = std::move(m)]() mutable {
                // Checked again because the job may have been cut after this message was queued.
                if (link->cut) return;
                self.update(*app, [&](Brevel& b, ui::Ctx<Brevel>& cx) {
                    // A message left over from an earlier job has a different link and must not
                    // touch the current job's posts.
                    if (b.posts->task != link) return;
                    on_posts_message(b, std::move(m), link->online);
                    cx.notify();
                });
            });
            return true;
        };
        std::function<void()> run = [body = std::move(body), send] { body(send); };
        bool started = false;
        // A starter set in the state takes the place of the real thread and gets the same name and
        // body.
        if (posts.start_thread) {
            started = posts.start_thread(name, std::move(run));
        } else if (auto thread = core::start_thread(name, std::move(run))) {
            thread->detach();
            started = true;
        }
        if (!started) {
            // The project is untouched and the job stays idle.
            cut(link);
            posts.error = "Couldn't start the writer: start posts thread";
            return false;
        }
        posts.task = std::move(link);
        return true;
    };

    if (posts.quality == PostsQuality::Account) {
        const auto& s = posts.account.settings;
        if (!s.provider || !s.model) {
            posts.error = "Choose Claude, ChatGPT or Gemini, add your key and pick a model first.";
            return;
        }
        const AiProvider provider = *s.provider;
        auto key = provider_key(view, provider, cx);
        if (!key && provider_key_pending(view, provider)) {
            // The keyring has not answered yet: the posts are written when it does.
            posts.after_key_lookup = target;
            return;
        }
        if (!key) {
            posts.error = "Add your " + std::string(ai_provider_name(provider)) + " key first.";
            return;
        }
        std::vector<WriterItem> items;
        for (std::size_t p : platforms) {
            posts.post_texts[p].clear();
            // The seed here is just the platform's index, unlike the local writer's, which comes
            // from the clock.
            items.push_back(
                {p, build_post_request(p, tone, source, static_cast<std::uint32_t>(p))});
        }
        std::string model = *s.model;
        if (start("posts-ai", true,
                  [items = std::move(items), provider, model, key = *key](PostsSender send) {
                      posts_ai_thread_main(items, provider, model, key, std::move(send));
                  }))
            posts.job = PostsWriting{platforms.front()};
        return;
    }

    const auto program = locate_writer_program();
    if (!program) {
        posts.error =
            "The writer (penwright) is missing from the app's folder. Reinstalling the app puts "
            "it back.";
        return;
    }
    const WriterModel& model =
        posts.quality == PostsQuality::Better ? better_writer_model() : quick_writer_model();
    const bool present = writer_model_present(model);
    // When this returns true the job ends here for now, with nothing cleared or started; the
    // target is passed along with the pending action.
    if (ask_before_download(view, present, "writer", model.megabytes, PendingAction::Posts, target))
        return;
    // Each job gets a new flag. An older thread may still hold the previous one, and resetting
    // that would undo its stop.
    posts.writer.cancel = std::make_shared<std::atomic<bool>>(false);
    const std::uint32_t seed = base_seed();
    std::vector<WriterItem> items;
    for (std::size_t p : platforms) {
        items.push_back(
            {p, build_post_request(p, tone, source, static_cast<std::uint32_t>(seed + p))});
        posts.post_texts[p].clear();
    }
    if (start("posts", false,
              [program = *program, model, items = std::move(items), source,
               cancel = posts.writer.cancel, slot = posts.writer.slot, seed](PostsSender send) {
                  posts_thread_main(program, model, items, source, std::move(send), cancel, slot,
                                    seed);
              })) {
        // `present` was read before the thread started, so the first state shown is either writing
        // or a download at zero; progress messages take over from there.
        if (present)
            posts.job = PostsWriting{platforms.front()};
        else
            posts.job = PostsGettingWriter{0.0};
    }
}

// Applies one message to the view. Done and Failed both drop the task and the job, which lets
// write_posts start again.
void on_posts_message(Brevel& view, PostsMessage message, bool online) {
    PostsState& posts = *view.posts;
    if (auto* p = std::get_if<posts_message::Progress>(&message)) {
        // Progress only updates a running job; it never brings back one that has ended.
        if (posts.job) posts.job = p->job;
    } else if (auto* post = std::get_if<posts_message::Post>(&message)) {
        if (post->index < posts.post_texts.size())
            posts.post_texts[post->index] = std::move(post->text);
    } else if (std::holds_alternative<posts_message::Done>(message)) {
        cut(posts.task);
        posts.task.reset();
        posts.job.reset();
    } else if (auto* failed = std::get_if<posts_message::Failed>(&message)) {
        cut(posts.task);
        posts.task.reset();
        posts.job.reset();
        // penwright's empty failure is a stop, which says nothing; the account's is kept.
        if (online || !failed->text.empty()) posts.error = std::move(failed->text);
    }
}

// Cutting the link also blocks the worker's last message, so the job has to be cleared here by
// hand. An account request already under way isn't interrupted; its answer is refused when the
// thread tries to send it.
void stop_writer(Brevel& view) {
    PostsState& posts = *view.posts;
    if (posts.writer.slot) stop_writer_child(*posts.writer.slot);
    if (posts.writer.cancel) posts.writer.cancel->store(true);
    if (posts.job && posts.task) {
        cut(posts.task);
        posts.task.reset();
    }
    posts.job.reset();
    // Forgetting both waits keeps a finished transcription or a late key from starting posts after
    // the stop.
    posts.waiting_for_transcript = false;
    posts.after_key_lookup.reset();
}

}  // namespace tavelin::app
