// A failed entry into GBP mode is logged with the port, for both programs (a program started
// from the desktop menu has nobody reading its standard error); the box the user sees keeps its
// text.

#include "fake_phone_session.h"
#include "temp_folder.h"

#include "link/gbp_mode_period.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

namespace fs = std::filesystem;

TEST(GbpModeLog, EachRefusalIsLoggedWithThePortAndTheAnswer) {
    TempFolder temp;
    const fs::path log = temp.path() / "zav3manager" / "zav3manager.log";
    FakePhoneSession s;
    s.link.setLog({log.string(), "zav3manager"});

    auto period = enterGbpMode(s.session);
    ASSERT_TRUE(period);
    EXPECT_FALSE(fs::exists(log)) << "an entry that worked is not logged";
    period->end();

    s.user.chosenPort = 3;
    s.phone.initResults = {-4, 1};
    EXPECT_FALSE(enterGbpMode(s.session));
    s.user.chosenPort = 2;
    EXPECT_FALSE(enterGbpMode(s.session));
    EXPECT_EQ(s.user.seen, (std::vector<std::string>{"ERROR: Can't Init GPB Mode", "over",
                                                     "ERROR: Can't Init GPB Mode", "over"}));
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4} )";
    EXPECT_TRUE(std::regex_match(
        readFileText(log),
        std::regex(stamp + "zav3manager: Can't Init GPB Mode on COM3: InitGBPMode answered -4\n" +
                   stamp + "zav3manager: Can't Init GPB Mode on COM2: InitGBPMode answered 1\n")))
        << readFileText(log);
}

TEST(GbpModeLog, ALinkWithoutALogWritesNone) {
    TempFolder temp;
    ScopedEnvironment state("XDG_STATE_HOME", temp.path().c_str());
    ScopedEnvironment home("HOME", temp.path().c_str());
    FakePhoneSession s;
    s.phone.initResults = {-4};
    EXPECT_FALSE(enterGbpMode(s.session));
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

} // namespace
