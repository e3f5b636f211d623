#pragma once
// Picture files read by their own bytes, and only in the few formats a sticker pack may hold.
#include <filesystem>

class QImage;

namespace tavelin::ui {

// The format of a picture file by its first bytes: "png", "jpeg", "webp" or "gif"; none for
// anything else, whatever its name says.
const char* picture_file_format(const std::filesystem::path& path);
// The file decoded as that format only, never by whichever other image plugin the system
// has; a null picture when it is none of them or does not decode.
QImage decode_picture_file(const std::filesystem::path& path);

}  // namespace tavelin::ui
