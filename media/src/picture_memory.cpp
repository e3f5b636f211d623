#include "tavelin/media/picture_memory.h"

#include <malloc.h>

namespace tavelin::media {

void keep_picture_memory() {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // Each thread's heap keeps at most this much free at its end: what the heap of a thread
    // that ended keeps there stays resident (500 MB after an export's size sample at 256 MB).
    // Measured no slower, 4K exports included.
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
}

void release_picture_memory() {
    malloc_trim(0);
}

}  // namespace tavelin::media
