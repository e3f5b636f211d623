#pragma once
// The data-parallel pool's workers are made by the first thread that uses it and inherit its
// priority; a niced worker thread must never be first.
namespace tavelin::media {

// Brings up the pool's workers from the calling thread.
void start_pixel_pool();

}  // namespace tavelin::media
