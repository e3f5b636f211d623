/*
 * Hands the command line to app_main and returns its result as exit code.
 */
#include "shell/app_main.h"

int main(int argc, char** argv) {
    return tavelin::app::app_main(argc, argv);
}
