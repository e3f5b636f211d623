/*
 * Hands a folder path or a web address to the desktop through the ui layer, along with a callback
 * that, if the request fails, puts the matching failure text in the view's status and asks for a
 * redraw.
 */
#include "brevel/desktop_services.h"

#include <functional>

#include "brevel/brevel.h"
#include "ui/portal.h"

namespace tavelin::app {

namespace {

// The desktop's answer arrives later: the view is told only when it could not.
ui::Opened notice_on_failure(ui::Ctx<Brevel>& cx, std::string (*text)(std::string_view)) {
    // The callback can run after cx is gone, so it holds the view weakly and keeps a pointer to
    // the app instead.
    auto weak = cx.weak();
    ui::App* app = &cx.app();
    return [weak, app, text](core::Result<void> done) {
        if (done) return;
        weak.update(*app, [&](Brevel& v, ui::Ctx<Brevel>& c) {
            v.show_status_str(text(done.error().message));
            c.notify();
        });
    };
}

}  // namespace

void reveal_in_file_manager(ui::Window* window, ui::Ctx<Brevel>& cx,
                            const std::filesystem::path& path) {
    ui::reveal(cx.app(), window, path, notice_on_failure(cx, reveal_failure_text));
}

void open_web_page(ui::Window* window, ui::Ctx<Brevel>& cx, const std::string& url) {
    ui::open_url(cx.app(), window, url, notice_on_failure(cx, open_url_failure_text));
}

}  // namespace tavelin::app
