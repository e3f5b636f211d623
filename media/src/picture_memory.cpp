#include "tavelin/media/picture_memory.h"

#include <malloc.h>

namespace tavelin::media {

void keep_picture_memory() {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

void release_picture_memory() {
    malloc_trim(0);
}

}  // namespace tavelin::media
