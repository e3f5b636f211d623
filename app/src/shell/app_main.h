#pragma once
// The program's entry: the captions worker, or the editor with its logs, crash log, folder
// move, display choice and the files named on the command line.

namespace tavelin::app {

// Returns the process exit code once the application's loop has ended.
int app_main(int argc, char** argv);

}  // namespace tavelin::app
