// Writes one of the tiny speech models the engine's tests use, for the end-to-end tests:
// tavelin_tiny_model eot|parrot|hindi FILE ("hindi": the eot model, heard as Hindi)
#include <cstdio>
#include <string>

#include "tiny_models.h"

using namespace tavelin::test;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavelin_tiny_model eot|parrot|hindi FILE\n");
        return 2;
    }
    const std::string kind = argv[1];
    if (kind != "eot" && kind != "parrot" && kind != "hindi") return 2;
    // The library numbers Hindi 17 among its languages.
    constexpr int kHindi = 17;
    write_model(argv[2], kind == "hindi" ? tiny_whisper_model(TinyWhisper::eot, false, kHindi)
                                         : tiny_whisper_model(kind == "parrot" ? TinyWhisper::parrot
                                                                               : TinyWhisper::eot));
    return 0;
}
