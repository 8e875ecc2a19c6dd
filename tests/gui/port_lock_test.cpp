// The manager and another program on one phone: a command while the other holds the port tells
// who holds it and calls nothing; the manager holds the port from a command's first call to
// the link to its last, and lets go of it when its handler returns and while its boxes and
// dialogs wait outside GBP mode (taking it again for its next call, or stopping there).

#include "lock_holder_process.h"
#include "mod_command_fixture.h"
#include "phone_call_sequences.h"
#include "transfer_test_support.h"

#include "link/port_lock.h"
#include "platform/lock_file.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"

#include <QAction>
#include <QPushButton>

namespace {

using Messages = std::vector<ShownMessage>;
using test_programs::plainData;
using PortLockInManager = ManagerFixture;

TEST_F(PortLockInManager, ACommandWhileAnotherProgramHoldsThePortShowsWhoAndCallsNothing) {
    LockHolderProcess zav3ctl({"port", lockFolders.shared, "1", "zav3ctl"}, temp.path());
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
    phone.onCall = [this, &refusals](const std::string&) {
        std::string refusal;
        if (!PortLock::take(lockFolders, 1, "zav3ctl", {}, refusal))
            refusals.push_back(refusal);
    };
    form().Button1->click();
    phone.onCall = nullptr;

    ASSERT_FALSE(phone.calls.empty());
    EXPECT_EQ(refusals, std::vector<std::string>(phone.calls.size(),
                                                 "COM1 is in use by zav3manager (process " +
                                                     std::to_string(currentProcessId()) + ")"));
    LockHolderProcess zav3ctl({"port", lockFolders.shared, "1", "zav3ctl"}, temp.path());
    EXPECT_TRUE(zav3ctl.holds()) << "let go when Full Refresh ended";
}

// What another program finds while each box or dialog of a command waits: the port free once
// GBP mode has ended ("Update done!", the Save dialog, the upload's result, the library upload's
// question), held while a failure's box comes before the end of GBP mode.
class PortWhileWaiting : public transfer_test::TransferFixture {
protected:
    void SetUp() override {
        TransferFixture::SetUp();
        dialogs.onMessage = [this](const ShownMessage& shown) { look(shown.text); };
        dialogs.onFileDialog = [this](FileDialogId) { look("a file dialog"); };
        dialogs.onQuestion = [this](const std::string& question) { look(question); };
    }

    // Whether another program could take the port now (and let go of it at once).
    void look(const std::string& shown) {
        std::string refusal;
        const bool free = PortLock::take(lockFolders, 1, "zav3ctl", {}, refusal) != nullptr;
        found.push_back(shown + (free ? ": free" : ": held"));
    }

    std::vector<std::string> found;
};

TEST_F(PortWhileWaiting, IsFreeWhileABoxOrDialogWaitsOutsideGbpMode) {
    const std::string library = temp.file("ext.lib");
    writeBytes(library, Bytes(100, 7));
    const std::string program = temp.file("program.bin");
    writeBytes(program, plainData(300));
    struct Case {
        const char* name;
        std::function<void()> run;
        std::vector<std::string> found;
    };
    const Case cases[] = {
        {"Full Refresh", [this] { form().Button1->click(); }, {"Update done!: free"}},
        {"Download",
         [this] {
             dialogs.fileAnswers = {temp.file("saved.bin")};
             choose(form().DownloadAction);
         },
         {"a file dialog: free"}},
        {"Upload",
         [this, program] {
             selectRow(3);
             dialogs.fileAnswers = {program};
             choose(form().UploadAction);
         },
         {"a file dialog: free", "Section uploaded sucsessfully!: free"}},
        {"a read error, shown in GBP mode",
         [this] {
             phone.overrides = {{"ReadNVMFile(18,9,65536)", -1}};
             choose(form().DownloadAction);
         },
         {"Error reading section 18-9: held"}},
        {"UFIF2 library upload",
         [this, library] {
             phone.put(2, 18, StoredPreferences{}.bytes());
             dialogs.confirmAnswers = {true};
             dialogs.fileAnswers = {library};
             form().Button5->click();
         },
         {"Are you sure to upload library into section 2-17?: free", "a file dialog: free",
          "Section uploaded sucsessfully! Size: 100 bytes: free"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        phone.reset();
        phone.put(18, 9, plainData(100));
        found.clear();
        selectRow(1);
        c.run();
        EXPECT_EQ(found, c.found);
    }
}

// A box in the middle of a command lets another program in; the command's next call is then
// refused, and the command stops there, having sent nothing more.
TEST_F(PortWhileWaiting, ACommandWhosePortWasTakenWhileItsQuestionWaitedStopsThere) {
    const std::string library = temp.file("ext.lib");
    writeBytes(library, Bytes(100, 7));
    phone.put(2, 18, StoredPreferences{}.bytes());
    std::unique_ptr<PortLock> zav3ctl;
    dialogs.onQuestion = [this, &zav3ctl](const std::string&) {
        std::string refusal;
        zav3ctl = PortLock::take(lockFolders, 1, "zav3ctl", {}, refusal);
    };
    dialogs.confirmAnswers = {true};
    dialogs.fileAnswers = {library};
    dialogs.messages.clear();

    form().Button5->click();

    ASSERT_TRUE(zav3ctl);
    EXPECT_EQ(phone.calls, inGbpMode({"ReadNVMFile(2,18,12)"}));
    EXPECT_TRUE(phone.writes.empty());
    EXPECT_EQ(dialogs.messages, (Messages{{"COM1 is in use by zav3ctl (process " +
                                               std::to_string(currentProcessId()) + ")",
                                           "ERROR"}}));
    EXPECT_TRUE(LinkIdle);
}

} // namespace
