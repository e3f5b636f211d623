// Writes one of the tiny speech models the engine's tests use, for the end-to-end tests:
// tavelin_tiny_model eot|parrot FILE
#include <cstdio>
#include <string>

#include "tiny_models.h"

using namespace tavelin::test;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavelin_tiny_model eot|parrot FILE\n");
        return 2;
    }
    const std::string kind = argv[1];
    if (kind != "eot" && kind != "parrot") return 2;
    write_model(argv[2],
                tiny_whisper_model(kind == "eot" ? TinyWhisper::eot : TinyWhisper::parrot));
    return 0;
}
