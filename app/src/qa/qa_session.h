#pragma once
// The automation port of one main view: the server thread, the command task that runs each
// command on the main thread, and the stall watch. Dropping it (with the view) ends the
// command task and the watch; the server thread lives on and answers nothing more.
#include <functional>
#include <memory>
#include <string>

#include "qa/qa_channel.h"
#include "qa/qa_server.h"
#include "ui/app.h"

namespace tavelin::app {

class QaPortSession {
public:
    // run(command) gives the reply text; it is called on the main thread, one command per
    // posted task, so the UI draws between commands.
    using Runner = std::function<std::string(const std::string&)>;

    static std::shared_ptr<QaPortSession> start(ui::App& app, uint16_t port, Runner run,
                                                QaServerLimits limits = {});
    ~QaPortSession();
    QaPortSession(const QaPortSession&) = delete;
    QaPortSession& operator=(const QaPortSession&) = delete;

    bool listening() const { return listening_; }

private:
    QaPortSession() = default;
    std::shared_ptr<QaCommandChannel> channel_;
    ui::TaskHandle stall_watch_;
    bool listening_ = false;
};

}  // namespace tavelin::app
