// The "Write the post" panel: its render, the account rows and what each click does.
#include "posts/posts_panel.h"

#include <cstdio>

#include "brevel/brevel.h"
#include "brevel/click_notify.h"
#include "brevel/view_jobs.h"
#include "input/panel_fields.h"
#include "input/text_input_view.h"
#include "library/state.h"
#include "posts/ai_providers.h"
#include "posts/commands.h"
#include "posts/post_text.h"
#include "posts/state.h"
#include "qa/qa_registry.h"
#include "shell/buttons.h"
#include "shell/scrim.h"
#include "shell/theme.h"
#include "tavelin/core/transcript/chapter_helpers.h"
#include "tavelin/core/transcript/chapters_text.h"
#include "tavelin/core/transcript/timeline_words.h"
#include "tavelin/core/transcript/words.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace {

// Draws the panel from PostsState and turns each click into a change of that state or a call to a
// command. render_posts_panel builds the card anew on each draw, after ask_posts_panel_files has
// made room for the post texts and started disk reads that are still needed; their answers land in
// the state and show on a later draw. Post text goes both ways: typing is stored in post_texts for
// the selected platform, and a draw puts that text back into the input when the two differ. The
// chapter helpers let the chapter list be appended to the YouTube post.
constexpr std::size_t kModelChips = 8;

using ui::Box;
using ui::div;
using ui::px;

constexpr const char* kAccountTip =
    "Write with your own Claude, ChatGPT or Gemini account, with its API key. Usually better "
    "writing; what's said in the video is sent to that service.";

// Changes only A to Z, for building element ids from display names. Bytes of multi-byte UTF-8
// characters fall outside that range and pass through whole, and spaces stay, so "AB c" gives "ab
// c".
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The same id names the element and its QA tag, so the two can't drift apart.
Box tagged_line(const std::string& id, std::string text, float size, std::uint32_t colour) {
    Box b = text_line(std::move(text), size, colour);
    b.id(id);
    qa_tag(b, id);
    return b;
}

// The closure keeps the tip and copies it into a new TipView on each call, so it must not move its
// own string out: the tooltip can be asked for more than once.
Box tip_box(Box box, std::string tip) {
    return std::move(box.tooltip([tip = std::move(tip)](ui::Window&, ui::App& a) {
        struct TipView {
            std::string text;
            ui::AnyElement render(ui::Window&, ui::Ctx<TipView>&) {
                return div().p(px(6)).max_w(px(320)).bg(rgb(palette::raised)).child(ui::text(text));
            }
        };
        return ui::view_of(a, a.make<TipView>(TipView{tip}));
    }));
}

// The post box: its edits become the selected platform's post.
ui::Entity<TextInputView> make_post_input(ui::Ctx<Brevel>& cx) {
    // One input serves all platforms. Both callbacks look the state up through Brevel when they
    // run, so neither holds on to a post or platform from the time the input was made.
    return make_edited_area(
        cx, "", "The post will appear here. You can also just type one.",
        [](Brevel& b) -> const ui::Entity<TextInputView>& { return b.posts->post_input; },
        [](Brevel& b, std::string edited) {
            // The platform is read at the moment of the edit. False tells the caller the text
            // wasn't taken, which happens when post_texts has no slot for that platform.
            const std::size_t p = b.posts->platform;
            if (p >= b.posts->post_texts.size()) return false;
            b.posts->post_texts[p] = std::move(edited);
            // The clipboard no longer matches the edited text, so the Copy button must lose its
            // "Copied" label.
            b.posts->copied = false;
            return true;
        });
}

// An empty chosen equals no provider, so before a choice is made none of the chips is drawn
// selected.
Box post_ai_chip(AiProvider provider, std::optional<AiProvider> chosen, ui::Ctx<Brevel>& cx) {
    Box c = posts_chip("post-ai-" + std::string(ai_provider_id(provider)),
                       std::string(ai_provider_name(provider)), chosen == provider);
    c.on_click(on_click_notify(cx, [provider](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
        // A choice made before ai.json's read answered builds on what the file holds.
        load_ai_settings(b);
        choose_ai_provider(b, provider, lcx);
    }));
    return c;
}

// Appends the account part to body. Without a provider it shows just the chips and a hint. With
// one, it shows the key field, the saved key or neither, then one status line, then the model
// chips.
void account_rows(Box& body, Brevel& v, ui::Ctx<Brevel>& cx) {
    AiAccount& a = v.posts->account;
    Box panel = tagged_div("post-ai-panel");
    panel.col().gap(px(8));
    Box providers = chip_row();
    for (AiProvider p : {AiProvider::Claude, AiProvider::OpenAi, AiProvider::Gemini})
        providers.child(post_ai_chip(p, a.settings.provider, cx));
    panel.child(std::move(providers));
    if (!a.settings.provider) {
        panel.child(
            text_line("Use your own Claude, ChatGPT or Gemini account to write the posts: "
                      "choose one, then paste its API key.",
                      12.5f, palette::text_muted));
        body.child(std::move(panel));
        return;
    }
    const AiProvider provider = *a.settings.provider;
    const std::string name(ai_provider_name(provider));
    const auto key = provider_key(v, provider, cx);
    // No key yet while the lookup still runs is different from having no key: the field isn't
    // offered until the answer is in, so a user with a saved key doesn't see an empty field flash
    // by.
    const bool pending = !key && provider_key_pending(v, provider);
    a.key.provider = provider;
    // The cases: lookup pending shows neither form; no key shows the field; a key with no open
    // field shows the masked row below; a key with an open field, as after "Change", shows the
    // field again.
    if (!pending && (!key || a.key.key_input)) {
        // Opened only when there is none. Opening it on every draw would replace the field the
        // user is typing in.
        if (!a.key.key_input) a.key.open_field(cx.app());
        Box field = tagged_div("post-ai-key");
        field.bg(rgb(palette::raised))
            .radius(6)
            .child(ui::view_element(ui::view_of(cx.app(), a.key.key_input)));
        panel.child(std::move(field));
        Box buttons = div().row().gap(px(8));
        Box save = primary_button("post-ai-save", std::nullopt, "Save key");
        // The typed key is read at the click, not captured while drawing, so the handler saves
        // what the field holds by then.
        save.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
            save_ai_key(b, b.posts->account.key.typed(), lcx);
        }));
        buttons.child(std::move(save));
        Box get = button("post-ai-get", std::nullopt, "Get a key\u2026");
        get.on_click(on_click_notify(cx, [provider](Brevel&, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            ui::open_url(lcx.app(), &w, std::string(ai_key_page(provider)),
                         [](core::Result<void>) {});
        }));
        buttons.child(std::move(get));
        panel.child(std::move(buttons));
    } else if (key) {
        Box row = div().row().gap(px(8)).items(ui::Align::Center);
        // The long line wraps in what is left; the two buttons keep their one line.
        Box saved = tagged_line("post-ai-saved",
                                "Your " + name + " key: " + masked_key_text(*key) +
                                    " (kept in this computer's keychain)",
                                12.5f, palette::text_bright);
        saved.flex1().min_w(px(0));
        row.child(std::move(saved));
        Box change = button("post-ai-change", std::nullopt, "Change");
        change.shrink(0).nowrap();
        change.on_click(on_click_notify(cx, [](Brevel& b, ui::Window& w, ui::Ctx<Brevel>& lcx) {
            b.posts->account.key.open_field(lcx.app(), "Paste the new key");
            // Must follow open_field, since the focus handle belongs to the input that call puts
            // in key_input.
            w.focus(b.posts->account.key.key_input.read().focus_handle);
        }));
        row.child(std::move(change));
        Box forget = button("post-ai-forget", std::nullopt, "Remove");
        forget.shrink(0).nowrap();
        forget.on_click(on_click_notify(
            cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) { forget_ai_key(b, lcx); }));
        row.child(std::move(forget));
        panel.child(std::move(row));
    }
    // One line at most, in this order: a running check hides the previous outcome, an error hides
    // "Key works", and success is shown only when models were listed.
    if (a.models_fetching)
        panel.child(tagged_line("post-ai-status", "Checking the key with " + name + "\u2026", 12,
                                palette::text_muted));
    else if (!a.key.message.empty())
        panel.child(tagged_line("post-ai-error", a.key.message, 12.5f, palette::danger));
    else if (!a.models.empty())
        panel.child(tagged_line("post-ai-status", "Key works", 12, palette::text_muted));
    if (!a.models.empty()) {
        panel.child(text_line("MODEL", 11, palette::text_dim));
        Box models = chip_row();
        // A provider may list dozens; the first eight are the chips.
        for (std::size_t i = 0; i < a.models.size() && i < kModelChips; ++i) {
            const std::string& m = a.models[i];
            Box c = posts_chip("post-ai-model-" + std::to_string(i), m, a.settings.model == m);
            // The name is captured by copy. The reference m points into a.models, which may hold
            // another list by the time the chip is clicked.
            c.on_click(on_click_notify(
                cx, [m](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { choose_ai_model(b, m); }));
            models.child(std::move(c));
        }
        panel.child(std::move(models));
    }
    panel.child(text_line("What's said in the video is sent to " + name +
                              " to write the posts, and they charge your account for it. Nothing "
                              "else leaves this computer.",
                          11.5f, palette::text_dim));
    body.child(std::move(panel));
}

}  // namespace

std::string post_source_text(const Brevel& view) {
    std::vector<std::string> words;
    for (const auto& w : core::timeline_words_preferring_audible(view.project))
        words.push_back(w.text);
    return post_source_excerpt(words);
}

// Upper-cases a to z only, byte by byte; other characters keep their form.
Box posts_section_label(std::string_view text) {
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return std::move(div()
                         .text_size(11)
                         .weight(600)
                         .text_color(rgb(palette::text_dim))
                         .child(ui::text(std::move(upper))));
}

Box posts_chip(const std::string& id, std::string label, bool selected) {
    Box c = div();
    // The selected background puts an alpha byte under the 24-bit colour: 0x3366FF would become
    // 0x3366FF24, and 0x24 is 36 of 255, a tint of about 14 percent.
    c.id(id)
        .px_(px(10))
        .py(px(4))
        .radius(12)
        .text_size(12)
        .border(1, rgb(selected ? palette::accent : palette::border))
        .bg(selected ? rgba(palette::accent << 8 | 0x24) : rgb(palette::raised))
        .cursor(ui::Cursor::PointingHand)
        .child(ui::text(std::move(label)));
    qa_tag(c, id);
    return c;
}

// Returns the messages of the chapter check, not the chapters themselves. Empty therefore has two
// meanings, blank text or a list that passed, and a caller that cares must test for blank text
// itself.
std::vector<std::string> parse_chapter_list(const Brevel& view) {
    const std::string text = core::trim_unicode_space(view.library->chapters_text);
    if (text.empty()) return {};
    return core::check_youtube_chapters(core::parse_chapter_lines(text), view.project.duration());
}

std::optional<std::string> valid_chapters_text(const Brevel& view) {
    // Tested apart because parse_chapter_list also returns empty for blank text, which would
    // otherwise count as a valid list.
    if (core::trim_unicode_space(view.library->chapters_text).empty()) return std::nullopt;
    if (!parse_chapter_list(view).empty()) return std::nullopt;
    return view.library->chapters_text;
}

// Does nothing without a valid chapter list. Otherwise it opens the panel even if the post already
// has the chapters, so the user sees them there.
void add_chapters_to_post(Brevel& view) {
    PostsState& posts = *view.posts;
    const auto chapters = valid_chapters_text(view);
    if (!chapters) return;
    posts.posts_panel_open = true;
    posts.copied = false;
    load_ai_settings(view);
    std::string& post = posts.post_texts[kYouTubePlatform];
    // Makes a second click harmless: the exact list already in the post isn't appended again. A
    // list edited since then no longer matches and is added as new text.
    if (post.find(*chapters) != std::string::npos) return;
    // A blank line separates the chapters from existing text: "Hi" and "0:00 Intro" become "Hi",
    // an empty line, "0:00 Intro". A post of nothing but white space gets no separator.
    if (!core::trim_unicode_space(post).empty()) post += "\n\n";
    post += *chapters;
}

namespace {

// What the panel shows from the disk, asked off the window's thread: ai.json once, and the
// writer models until a check has answered.
void ask_posts_panel_files(Brevel& view) {
    PostsState& s = *view.posts;
    // Must come before anything in the render indexes post_texts by platform. A wrong size resets
    // all slots to empty; the right size leaves the texts alone.
    if (s.post_texts.size() != kPostPlatformCount)
        s.post_texts.assign(kPostPlatformCount, std::string());
    // This runs on every draw, so both tests are needed: the flag stops a second read after the
    // answer, the task stops one while the first is still running.
    if (!s.account.settings_loaded && !s.ai_settings_task.active()) {
        // The data root is captured by value, so the work off the window's thread doesn't touch
        // the view.
        s.ai_settings_task = start_view_job<core::AiSettings>(
            view, "ai settings read", [root = view.data_root()] { return read_ai_settings(root); },
            [](Brevel& v, core::AiSettings settings) {
                v.posts->ai_settings_task = {};
                AiAccount& a = v.posts->account;
                // Settings may have been loaded another way while this read was running, for
                // instance by a click on a provider chip. The late answer is dropped so it can't
                // overwrite a newer choice.
                if (a.settings_loaded) return;
                a.settings_loaded = true;
                a.settings = std::move(settings);
                // A stored provider together with a model is a complete choice, so the panel
                // switches to the account. With just one of the two the quality stays as it was.
                if (a.settings.provider && a.settings.model)
                    v.posts->quality = PostsQuality::Account;
            });
    }
    // Skipped during a job, since the render clears writer_models_present on each draw until the
    // job ends; without that test every draw could start another check.
    if (!s.job && !s.writer_models_present && !s.writer_models_task.active()) {
        using Present = std::pair<bool, bool>;
        s.writer_models_task = start_view_job<Present>(
            view, "writer model check",
            [] {
                // The order matters: first is the quick writer, second the better one, and the
                // download hint reads them that way.
                return Present{writer_model_present(quick_writer_model()),
                               writer_model_present(better_writer_model())};
            },
            [](Brevel& v, Present present) {
                v.posts->writer_models_task = {};
                v.posts->writer_models_present = present;
            });
    }
}

}  // namespace

// Returns nothing while the panel is closed, so no files are asked for either. The order at the
// top matters: the state is prepared first, then the input is brought in line with the selected
// post, and only then is the card built.
std::optional<Box> render_posts_panel(Brevel& view, ui::Ctx<Brevel>& cx) {
    if (!view.posts->posts_panel_open) return std::nullopt;
    PostsState& s = *view.posts;
    // A writing job may download a writer: what is there is asked again once it ends.
    if (s.job) s.writer_models_present.reset();
    ask_posts_panel_files(view);
    // Records which platform this draw shows. The "Write this post" click uses it, so it writes
    // for the platform the user saw on the button's card.
    s.drawn_platform = s.platform;
    if (!s.post_input) s.post_input = make_post_input(cx);
    const std::string& selected = s.post_texts[s.platform];
    // Typing has already stored the same text, so they differ only when post_texts or the platform
    // changed elsewhere: a platform switch, newly written text or added chapters. Without the test
    // every draw would set the text and notify again.
    if (s.post_input.read().model.text() != selected)
        s.post_input.update(cx.app(), [&](TextInputView& v, ui::Ctx<TextInputView>& icx) {
            v.model.set_text(selected);
            icx.notify();
        });
    // Waiting for the transcript counts as busy although no job is set yet, so Stop is offered
    // then too.
    const bool busy = s.job.has_value() || s.waiting_for_transcript;
    const auto* writing = s.job ? std::get_if<PostsWriting>(&*s.job) : nullptr;
    const auto* getting = s.job ? std::get_if<PostsGettingWriter>(&*s.job) : nullptr;
    const auto& platforms = post_platforms();

    Box card = tagged_div("posts-window");
    card.col()
        .w(px(520))
        .max_h(ui::pct(90))
        .radius(14)
        .border(1, rgb(palette::border))
        .bg(rgb(palette::panel))
        .clip();
    // Keeps a press inside the card from reaching the scrim behind it, whose press handler closes
    // the panel.
    card.on_down(ui::MouseButton::Left,
                 [](const ui::MouseDownEvent&, ui::Window& w) { w.stop_propagation(); });

    Box header = div().row().shrink(0).items(ui::Align::Center).justify(ui::Justify::SpaceBetween);
    header.px_(px(20)).py(px(14));
    header.child(div().weight(600).child(ui::text("Write the post")));
    Box x = icon_button("posts-x", "x", true);
    x.on_click(on_click_notify(
        cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { b.posts->posts_panel_open = false; }));
    header.child(std::move(x));
    card.child(std::move(header));

    std::string description =
        "From what's said in the video. Written on this computer; nothing is sent anywhere.";
    if (s.quality == PostsQuality::Account) {
        if (const auto& p = s.account.settings.provider)
            description = "From what's said in the video. Written by your " +
                          std::string(ai_provider_name(*p)) + " account.";
        else
            description = "From what's said in the video, by your own AI account.";
    }
    card.child(
        std::move(text_line(std::move(description), 12.5f, palette::text_muted).px_(px(20))));

    Box body = tagged_div("posts-body");
    // The card is capped at 90 percent height and the header doesn't shrink, so the body has to: a
    // minimum height of zero lets it get smaller than its content and scroll.
    body.col().gap(px(10)).px_(px(20)).py(px(14)).shrink(1).min_h(px(0)).scroll_y();

    body.child(posts_section_label("For"));
    Box fors = chip_row();
    for (std::size_t i = 0; i < platforms.size(); ++i) {
        const std::string name(platforms[i].name);
        std::string label = name;
        // The running platform shows "writing" even if it has an older text; the tick marks the
        // others that have any text, typed or written.
        if (writing && writing->platform == i)
            label += " \u00B7 writing\u2026";
        else if (!s.post_texts[i].empty())
            label += " \u2713";
        Box c = posts_chip("post-for-" + lower(name), std::move(label), s.platform == i);
        c.on_click(on_click_notify(cx, [i](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) {
            b.posts->platform = i;
            b.posts->copied = false;
        }));
        fors.child(std::move(c));
    }
    body.child(std::move(fors));

    body.child(posts_section_label("Tone"));
    Box tones = chip_row();
    for (std::size_t i = 0; i < post_tones().size(); ++i) {
        const std::string name(post_tones()[i].name);
        Box c = posts_chip("post-tone-" + lower(name), name, s.tone == i);
        c.on_click(on_click_notify(
            cx, [i](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { b.posts->tone = i; }));
        tones.child(std::move(c));
    }
    body.child(std::move(tones));

    body.child(posts_section_label("Quality"));
    Box quality = chip_row();
    std::uint8_t q = 0;
    for (auto& chip : writer_model_chips(static_cast<std::uint8_t>(s.quality))) {
        Box c = posts_chip(chip.id, std::move(chip.label), chip.selected);
        // The chip's position is its PostsQuality value: the first chip gives 0, the next 1. The
        // order of writer_model_chips must therefore follow the enum, and the account chip is
        // added separately after the loop.
        const auto value = static_cast<PostsQuality>(q++);
        c.on_click(on_click_notify(
            cx, [value](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { b.posts->quality = value; }));
        quality.child(std::move(c));
    }
    Box account =
        posts_chip("post-model-account", "Use my AI account", s.quality == PostsQuality::Account);
    account.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) {
        b.posts->quality = PostsQuality::Account;
    }));
    quality.child(tip_box(std::move(account), kAccountTip));
    body.child(std::move(quality));
    if (s.quality == PostsQuality::Account) account_rows(body, view, cx);

    // The hint appears only when the check has answered and the chosen writer is absent. While the
    // answer is still out, nothing is said about a download.
    if (s.quality != PostsQuality::Account && !busy) {
        const bool better = s.quality == PostsQuality::Better;
        if (s.writer_models_present &&
            !(better ? s.writer_models_present->second : s.writer_models_present->first))
            body.child(
                text_line("The first time, this downloads the writer (one time). After that it "
                          "works without the internet.",
                          11.5f, palette::text_dim));
    }

    Box box = tagged_div("post-text");
    box.min_h(px(140)).bg(rgb(palette::raised)).radius(8).p(px(8));
    box.child(ui::view_element(ui::view_of(cx.app(), s.post_input)));
    body.child(std::move(box));

    std::optional<std::string> busy_line;
    if (s.waiting_for_transcript) {
        busy_line = "Listening to the video first\u2026";
    } else if (getting) {
        char percent[32];
        // Rounded to a whole percent without decimals: a fraction of 0.426 prints as 43.
        std::snprintf(percent, sizeof percent, "%.0f", getting->fraction * 100.0);
        busy_line = "Downloading the writer (once)\u2026 " + std::string(percent) + "%";
    } else if (writing && writing->platform < platforms.size()) {
        busy_line = "Writing the " + std::string(platforms[writing->platform].name) + " post\u2026";
    }
    if (busy_line) body.child(tagged_line("posts-status", *busy_line, 12.5f, palette::text_muted));
    if (s.error) body.child(tagged_line("posts-error", *s.error, 12.5f, palette::danger));

    Box actions = div().row().wrap().gap(px(8));
    if (busy) {
        Box stop = button("posts-stop", std::nullopt, "Stop");
        stop.on_click(
            on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { stop_writer(b); }));
        actions.child(std::move(stop));
    } else {
        Box write = primary_button("posts-write", std::nullopt,
                                   selected.empty() ? "Write this post" : "Write it again");
        write.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
            write_posts(b, PostsTarget{false, b.posts->drawn_platform}, lcx);
        }));
        actions.child(std::move(write));
        Box all = button("posts-write-all", std::nullopt, "Write for all 5 sites");
        all.on_click(on_click_notify(cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
            write_posts(b, PostsTarget{true, 0}, lcx);
        }));
        actions.child(std::move(all));
    }
    if (s.platform == kYouTubePlatform) {
        // Uses the same search as add_chapters_to_post, so the button goes away once the list is
        // in the post and returns if the user edits that part or changes the chapters.
        if (auto chapters = valid_chapters_text(view);
            chapters && s.post_texts[kYouTubePlatform].find(*chapters) == std::string::npos) {
            Box add = button("posts-add-chapters", std::nullopt, "Add chapters");
            add.on_click(on_click_notify(
                cx, [](Brevel& b, ui::Window&, ui::Ctx<Brevel>&) { add_chapters_to_post(b); }));
            actions.child(std::move(add));
        }
    }
    if (!selected.empty()) {
        Box copy = button("posts-copy", std::nullopt, s.copied ? "Copied \u2713" : "Copy");
        // The platform index is captured, not the text, so the click copies the post as it is
        // then, including edits made since this draw. The size is tested again because the handler
        // runs later.
        const std::size_t drawn = s.platform;
        copy.on_click(on_click_notify(cx, [drawn](Brevel& b, ui::Window&, ui::Ctx<Brevel>& lcx) {
            const std::string text =
                drawn < b.posts->post_texts.size() ? b.posts->post_texts[drawn] : std::string();
            lcx.app().set_clipboard_text(text);
            b.posts->copied = true;
        }));
        actions.child(std::move(copy));
    }
    body.child(std::move(actions));
    body.child(
        text_line("Check it before you post. It can make mistakes.", 11.5f, palette::text_dim));
    card.child(std::move(body));
    // A press outside the card closes the panel by clearing the open flag. Texts, choices and a
    // running job stay, and opening it again shows them.
    return window_scrim(
        "posts-scrim", std::move(card),
        {.keep_presses = false,
         .keep_clicks = false,
         .on_press = cx.listener<ui::MouseDownEvent>(
             [](Brevel& b, const ui::MouseDownEvent&, ui::Window&, ui::Ctx<Brevel>& c) {
                 b.posts->posts_panel_open = false;
                 c.notify();
             })});
}

}  // namespace tavelin::app
