// The box of a failure raised while the phone is in GBP mode is shown before GBP mode ends.

#include "manager_fixture.h"

#include "link/gbp_mode_period.h"
#include "platform/zav_error.h"
#include "shell/gui/main_form.h"

#include <stdexcept>

namespace {

class FailureInGbpMode : public ManagerFixture {};

TEST_F(FailureInGbpMode, ItsBoxIsShownBeforeGbpModeEnds) {
    bool inGbpModeAtBox = false;
    // Records the phone's GBP state at the moment the box appears, so the test can tell the box
    // came before the end.
    dialogs.onMessage = [&](const ShownMessage&) { inGbpModeAtBox = phone.inGbpMode; };
    form().runGuarded([this] {
        const auto period = enterGbpMode(form().session());
        // The throw happens only if entry succeeded, so the period exists and must end while the
        // exception leaves.
        if (period)
            throw ZavError("Cannot open file x.bin");
    });
    EXPECT_EQ(dialogs.messages, (std::vector<ShownMessage>{{"Cannot open file x.bin", "ERROR"}}));
    EXPECT_TRUE(inGbpModeAtBox);
    EXPECT_FALSE(phone.inGbpMode);
    EXPECT_EQ(phone.calls, (std::vector<std::string>{"InitGBPMode(1)", "EndGBPMode()"}));
    EXPECT_EQ(phone.endsOutsideGbpMode, 0);
}

// A caught exception shows no box, yet the period still ends when it goes out of scope.
TEST_F(FailureInGbpMode, CaughtOnItsWayOutItEndsGbpModeWithTheHandler) {
    form().runGuarded([this] {
        try {
            const auto period = enterGbpMode(form().session());
            if (period)
                throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
    });
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_FALSE(phone.inGbpMode);
    EXPECT_EQ(phone.calls, (std::vector<std::string>{"InitGBPMode(1)", "EndGBPMode()"}));
}

} // namespace
