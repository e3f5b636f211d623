#pragma once
// Process-wide allocator settings for a program that decodes pictures. Called once by the
// program's entry (and by the benchmarks that decode video), never by a media call, because
// it changes how every later allocation of the process behaves.

namespace tavelin::media {

// Pictures take 8 to 33 MB each. glibc hands blocks that large back to the kernel on every
// free, and faulting them in again for the next frame costs far more than decoding it (150 ms
// against 1 ms for a 1080p conversion, measured). These settings keep such blocks in the heap.
void keep_picture_memory();

// Hands back to the kernel what the heap kept of freed pictures and encoder state, once a
// burst of picture work (an export, a size sample) is over.
void release_picture_memory();

}  // namespace tavelin::media
