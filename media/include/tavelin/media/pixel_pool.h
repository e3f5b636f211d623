#pragma once
// The data-parallel pool's workers are made by the first thread that uses it and inherit its
// priority; a niced worker thread must never be first.
namespace tavelin::media {

// Brings up the pool's workers from the calling thread.
void start_pixel_pool();

// Every pool worker that takes part in the calling thread's parallel work gets a signal stack
// of its own (see keep_thread_signal_stack). oneTBB keeps an arena for each thread that hands
// it work, and its workers join those arenas, so each such thread calls this before its first
// loop; the data-parallel helpers do.
void watch_pool_workers();

}  // namespace tavelin::media
