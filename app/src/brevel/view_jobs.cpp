/*
 * Sends a job to the library state's seam when one is set, otherwise to the application's
 * background executor.
 */
#include "brevel/view_jobs.h"

#include "library/state.h"

namespace tavelin::app {

void submit_view_job(Brevel& view, std::string_view purpose, std::function<void()> job) {
    if (view.library->job_seam) {
        view.library->job_seam(purpose, std::move(job));
        return;
    }
    // Needs an application: start_view_job returns before this call when there is none.
    ui::detail::executor(*view.host_app()).background_detached(std::move(job));
}

}  // namespace tavelin::app
