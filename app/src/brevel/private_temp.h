#pragma once
// The program's own folder in the temporary folder, for a user the system gives no data or
// cache folder (no HOME, no XDG folders): "tavelin-" and the user id, made 0700. One that is
// not this user's own folder (another owner, a link, a file) is never used: the next of
// "tavelin-{uid}-1" ... is tried, and each refusal is one line of `refused`, for the log. The
// same arguments give the same folder.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brevel/startup.h"

namespace tavelin::app {

struct PrivateTempFolder {
    std::filesystem::path folder;
    std::vector<std::string> refused;
};
PrivateTempFolder private_temp_folder(const std::filesystem::path& temp, uid_t uid);
// The refusals of the private temporary folder when the data folder falls back to it; none
// when the environment names a data folder.
std::vector<std::string> data_folder_refusals(const EnvLookup& env);

}  // namespace tavelin::app
