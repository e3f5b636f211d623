#pragma once
// Further libX11 functions beyond the loader's twelve, looked up by name in the same library.
#include <dlfcn.h>

#include <string_view>

namespace tavelin::media::x11 {

// Null when libX11 or the name is missing (a name holding a zero byte counts as missing).
template <class F>
F symbol(std::string_view name) {
    if (name.find('\0') != std::string_view::npos) return nullptr;
    static void* lib = dlopen("libX11.so.6", RTLD_NOW);  // kept loaded, as the loader does
    if (!lib) return nullptr;
    return reinterpret_cast<F>(dlsym(lib, std::string(name).c_str()));
}

}  // namespace tavelin::media::x11
