/*
 * Declares the JSON record of a chroma key: the key names, the members they fill, and a
 * default-constructed ChromaKey as the default for the whole. The spec is built on the first call
 * and shared by later ones.
 */
#include "tavelin/core/records/chroma_key.h"

namespace tavelin::core {

const json::RecordSpec<ChromaKey>& describe(json::Tag<ChromaKey>) {
    static const auto spec = json::RecordSpec<ChromaKey>("ChromaKey")
                                 .defaulted("r", &ChromaKey::r)
                                 .defaulted("g", &ChromaKey::g)
                                 .defaulted("b", &ChromaKey::b)
                                 .defaulted("strength", &ChromaKey::strength)
                                 .defaulted("soft", &ChromaKey::soft)
                                 .array_form()
                                 .whole_default([] { return ChromaKey{}; });
    return spec;
}

}  // namespace tavelin::core
