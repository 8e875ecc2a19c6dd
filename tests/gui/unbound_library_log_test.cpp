// A manager started from a desktop menu has nobody reading its stderr: when no link library binds,
// the places tried also go to the log in the user's state folder, and a log that cannot be
// written changes nothing the user sees.

#include "platform/state_log.h"
#include "scripted_dialogs.h"
#include "shell/gui/main_form.h"
#include "shell/gui/manager_start.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const std::vector<ShownMessage> OnlyTheErrorBox{{"Unable to open GPB.DLL", "ERROR"}};

struct FailedStart {
    std::vector<ShownMessage> messages;
    std::string errors;
    std::string logWhenTheBoxShowed;
};

// Starts the program that sits in `programDir`, where no link library binds, logging to the log
// of the user's state folder as the real program does.
FailedStart startWithoutLibrary(const fs::path& programDir) {
    ScriptedDialogs dialogs;
    FailedStart result;
    const std::string log = programLogPath();
    dialogs.onMessage = [&](const ShownMessage&) {
        std::error_code error;
        if (fs::exists(log, error))
            result.logWhenTheBoxShowed = readFileText(log);
    };
    std::ostringstream errors;
    EXPECT_FALSE(startManager(dialogs, (programDir / "zav3manager").string(), errors, log));
    result.messages = dialogs.messages;
    result.errors = errors.str();
    return result;
}

TEST(UnboundLibraryLog, EveryPlaceTriedIsLoggedWithTheTimeBeforeTheBoxShows) {
    TempFolder temp;
    ScopedEnvironment state("XDG_STATE_HOME", temp.file("state").c_str());
    const fs::path program = temp.path() / "program";
    fs::create_directories(program);
    writeFileText(program / "gbp.dll", "not a library\n");

    const FailedStart first = startWithoutLibrary(program);
    EXPECT_EQ(first.messages, OnlyTheErrorBox);
    const std::string log = first.logWhenTheBoxShowed;
    EXPECT_TRUE(std::regex_search(
        log, std::regex(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4} zav3manager: no phone)")))
        << log;
    for (const std::string& line :
         {"  " + (program / "gbp.dll").string() + ": it is not a Windows library (no MZ header)\n",
          std::string("zav3ctl doctor")})
        EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
    // The library found ends the search: nothing further on is tried in its place.
    EXPECT_EQ(log.find("libgbp.so"), std::string::npos) << log;
    // The log holds what stderr says, after the time.
    EXPECT_EQ(log.substr(log.find("zav3manager: ")), first.errors);

    // A second failed start adds its entry after the first.
    startWithoutLibrary(program);
    const std::string both = readFileText(temp.path() / "state/zav3manager/zav3manager.log");
    EXPECT_EQ(both.find(log), 0u);
    EXPECT_EQ(both.size(), 2 * log.size()) << both;
}

TEST(UnboundLibraryLog, AFolderNameCannotForgeALineOfTheLog) {
    TempFolder temp;
    ScopedEnvironment state("XDG_STATE_HOME", temp.file("state").c_str());
    const fs::path program = temp.path() / "phone\n  /forged: bound\x1b[2J";
    fs::create_directories(program);
    const FailedStart start = startWithoutLibrary(program);
    EXPECT_NE(start.logWhenTheBoxShowed.find("phone\\x0A  /forged: bound\\x1B[2J/libgbp.so: "),
              std::string::npos)
        << start.logWhenTheBoxShowed;
    EXPECT_EQ(start.logWhenTheBoxShowed.find('\x1b'), std::string::npos);
    EXPECT_EQ(start.errors.find('\x1b'), std::string::npos);
}

TEST(UnboundLibraryLog, ALogThatCannotBeWrittenChangesNothingTheUserSees) {
    TempFolder temp;
    const fs::path program = temp.path() / "program";
    fs::create_directories(program);
    std::string expectedErrors;
    {
        ScopedEnvironment state("XDG_STATE_HOME", temp.file("state").c_str());
        expectedErrors = startWithoutLibrary(program).errors;
    }
    writeFileText(temp.path() / "a-file", "in the way\n");
    fs::create_directories(temp.path() / "log-is-a-folder" / "zav3manager" / "zav3manager.log");
    for (const std::string& stateHome :
         {temp.file("a-file"), temp.file("log-is-a-folder"), temp.file("a-file/below")}) {
        SCOPED_TRACE(stateHome);
        ScopedEnvironment state("XDG_STATE_HOME", stateHome.c_str());
        const FailedStart start = startWithoutLibrary(program);
        EXPECT_EQ(start.messages, OnlyTheErrorBox);
        EXPECT_EQ(start.errors, expectedErrors);
    }
    EXPECT_EQ(readFileText(temp.path() / "a-file"), "in the way\n");
}

} // namespace
