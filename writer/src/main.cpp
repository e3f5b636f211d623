// penwright: answers a JSON array of requests on standard input with text written by a
// local GGUF language model.
#include <cstdio>

#include "llama.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("usage: penwright <model.gguf> < requests.json\n", stderr);
        return 1;
    }
    llama_log_set([](ggml_log_level, const char*, void*) {}, nullptr);
    llama_backend_init();
    llama_model_params params = llama_model_default_params();
    params.n_gpu_layers = 0;
    llama_model* model = llama_model_load_from_file(argv[1], params);
    if (model == nullptr) {
        std::fputs("couldn't load the writing model: the file is not a usable GGUF model\n",
                   stderr);
        llama_backend_free();
        return 1;
    }
    llama_model_free(model);
    llama_backend_free();
    return 0;
}
