// Every phone command, run once as the user starts it to record its link calls, and then once
// more for each of those calls with that call failing. Whatever fails, the command must end
// cleanly: no error escapes, the grid's menu opens again, every period of GBP mode that was
// entered is ended, the user sees exactly the boxes that failure calls for, and no file is
// created or changed that the command must leave alone.

#include "mod_command_fixture.h"
#include "transfer_test_support.h"

#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"
#include "transfer/gui/ok_bottom_dlg.h"

#include <QAction>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace transfer_test;
namespace fs = std::filesystem;

// The call that fails in one run.
struct Failure {
    std::size_t index = 0; // position in the command's call log
    std::string call;      // as the phone logs it: "GetNVMFileSize(18,9)"
    int occurrence = 0;    // 1 for the first call of its entry point in the log, 2 for the next...

    std::string entryPoint() const { return call.substr(0, call.find('(')); }

    // Whether this is a call of the entry point, and (when nth is given) its nth call.
    bool is(const std::string& name, int nth = 0) const {
        return entryPoint() == name && (nth == 0 || occurrence == nth);
    }

    // The section the call names, as the user reads it: "18-9".
    std::string section() const {
        const auto open = call.find('(');
        const auto comma = call.find(',');
        const auto end = call.find_first_of(",)", comma + 1);
        return call.substr(open + 1, comma - open - 1) + "-" +
               call.substr(comma + 1, end - comma - 1);
    }
};

// What the user must see and find after one run.
struct Outcome {
    Messages boxes;
    // The files of the current folder that the run creates or changes, with the content each
    // must then have (nothing: any content). Every other file stays as it was.
    std::map<std::string, std::optional<Bytes>> files;
};

// What a command does with LinkIdle.
enum class IdleRule {
    SetAtEnd,                  // every phone command
    LeftAlone,                 // the hidden erase
    LeftAloneUnlessEntryFails, // the size sum, which only a failed entry into GBP mode sets it
};

struct Command {
    const char* name;
    std::function<void()> arrange; // the phone, the selected row, the dialogs' answers, files
    std::function<void()> run;
    std::function<Outcome(const Failure*)> expected; // no failure: the clean run
    IdleRule idle = IdleRule::SetAtEnd;
    bool erasesOutsideGbpMode = false;
    // Checked before every link call and at the end of the run.
    std::function<void()> invariant = {};
};

const ShownMessage UpdateDone{"Update done!", ""};
const ShownMessage UploadFailed{
    "Section uploaded with error or out of memory!\nTry to upload again or free some NVM memory",
    "ERROR"};
const ShownMessage EmptyEdit{"'' is not a valid integer value", "ERROR"};

ShownMessage uploadedSize(int size) {
    return {"Section uploaded sucsessfully! Size: " + std::to_string(size) + " bytes", "OK!"};
}

// The box a probe or a read shows when its call fails.
ShownMessage errorBoxOf(const Failure& f) {
    if (f.is("GetNVMFileSize"))
        return {"Error getting section " + f.section() + " size", "ERROR"};
    return {"Error reading section " + f.section(), "ERROR"};
}

// A program the probe recognises: raw UFIF 2.0, 64 bytes.
const Bytes Program = ufifProgram(Ufif20Word);
const Bytes Picture{'G', 'I', 'F', '8', '9', 'a', 1, 2, 3, 4};
const Bytes Data = plainData(300);

class FaultSweep : public TransferFixture {
protected:
    void sweep(const Command& command) {
        SCOPED_TRACE(command.name);
        const std::vector<std::string> log = runOnce(command, nullptr);
        ASSERT_FALSE(log.empty());
        std::map<std::string, int> calls;
        for (std::size_t i = 0; i < log.size(); ++i) {
            Failure failure{i, log[i], 0};
            failure.occurrence = ++calls[failure.entryPoint()];
            // Nobody looks at the end of GBP mode's answer.
            if (failure.is("EndGBPMode"))
                continue;
            SCOPED_TRACE("failing call " + std::to_string(i + 1) + ": " + log[i]);
            const std::vector<std::string> failed = runOnce(command, &failure);
            ASSERT_GT(failed.size(), i);
            EXPECT_TRUE(std::equal(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                   failed.begin()))
                << "the run went as before up to the failing call";
        }
    }

    std::string file(const std::string& name) const { return temp.file(name); }

private:
    using Files = std::map<std::string, Bytes>;

    Files folderFiles() const {
        Files files;
        for (const auto& entry : fs::directory_iterator(temp.path()))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = readBytes(entry.path());
        return files;
    }

    void emptyFolder() const {
        for (const auto& entry : fs::directory_iterator(temp.path()))
            fs::remove_all(entry.path());
    }

    // A fresh program and phone, the command's arrangement, one run; the run's call log.
    std::vector<std::string> runOnce(const Command& command, const Failure* failure) {
        stopManager();
        phone.reset();
        resetManagerGlobals();
        emptyFolder();
        dialogs = ScriptedDialogs{};
        statuses.clear();
        startManager();
        command.arrange();
        const Files before = folderFiles();

        LinkIdle = false;
        phone.calls.clear();
        if (failure)
            phone.failingCall = failure->index;
        if (command.invariant)
            phone.onCall = [&command](const std::string&) { command.invariant(); };
        EXPECT_NO_THROW(command.run());
        phone.onCall = nullptr;
        if (command.invariant)
            command.invariant();

        checkLinkIdle(command.idle, failure && failure->is("InitGBPMode"));
        EXPECT_FALSE(phone.inGbpMode) << "a period of GBP mode is left open";
        EXPECT_EQ(phone.entriesWhileInGbpMode, 0);
        EXPECT_EQ(phone.endsOutsideGbpMode, 0);
        EXPECT_EQ(phone.callsOutsideGbpMode, 0);
        EXPECT_EQ(phone.clearsOutsideGbpMode, command.erasesOutsideGbpMode ? 1 : 0);

        const Outcome expected = command.expected(failure);
        EXPECT_EQ(dialogs.messages, expected.boxes);
        checkFiles(before, folderFiles(), expected.files);
        return phone.calls;
    }

    static void checkLinkIdle(IdleRule rule, bool entryFailed) {
        switch (rule) {
        case IdleRule::SetAtEnd:
            EXPECT_TRUE(LinkIdle) << "the grid's menu stays closed";
            break;
        case IdleRule::LeftAlone:
            EXPECT_FALSE(LinkIdle);
            break;
        case IdleRule::LeftAloneUnlessEntryFails:
            EXPECT_EQ(LinkIdle, entryFailed);
            break;
        }
    }

    static void checkFiles(const Files& before, const Files& after,
                           const std::map<std::string, std::optional<Bytes>>& expected) {
        std::set<std::string> changed;
        for (const auto& [name, bytes] : after)
            if (!before.count(name) || before.at(name) != bytes)
                changed.insert(name);
        for (const auto& [name, bytes] : before)
            if (!after.count(name))
                changed.insert(name);
        std::set<std::string> expectedNames;
        for (const auto& [name, bytes] : expected) {
            expectedNames.insert(name);
            if (bytes && after.count(name)) {
                EXPECT_EQ(after.at(name), *bytes) << name;
            }
        }
        EXPECT_EQ(changed, expectedNames);
    }
};

// The boxes of a failed entry into GBP mode, and of the command's own outcome otherwise.
Outcome entryFailsOr(const Failure* f, Outcome otherwise) {
    if (f && f->is("InitGBPMode"))
        return {{CantInit}, {}};
    return otherwise;
}

TEST_F(FaultSweep, FullRefresh) {
    sweep({.name = "Full Refresh",
           .arrange =
               [this] {
                   phone.put(18, 9, Program);
                   phone.put(18, 11, Picture);
                   phone.put(2, 10, Data);
               },
           .run = [this] { form().Button1->click(); },
           .expected =
               [](const Failure* f) {
                   // A failed probe ends its group's pass; the refresh still ends as always.
                   if (f && !f->is("InitGBPMode"))
                       return Outcome{{errorBoxOf(*f), UpdateDone}, {}};
                   return entryFailsOr(f, {{UpdateDone}, {}});
               }});
}

TEST_F(FaultSweep, Refresh) {
    sweep({.name = "Refresh",
           .arrange =
               [this] {
                   phone.put(18, 9, Program);
                   selectRow(1);
               },
           .run = [this] { choose(form().RefreshAction); },
           .expected =
               [](const Failure* f) {
                   if (f && !f->is("InitGBPMode"))
                       return Outcome{{errorBoxOf(*f)}, {}};
                   return entryFailsOr(f, {});
               }});
}

TEST_F(FaultSweep, Clear) {
    sweep({.name = "Clear",
           .arrange =
               [this] {
                   phone.put(18, 9, Program);
                   selectRow(1);
               },
           .run = [this] { choose(form().ClearAction); },
           .expected =
               [](const Failure* f) {
                   // The erase's own answer is never looked at; the probe after it tells the user.
                   if (f && (f->is("GetNVMFileSize") || f->is("ReadNVMFile")))
                       return Outcome{{errorBoxOf(*f)}, {}};
                   return entryFailsOr(f, {});
               }});
}

TEST_F(FaultSweep, Download) {
    sweep({.name = "Download",
           .arrange =
               [this] {
                   phone.put(18, 9, Program);
                   selectRow(1);
                   dialogs.fileAnswers = {file("saved.bin")};
               },
           .run = [this] { choose(form().DownloadAction); },
           .expected =
               [](const Failure* f) {
                   if (f && f->is("ReadNVMFile"))
                       return Outcome{{errorBoxOf(*f)}, {}};
                   return entryFailsOr(f, {{}, {{"saved.bin", Program}}});
               }});
}

TEST_F(FaultSweep, PlayGif) {
    sweep({.name = "Play GIF",
           .arrange =
               [this] {
                   phone.put(18, 11, Picture);
                   selectRow(3);
               },
           .run = [this] { choose(form().PlayGIFAction); },
           .expected =
               [](const Failure* f) {
                   if (f && f->is("ReadNVMFile"))
                       return Outcome{{errorBoxOf(*f)}, {}};
                   return entryFailsOr(f, {{}, {{"temp.gif", Picture}}});
               }});
}

TEST_F(FaultSweep, Convert) {
    const Bytes converted = convertedForJ7(Program);
    sweep({
        .name = "Convert",
        .arrange =
            [this] {
                phone.put(18, 9, Program);
                selectRow(1);
            },
        .run =
            [this] {
                form().ClearAction->setEnabled(true); // the menu offers Clear with Convert
                choose(form().ConvertAction);
            },
        .expected =
            [converted](const Failure* f) {
                const Outcome kept{{}, {{"temp.prg", converted}}};
                if (!f)
                    return Outcome{{Success}, kept.files};
                // Before the copy is made: the read, its size check and their period.
                if (f->is("InitGBPMode", 1))
                    return Outcome{{CantInit}, {}};
                if (f->is("ReadNVMFile", 1) || f->is("GetNVMFileSize", 1))
                    return Outcome{{errorBoxOf(*f)}, {}};
                // The erase's period: its own boxes, then the rewrite goes on.
                if (f->is("InitGBPMode", 2))
                    return Outcome{{CantInit, Success}, kept.files};
                if (f->is("ClearNVMFile"))
                    return Outcome{{Success}, kept.files};
                if (f->is("GetNVMFileSize", 2))
                    return Outcome{{errorBoxOf(*f), Success}, kept.files};
                // The rewrite and its check: the section may be lost, the copy is not, and the
                // user is told where it is.
                if (f->is("InitGBPMode"))
                    return Outcome{{CantInit, RewriteFailed}, kept.files};
                if (f->is("WriteNVMFile"))
                    return Outcome{{RewriteFailed}, kept.files};
                return Outcome{{errorBoxOf(*f), RewriteFailed}, kept.files};
            },
        // Whenever the phone no longer holds the program as it was, the copy holds it as it is
        // to be written back.
        .invariant =
            [this, converted] {
                const auto section = phone.sections.find({18, 9});
                if (section != phone.sections.end() && section->second == Program)
                    return;
                ASSERT_TRUE(fs::exists(file("temp.prg"))) << "the section is gone without a copy";
                EXPECT_EQ(readBytes(file("temp.prg")), converted);
            },
    });
}

class UploadSweep : public FaultSweep {
protected:
    // An upload of a UFIF 2.0 program into the empty slot 18-10, answering the prompt.
    Command uploadAnswering(const char* name, int answer) {
        return {.name = name,
                .arrange =
                    [this, answer] {
                        writeBytes(file("program.prg"), Program);
                        selectRow(2);
                        dialogs.fileAnswers = {file("program.prg")};
                        dialogs.modalScripts.push_back([answer](QDialog&) { return answer; });
                    },
                .run = [this] { choose(form().UploadAction); },
                .expected =
                    [](const Failure* f) {
                        // The prompt saves the firmware target it showed, whatever happens next.
                        const std::map<std::string, std::optional<Bytes>> settings{
                            {"zav3manager.INI", std::nullopt}};
                        if (!f)
                            return Outcome{{Success}, settings};
                        if (f->is("InitGBPMode"))
                            return Outcome{{CantInit}, settings};
                        // A write that did not take shows only in the size the probe then finds.
                        if (f->is("WriteNVMFile"))
                            return Outcome{{UploadFailed}, settings};
                        return Outcome{{errorBoxOf(*f), UploadFailed}, settings};
                    }};
    }
};

TEST_F(UploadSweep, UploadConverting) {
    sweep(uploadAnswering("Upload, Yes", TOKBottomDlg::ModalYes));
}

TEST_F(UploadSweep, UploadAsItIs) {
    sweep(uploadAnswering("Upload, No", TOKBottomDlg::ModalNo));
}

// A failure in the read of the preferences that a command opens with: its box, then the empty
// library section stops the command at the first edit it reads as a number.
std::optional<Outcome> preferencesUnread(const Failure* f) {
    if (!f || !(f->is("InitGBPMode", 1) || f->is("ReadNVMFile")))
        return std::nullopt;
    return Outcome{{f->is("ReadNVMFile") ? errorBoxOf(*f) : CantInit, EmptyEdit}, {}};
}

TEST_F(FaultSweep, GetPreferences) {
    sweep({.name = "Get preferences",
           .arrange =
               [this] {
                   phone.put(2, 18, StoredPreferences{}.bytes());
                   dialogs.modalScripts.push_back([](QDialog&) { return QDialog::Rejected; });
               },
           .run = [this] { form().Button3->click(); },
           .expected =
               [](const Failure* f) {
                   if (f && f->is("ReadNVMFile"))
                       return Outcome{{errorBoxOf(*f)}, {}};
                   return entryFailsOr(f, {});
               }});
}

TEST_F(FaultSweep, SetPreferences) {
    sweep({.name = "Set preferences",
           .arrange =
               [this] {
                   phone.put(2, 18, StoredPreferences{}.bytes());
                   dialogs.modalScripts.push_back([](QDialog&) { return QDialog::Accepted; });
               },
           .run = [this] { form().Button3->click(); },
           .expected =
               [](const Failure* f) {
                   if (const auto unread = preferencesUnread(f))
                       return *unread;
                   // The record's write has no size check: its own answer is reported.
                   if (f && f->is("WriteNVMFile"))
                       return Outcome{{{"Error writing section 2-18", "ERROR"}}, {}};
                   return entryFailsOr(f, {});
               }});
}

// The end of a verified write of length bytes: the check's box, or the entry's.
Outcome verifiedWriteOutcome(const Failure* f, int length) {
    if (!f)
        return {{uploadedSize(length)}, {}};
    if (f->is("InitGBPMode"))
        return {{CantInit}, {}};
    return {{UploadFailed}, {}};
}

TEST_F(FaultSweep, Ufif2LibraryUpload) {
    sweep({.name = "UFIF2 library upload",
           .arrange =
               [this] {
                   phone.put(2, 18, StoredPreferences{}.bytes());
                   writeBytes(file("library.lib"), Data);
                   dialogs.confirmAnswers = {true};
                   dialogs.fileAnswers = {file("library.lib")};
               },
           .run = [this] { form().Button5->click(); },
           .expected =
               [](const Failure* f) {
                   if (const auto unread = preferencesUnread(f))
                       return *unread;
                   return verifiedWriteOutcome(f, static_cast<int>(Data.size()));
               }});
}

TEST_F(FaultSweep, Prg3LibraryUpload) {
    sweep({.name = "PRG3 library upload",
           .arrange =
               [this] {
                   writeFileText(file("library.txt"),
                                 "RELEASE=3\r\n1A2B printf\r\n1A30 strlen\r\n");
                   dialogs.fileAnswers = {file("library.txt")};
               },
           .run = [this] { form().Button6->click(); },
           .expected = [](const Failure* f) { return verifiedWriteOutcome(f, 12); }});
}

TEST_F(FaultSweep, RawUpload) {
    sweep({.name = "raw upload",
           .arrange =
               [this] {
                   writeBytes(file("raw.bin"), Data);
                   dialogs.fileAnswers = {file("raw.bin")};
               },
           .run = [this] { form().Button9->click(); },
           .expected =
               [](const Failure* f) {
                   return verifiedWriteOutcome(f, static_cast<int>(Data.size()));
               }});
}

TEST_F(FaultSweep, SizeSum) {
    sweep({.name = "size sum",
           .arrange =
               [this] {
                   phone.put(18, 0, Data);
                   phone.put(18, 9, Program);
                   phone.put(18, 31, Picture);
               },
           .run = [this] { form().Button4->click(); },
           .expected =
               [](const Failure* f) {
                   // A size the phone cannot tell is skipped like an empty slot.
                   std::size_t total = Data.size() + Program.size() + Picture.size();
                   if (f && f->call == "GetNVMFileSize(18,0)")
                       total -= Data.size();
                   else if (f && f->call == "GetNVMFileSize(18,9)")
                       total -= Program.size();
                   else if (f && f->call == "GetNVMFileSize(18,31)")
                       total -= Picture.size();
                   return entryFailsOr(
                       f, {{{"Total Section 18xx size = " + std::to_string(total), ""}}, {}});
               },
           .idle = IdleRule::LeftAloneUnlessEntryFails});
}

TEST_F(FaultSweep, HiddenErase) {
    sweep({.name = "hidden erase",
           .arrange = [this] { phone.put(17, 19, Data); },
           .run = [this] { form().Button10->click(); },
           // A refused erase is checked in GBP mode: the section is still there.
           .expected =
               [](const Failure* f) {
                   if (f && f->is("ClearNVMFile"))
                       return Outcome{{{"Error erasing section 17-19", "ERROR"}}, {}};
                   return Outcome{};
               },
           .idle = IdleRule::LeftAlone,
           .erasesOutsideGbpMode = true});
}

} // namespace
