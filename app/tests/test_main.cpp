#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

#include "tavelin/captions/worker_command.h"
#include "tavelin/captions/worker_main.h"

// One application for the whole test run, made before any test and destroyed last.
int main(int argc, char** argv) {
    // The speech library's OpenMP threads busy-wait by default and starve each other on a
    // loaded machine; the runtime reads the setting when it loads, hence the new image.
    if (std::getenv("OMP_WAIT_POLICY") == nullptr) {
        setenv("OMP_WAIT_POLICY", "passive", 1);
        execv("/proc/self/exe", argv);
    }
    // The listening tests start this program as the captions worker, as the editor does.
    if (argc > 1 && std::strcmp(argv[1], tavelin::captions::kWorkerArgument) == 0)
        return tavelin::captions::captions_worker_main();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test reaches the real update feed: a check it starts finds nothing listening.
    if (qEnvironmentVariableIsEmpty("BREVEL_UPDATE_FEED"))
        qputenv("BREVEL_UPDATE_FEED", "http://127.0.0.1:9/latest.json");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QByteArray("/tmp/runtime-") + qgetenv("USER"));
    }
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
