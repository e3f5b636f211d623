#pragma once
// The editor's files go through media's whole-file reading and one-step replacing.
#include "tavelin/media/atomic_file.h"

namespace tavelin::app {

using media::FileAccess;
using media::make_private_folders;
using media::read_whole_file;
using media::replace_file;
using media::unique_temp_path;

}  // namespace tavelin::app
