// ZAV3_TRACE=1 makes the manager print every link call with its result on stderr, for an owner
// to attach to a report; without it, nothing is printed and nothing else changes.

#include "scripted_dialogs.h"
#include "shell/gui/main_form.h"
#include "shell/gui/manager_start.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace {

// A Full Refresh in a manager started beside the built libgbp.so; what it printed on stderr.
std::string fullRefreshErrors() {
    TempFolder temp;
    ScopedEnvironment phone("GBP_PHONE_DIR", temp.file("phone-nvm").c_str());
    ScopedEnvironment state("XDG_STATE_HOME", temp.file("state").c_str());
    std::ostringstream captured;
    std::streambuf* const saved = std::cerr.rdbuf(captured.rdbuf());
    {
        ScriptedDialogs dialogs;
        std::ostringstream errors;
        const auto form = startManager(dialogs, std::string(BRIDGE_DIR) + "/zav3manager", errors);
        EXPECT_TRUE(form);
        if (form)
            form->Button1Click();
        EXPECT_EQ(errors.str(), "");
    }
    std::cerr.rdbuf(saved);
    return captured.str();
}

TEST(ManagerTrace, EveryLinkCallOnStandardErrorWhenAsked) {
    std::string traced;
    {
        ScopedEnvironment trace("ZAV3_TRACE", "1");
        traced = fullRefreshErrors();
    }
    EXPECT_EQ(traced.rfind("gbp: InitGBPMode(port 1) = 0 (", 0), 0u) << traced;
    EXPECT_NE(traced.find("\ngbp: GetNVMFileSize(group 18, slot 9) = 9216 ("), std::string::npos);
    EXPECT_NE(traced.find("\ngbp: ReadNVMFile(group 18, slot 9, size 128) = 128 ("),
              std::string::npos);
    EXPECT_NE(traced.find("\ngbp: EndGBPMode() = 0 ("), std::string::npos);

    EXPECT_EQ(fullRefreshErrors(), "") << "off by default";
}

} // namespace
