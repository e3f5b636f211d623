#include "qa/qa_session.h"

#include "qa/qa_registry.h"

namespace tavelin::app {

std::shared_ptr<QaPortSession> QaPortSession::start(ui::App& app, uint16_t port, Runner run,
                                                    QaServerLimits limits) {
    std::shared_ptr<QaPortSession> s(new QaPortSession());
    s->channel_ = std::make_shared<QaCommandChannel>();
    std::weak_ptr<QaCommandChannel> weak = s->channel_;
    ui::Executor* executor = &app.executor();
    auto runner = std::make_shared<Runner>(std::move(run));
    // One posted task per request keeps their order and lets frames run between them.
    s->channel_->set_waker([executor, weak, runner] {
        executor->post([weak, runner] {
            auto channel = weak.lock();
            if (!channel) return;
            auto request = channel->try_receive();
            if (!request) return;
            (void)request->reply.send((*runner)(request->command));
        });
    });
    // The executor ends with the app: no post may reach it once quitting has begun.
    app.on_quit([weak](ui::App&) {
        if (auto channel = weak.lock()) channel->close();
    });
    s->listening_ = qa_start_server(port, s->channel_, limits);
    s->stall_watch_ = qa_stall_watch_task(app);
    return s;
}

QaPortSession::~QaPortSession() {
    if (channel_) channel_->close();
}

}  // namespace tavelin::app
