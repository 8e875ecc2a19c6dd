// The manager and another program on one phone: a command while the other holds the port tells
// who holds it and calls nothing; the manager holds the port from a command's first call to
// the link until its handler returns, and lets go of it then.

#include "lock_holder_process.h"
#include "manager_fixture.h"

#include "link/port_lock.h"
#include "platform/lock_file.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"

#include <QAction>
#include <QPushButton>

namespace {

using Messages = std::vector<ShownMessage>;
using PortLockInManager = ManagerFixture;

TEST_F(PortLockInManager, ACommandWhileAnotherProgramHoldsThePortShowsWhoAndCallsNothing) {
    LockHolderProcess zav3ctl({"port", "1", "zav3ctl"}, temp.path());
    ASSERT_TRUE(zav3ctl.holds());
    const std::string inUse =
        "COM1 is in use by zav3ctl (process " + std::to_string(zav3ctl.processId()) + ")";
    struct Case {
        const char* name;
        std::function<void()> run;
        bool linkIdleAfter; // the hidden erase tool never touches the flag
    };
    const Case cases[] = {
        {"Full Refresh", [this] { form().Button1->click(); }, true},
        {"Refresh", [this] { choose(form().RefreshAction); }, true},
        {"Clear", [this] { choose(form().ClearAction); }, true},
        {"SummSize 18", [this] { form().Button4->click(); }, true},
        {"the hidden erase tool", [this] { form().Button10->click(); }, false},
    };
    selectRow(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.messages.clear();
        statuses.clear();
        LinkIdle = false;
        c.run();
        EXPECT_EQ(dialogs.messages, (Messages{{inUse, "ERROR"}}));
        EXPECT_EQ(LinkIdle, c.linkIdleAfter);
        EXPECT_TRUE(phone.calls.empty()) << phone.calls.front();
        EXPECT_TRUE(std::none_of(statuses.begin(), statuses.end(), [](const std::string& status) {
            return status.back() == '!';
        })) << "no result text: nothing was done";
    }

    // Once the other program has ended, however it ended, the commands work again.
    zav3ctl.kill();
    dialogs.messages.clear();
    form().Button1->click();
    EXPECT_EQ(dialogs.messages, (Messages{{"Update done!", ""}}));
}

TEST_F(PortLockInManager, HoldsThePortWhileItTalksToThePhoneAndLetsGoWhenTheCommandEnds) {
    std::vector<std::string> refusals;
    phone.onCall = [&refusals](const std::string&) {
        std::string refusal;
        if (!PortLock::take(1, "zav3ctl", false, refusal))
            refusals.push_back(refusal);
    };
    form().Button1->click();
    phone.onCall = nullptr;

    ASSERT_FALSE(phone.calls.empty());
    EXPECT_EQ(refusals, std::vector<std::string>(phone.calls.size(),
                                                 "COM1 is in use by zav3manager (process " +
                                                     std::to_string(currentProcessId()) + ")"));
    LockHolderProcess zav3ctl({"port", "1", "zav3ctl"}, temp.path());
    EXPECT_TRUE(zav3ctl.holds()) << "let go when Full Refresh ended";
}

} // namespace
