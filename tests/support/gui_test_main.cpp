#include "temp_folder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Test discovery runs this binary without the tests' environment: pick the offscreen
    // platform here, before the application exists. Built for Windows it runs on the windows
    // platform, Qt's own choice there (Wine does not pass QT_* variables on anyway).
#if !defined(_WIN32)
    if (!std::getenv("QT_QPA_PLATFORM"))
        setEnvironment("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
