#include "tavelin/media/mask.h"

namespace tavelin::media {

void chroma_key(BgraFrame&, const core::ChromaKey&) {
    // The key is not cut yet; the picture stays opaque.
}

}  // namespace tavelin::media
