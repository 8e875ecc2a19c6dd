// A period of GBP mode ends on every way out; a failure raised inside it leaves the end to the
// user, who shows the failure's box first.

#include "fake_phone_session.h"

#include "link/gbp_mode_period.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A user with a box to show for a failure: it keeps the end of GBP mode for after it.
class BoxFirstUser : public RecordingUser {
public:
    void endGbpModeAfterBox(PhoneLink& link) override {
        seen.push_back(FakePhone::instance().inGbpMode ? "left for the box, in GBP mode"
                                                       : "left for the box, out of GBP mode");
        leftFor = &link;
    }
    PhoneLink* leftFor = nullptr;
};

struct WayOut {
    const char* name;
    bool endedByHand;
    bool raises;
    std::vector<std::string> calls;
};

TEST(GbpModePeriod, EndsOnEveryWayOutButLeavesAFailureItsBox) {
    const WayOut cases[] = {
        {"ended by hand", true, false, {"InitGBPMode(1)", "EndGBPMode()"}},
        {"left at the end of its scope", false, false, {"InitGBPMode(1)", "EndGBPMode()"}},
        {"a failure raised inside it", false, true, {"InitGBPMode(1)"}},
        {"a failure raised after it ended", true, true, {"InitGBPMode(1)", "EndGBPMode()"}},
    };
    for (const WayOut& c : cases) {
        SCOPED_TRACE(c.name);
        FakePhoneSession s;
        BoxFirstUser user;
        const PhoneSession session{s.link, user};
        try {
            auto period = enterGbpMode(session);
            ASSERT_TRUE(period);
            if (c.endedByHand)
                period->end();
            if (c.raises)
                throw std::runtime_error("failed");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(s.phone.calls, c.calls);
        const bool leftForBox = c.raises && !c.endedByHand;
        EXPECT_EQ(user.leftFor, leftForBox ? &s.link : nullptr);
        if (leftForBox) {
            EXPECT_EQ(user.seen, std::vector<std::string>{"left for the box, in GBP mode"});
            user.leftFor->EndGBPMode();
            EXPECT_FALSE(s.phone.inGbpMode);
        }
        EXPECT_EQ(s.phone.endsOutsideGbpMode, 0);
    }
}

TEST(GbpModePeriod, AUserWithoutABoxEndsItAtOnce) {
    FakePhoneSession s;
    try {
        auto period = enterGbpMode(s.session);
        ASSERT_TRUE(period);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(s.phone.calls, (std::vector<std::string>{"InitGBPMode(1)", "EndGBPMode()"}));
}

TEST(GbpModePeriod, AFailureOnItsWayOutBeforeThePeriodIsNotRaisedInsideIt) {
    // A period begun and left while a failure unwinds (by a destructor's clean-up) ends as usual.
    FakePhoneSession s;
    BoxFirstUser user;
    const PhoneSession session{s.link, user};
    struct CleanUp {
        const PhoneSession& session;
        ~CleanUp() { const auto period = enterGbpMode(session); }
    };
    try {
        const CleanUp cleanUp{session};
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(user.leftFor, nullptr);
    EXPECT_EQ(s.phone.calls, (std::vector<std::string>{"InitGBPMode(1)", "EndGBPMode()"}));
}

} // namespace
