// The manager logs each "Can't Init GPB Mode" with the port in the user's state folder, where
// an owner who started it from the desktop menu finds it; the box keeps its text.

#include "scripted_dialogs.h"
#include "shell/gui/main_form.h"
#include "shell/gui/manager_start.h"
#include "temp_folder.h"

#include <QComboBox>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// This build's emulated phone library: beside the programs, and on Windows beside this one.
fs::path builtLinkLibrary() {
#if defined(_WIN32)
    return fs::path(QCoreApplication::applicationDirPath().toStdWString()) / "gbp.dll";
#else
    return fs::path(BRIDGE_DIR) / "libgbp.so";
#endif
}

TEST(ManagerGbpModeLog, ARefusedGbpModeIsLoggedWithThePort) {
    TempFolder temp;
    ScopedEnvironment phone("GBP_PHONE_DIR", temp.file("phone-nvm").c_str());
    const fs::path program = temp.path() / "program";
    fs::create_directories(program);
    fs::copy_file(builtLinkLibrary(), program / builtLinkLibrary().filename());
    const fs::path log = temp.path() / "state" / "zav3manager.log";
    ScriptedDialogs dialogs;
    std::ostringstream errors;
    const auto form =
        startManager(dialogs, (program / "zav3manager").string(), errors, log.string());
    ASSERT_TRUE(form);
    // The emulated phone answers on COM1 only.
    form->ComboBox1->setCurrentIndex(1);
    ASSERT_EQ(form->selectedPort(), 2);
    form->Button1Click();
    EXPECT_EQ(dialogs.messages, (std::vector<ShownMessage>{{"Can't Init GPB Mode", "ERROR"}}));
    const std::string logged = readFileText(log);
    EXPECT_NE(logged.find(" zav3manager: Can't Init GPB Mode on COM2: InitGBPMode answered -4\n"),
              std::string::npos)
        << logged;
}

} // namespace
