#pragma once
// The model library reports failures only through its log. Its logging stays silent; the
// error lines are kept so that a failure can be described to the user.
#include <string>
#include <string_view>

namespace tavelin::writer {

void silence_library_log();

// Forgets the error lines seen so far (call before the library call to be described).
void clear_library_errors();

// The first error line logged since the last clear, as UTF-8 and without the library's
// function name in front; `fallback` when there was none.
std::string library_error(std::string_view fallback);

}  // namespace tavelin::writer
