// Writes the tiny writer model of penwright's tests, for the posts tests and benchmark:
// tavelin_tiny_writer FILE [--parrot TEXT] [--seed N]
#include <cstdio>
#include <string>

#include "tiny_model.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tavelin_tiny_writer FILE [--parrot TEXT] [--seed N]\n");
        return 2;
    }
    tavelin::writer::fixture::TinyModel model;
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--parrot")
            model.parrot = argv[i + 1];
        else if (flag == "--seed")
            model.weight_seed = static_cast<std::uint32_t>(std::stoul(argv[i + 1]));
        else
            return 2;
    }
    const std::string failure = tavelin::writer::fixture::write_tiny_model(argv[1], model);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 1;
    }
    return 0;
}
