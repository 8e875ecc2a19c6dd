// The manager logs each "Can't Init GPB Mode" with the port in the user's state folder, where
// an owner who started it from the desktop menu finds it; the box keeps its text. Each command
// of the window is logged as it starts and ends, with the box it ended with and the failed call
// behind it.

#include "scripted_dialogs.h"
#include "shell/gui/main_form.h"
#include "shell/gui/manager_start.h"
#include "temp_folder.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>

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

TEST(ManagerGbpModeLog, EachCommandIsLoggedWithItsPlaceItsBoxAndTheFailedCallBehindIt) {
    TempFolder temp;
    const fs::path memory = temp.path() / "phone-nvm";
    ScopedEnvironment phone("GBP_PHONE_DIR", memory.string().c_str());
    const fs::path program = temp.path() / "program";
    fs::create_directories(program);
    const fs::path library = program / builtLinkLibrary().filename();
    fs::copy_file(builtLinkLibrary(), library);
    const fs::path log = temp.path() / "state" / "zav3manager.log";
    ScriptedDialogs dialogs;
    std::ostringstream errors;
    const auto form =
        startManager(dialogs, (program / "zav3manager").string(), errors, log.string());
    ASSERT_TRUE(form);
    const std::string place = "library " + library.string() + " (the emulated phone), COM1";
    form->Button1->click(); // the demo phone is made on the first entry into GBP mode
    ASSERT_EQ(dialogs.messages, (std::vector<ShownMessage>{{"Update done!", ""}}));
    dialogs.messages.clear();
    std::string logged = readFileText(log);
    EXPECT_NE(logged.find(" zav3manager: Full Refresh starts: " + place + "\n"), std::string::npos)
        << logged;
    EXPECT_NE(logged.find(" zav3manager: Full Refresh ended: " + place + "\n"), std::string::npos)
        << logged;

    writeFileText(memory / "phone.cfg", "fail.read.18-9 = -1\n");
    form->Button1->click();
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ(dialogs.messages.front(), (ShownMessage{"Error reading section 18-9", "ERROR"}));
    logged = readFileText(log);
    const std::size_t failed =
        logged.find(" zav3manager: failed: ReadNVMFile of section 18-9 (size ");
    EXPECT_NE(failed, std::string::npos) << logged;
    EXPECT_NE(logged.find(" zav3manager: Full Refresh ended with the box \"Error reading section "
                          "18-9\": " +
                              place + "\n",
                          failed),
              std::string::npos)
        << logged;
}

} // namespace
