/*
 * Tests the context menu's Upload command against a scripted phone and scripted dialogs, and then
 * the conversion prompt on its own. The Upload fixture writes the file to the temporary folder,
 * queues it as the open dialog's answer, and optionally queues a script for the prompt, and only
 * then triggers the action. The command checks the file against the selected row's slot, offers
 * conversion for a UFIF 2.0 image, writes in one GBP mode period and probes in the next. Each test
 * then reads the phone calls, boxes, statuses, section table and settings file.
 */
#include "sections/gui/watched_sections.h"
#include "transfer_test_support.h"

#include "shell/gui/experts_form.h"
#include "transfer/gui/ok_bottom_dlg.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <functional>
#include <map>

namespace {

using namespace transfer_test;
namespace fs = std::filesystem;

// The box shown when the write or the probe that follows it fails; unlike RewriteFailed it has no
// temp.prg line and no closing period.
const ShownMessage UploadFailed{
    "Section uploaded with error or out of memory!\nTry to upload again or free some NVM memory",
    "ERROR"};
// Shown before any phone call when the file is larger than the selected row's slot.
const ShownMessage TooBig{"Can't uplod - file too big!", "ERROR"};

// Uses the selected row as the target; with no selectRow call the tests here expect section 18,9,
// which is row 1's.
class Upload : public TransferFixture {
protected:
    // Picks the file in the open dialog and runs Upload on the selected row.
    void upload(const Bytes& content) {
        // The same path is written on every call, so a loop's cases each overwrite the previous
        // file.
        const std::string path = temp.file("program.bin");
        writeBytes(path, content);
        // Queued before the action runs, because the open dialog takes its answer from this queue.
        dialogs.fileAnswers = {path};
        choose(form().UploadAction);
    }

    // The prompt's answer, given after an optional look at (and change to) the prompt.
    void answerPrompt(int answer, std::function<void()> whileShown = {}) {
        // The prompt is modal, so its answer must be queued before upload; the script runs while
        // the prompt is up and its return value becomes the dialog's result.
        dialogs.modalScripts.push_back([answer, whileShown](QDialog&) {
            if (whileShown)
                whileShown();
            return answer;
        });
    }

    // The write in one period of GBP mode, then the probe of the section in the next.
    static Texts probedUpload(const std::string& write, const std::string& address) {
        // The probe reads the size first, then the first 128 bytes of the section.
        const Texts probe =
            inGbpMode({"GetNVMFileSize(" + address + ")", "ReadNVMFile(" + address + ",128)"});
        return joined({inGbpMode({write}), probe});
    }
};

// Row 22's slot takes 2048 bytes and row 1's takes 65536.
TEST_F(Upload, TheWholeFileLengthIsTestedAgainstTheSlotsLimit) {
    struct Case {
        int row;
        std::size_t length;
        bool accepted;
    };
    // 70000 is 4464 bytes past 65536, and 4464 alone would fit row 1's slot; that case shows the
    // full length is compared and the file is not cut to fit.
    const Case cases[] = {
        {22, 2048, true},  {22, 2049, false},  {1, 65536, true},
        {1, 65537, false}, {22, 70000, false}, {1, 70000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", " + std::to_string(c.length) + " bytes");
        phone.calls.clear();
        phone.writes.clear();
        statuses.clear();
        dialogs.messages.clear();
        // Cleared before each case so the check at the end shows the command itself set LinkIdle
        // again.
        LinkIdle = false;
        selectRow(c.row);
        // Row 22 is section 2,10 and row 1 is section 18,9, both in the call texts and in the
        // refresh status.
        const std::string address = c.row == 22 ? "2,10" : "18,9";

        upload(plainData(c.length));

        if (c.accepted) {
            EXPECT_EQ(phone.calls,
                      probedUpload("WriteNVMFile(" + address + "," + std::to_string(c.length) + ")",
                                   address));
            ASSERT_EQ(phone.writes.size(), 1u);
            EXPECT_EQ(phone.writes[0], plainData(c.length));
            EXPECT_EQ(dialogs.messages, Messages{Success});
            EXPECT_EQ(statuses, (Texts{"Uploading data...",
                                       "Refreshing section " +
                                           std::string(c.row == 22 ? "2-10" : "18-9") + "...",
                                       "Uploaded!"}));
            // The row's size comes from the probe, so it equals the length sent.
            EXPECT_EQ(SectionTable[static_cast<std::size_t>(c.row)].size,
                      static_cast<std::int32_t>(c.length));
        } else {
            EXPECT_TRUE(phone.calls.empty()) << "a long file is never sent cut short";
            EXPECT_EQ(dialogs.messages, Messages{TooBig});
            EXPECT_EQ(statuses, Texts{"Uploading data..."});
        }
        EXPECT_TRUE(LinkIdle);
    }
    // Checked once over all cases: no call was made outside GBP mode.
    EXPECT_EQ(phone.callsOutsideGbpMode, 0);
}

// The prompt is shown before the size test, so even after Yes the file is refused and nothing is
// sent.
TEST_F(Upload, ATooBigUfif20FileIsOfferedConversionThenRefused) {
    selectRow(22); // a small slot: 2048 bytes at most
    answerPrompt(TOKBottomDlg::ModalYes);

    upload(ufifProgram(Ufif20Word, 2049));

    EXPECT_EQ(dialogs.modalTitles.size(), 1u);
    EXPECT_EQ(dialogs.messages, Messages{TooBig});
    EXPECT_TRUE(phone.calls.empty());
    EXPECT_TRUE(LinkIdle);
}

TEST_F(Upload, OnlyTheExactUfif20WordBringsThePrompt) {
    // Cut 2 bytes past the segment start, so the format word in the segment would run past the end
    // of the file.
    Bytes truncatedElf = elfProgram(Ufif20Word);
    truncatedElf.resize(ElfSegment + 2);
    struct Case {
        const char* what;
        Bytes file;
        bool prompt;
    };
    // Each case answers No, so every file is sent as it is; only the prompt count differs.
    const Case cases[] = {
        {"raw UFIF 2.0", ufifProgram(Ufif20Word), true},
        {"ELF with UFIF 2.0 in its first segment", elfProgram(Ufif20Word), true},
        {"raw UFIF 2.1", ufifProgram(Ufif21Word), false},
        {"UFIF 2.0 with a low byte", ufifProgram(Ufif20Word + 1), false},
        {"ELF with UFIF 2.1", elfProgram(Ufif21Word), false},
        {"ELF whose header table lies past 120", elfProgram(Ufif20Word, 124), false},
        {"ELF whose segment lies past its end", truncatedElf, false},
        {"a file shorter than a word", Bytes{0x00, 0x00, 0x00}, false},
        {"an empty file", Bytes{}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.modalTitles.clear();
        phone.writes.clear();
        answerPrompt(TOKBottomDlg::ModalNo);

        upload(c.file);

        EXPECT_EQ(dialogs.modalTitles.size(), c.prompt ? 1u : 0u);
        ASSERT_EQ(phone.writes.size(), 1u);
        EXPECT_EQ(phone.writes[0], c.file) << "sent unchanged";
        // Drops the script that cases without a prompt leave unused, so each case starts with only
        // its own script queued.
        dialogs.modalScripts.clear();
    }
}

// The firmware chosen while the prompt is up sets the target base: 0x36AC74 - 0x36A658 + 0x37BDD8
// gives 0x37C3F4 at offset 20.
TEST_F(Upload, YesConvertsForTheFirmwarePickedInThePrompt) {
    answerPrompt(TOKBottomDlg::ModalYes, [] {
        ExpertsForm().FWComboBox->setCurrentIndex(6); // "0x37BDD8 - Z7 4.5.6/4"
    });
    upload(ufifProgram(Ufif20Word));

    ASSERT_EQ(phone.writes.size(), 1u);
    const Bytes& sent = phone.writes[0];
    // Conversion keeps the length; only the version byte and the words at 20 and 24 change.
    EXPECT_EQ(sent.size(), 64u);
    EXPECT_EQ(wordAt(sent, 0), Ufif21Word);
    EXPECT_EQ(wordAt(sent, 20), movedAddress(0x36AC74, 0x37BDD8));
    EXPECT_EQ(wordAt(sent, 24), 0x8A0000u);
    EXPECT_EQ(statuses, (Texts{"Uploading data...", "Converting data...", "Convert done!",
                               "Refreshing section 18-9...", "Uploaded!"}));
    EXPECT_EQ(dialogs.messages, Messages{Success});
    // The row's format word comes from the probe read back after the write, so it shows the
    // converted 2.1 word.
    EXPECT_EQ(SectionTable[1].formatWord, Ufif21Word);
    // The firmware index is saved to the settings file.
    EXPECT_NE(readFileText(settingsPath).find("UFIFFW=6\r\n"), std::string::npos);
    EXPECT_EQ(readBytes(temp.file("program.bin")), ufifProgram(Ufif20Word))
        << "the file on disk never changes";
}

// While the prompt is up, the firmware box is moved into it at (16,107); afterwards it goes back
// to the experts form at (8,24).
TEST_F(Upload, NoSendsUnchangedAndStillKeepsTheFirmwarePicked) {
    QWidget* parentWhileShown = nullptr;
    QPoint placeWhileShown;
    answerPrompt(TOKBottomDlg::ModalNo, [&] {
        QComboBox* box = ExpertsForm().FWComboBox;
        parentWhileShown = box->parentWidget();
        placeWhileShown = box->pos();
        box->setCurrentIndex(4);
    });
    upload(elfProgram(Ufif20Word));

    EXPECT_EQ(parentWhileShown, &OKBottomDlg());
    EXPECT_EQ(placeWhileShown, QPoint(16, 107));
    EXPECT_EQ(ExpertsForm().FWComboBox->parentWidget(), &ExpertsForm());
    EXPECT_EQ(ExpertsForm().FWComboBox->pos(), QPoint(8, 24));
    EXPECT_EQ(phone.writes, std::vector<Bytes>{elfProgram(Ufif20Word)});
    // With No the file is sent unchanged, but the firmware picked is still saved.
    EXPECT_NE(readFileText(settingsPath).find("UFIFFW=4\r\n"), std::string::npos);
    EXPECT_EQ(statuses, (Texts{"Uploading data...", "Refreshing section 18-9...", "Uploaded!"}));
}

// Cancel saves the firmware index too, but the command stops before any call, so the row keeps its
// old caption and size.
TEST_F(Upload, CancelSendsNothingAndFreesTheMenu) {
    const SectionEntry before{SectionKind::Program, "Old", Ufif21Word, 300};
    SectionTable[1] = before;
    answerPrompt(TOKBottomDlg::ModalCancel, [] { ExpertsForm().FWComboBox->setCurrentIndex(2); });
    upload(ufifProgram(Ufif20Word));

    EXPECT_TRUE(phone.calls.empty());
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(statuses, Texts{"Uploading data..."});
    EXPECT_EQ(SectionTable[1].caption, before.caption);
    EXPECT_EQ(SectionTable[1].size, before.size);
    EXPECT_TRUE(LinkIdle) << "the context menu opens again";
    EXPECT_EQ(ExpertsForm().FWComboBox->parentWidget(), &ExpertsForm());
    EXPECT_NE(readFileText(settingsPath).find("UFIFFW=2\r\n"), std::string::npos);
}

// overrides set the result the phone returns for a given call text; in the other cases the size
// reported follows what the write stored.
TEST_F(Upload, ThePhonesSizeAfterTheWriteDecides) {
    struct Case {
        const char* what;
        std::size_t length;
        bool writesTake;
        std::map<std::string, int> overrides;
        Messages messages;
        const char* lastStatus;
    };
    const Case cases[] = {
        {"the write did not take", 500, false, {}, {UploadFailed}, "Upload error!"},
        {"a different size",
         500,
         true,
         {{"GetNVMFileSize(18,9)", 499}},
         {UploadFailed},
         "Upload error!"},
        {"the probe failed",
         500,
         true,
         {{"GetNVMFileSize(18,9)", -1}},
         {{"Error getting section 18-9 size", "ERROR"}, UploadFailed},
         "Upload error!"},
        {"an empty file the phone keeps as empty", 0, true, {}, {Success}, "Uploaded!"},
        {"an empty file, but the phone reports bytes",
         0,
         true,
         {{"GetNVMFileSize(18,9)", 5}},
         {UploadFailed},
         "Upload error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied so a section written in the previous case cannot answer this case's probe.
        phone.sections.clear();
        phone.writes.clear();
        phone.calls.clear();
        dialogs.messages.clear();
        statuses.clear();
        phone.writesTake = c.writesTake;
        phone.overrides = c.overrides;

        upload(plainData(c.length));

        // Index 1 is the write, the first call after the one that opens GBP mode.
        EXPECT_EQ(phone.calls.at(1), "WriteNVMFile(18,9," + std::to_string(c.length) + ")");
        EXPECT_EQ(dialogs.messages, c.messages);
        EXPECT_EQ(statuses.back(), c.lastStatus);
        EXPECT_TRUE(dialogs.modalTitles.empty());
        EXPECT_TRUE(LinkIdle);
    }
}

TEST_F(Upload, TheSecondGbpModePeriodFailing) {
    // The first InitGBPMode succeeds and the second fails, so the write is made but the probe
    // never runs.
    phone.initResults = {0, -1};
    upload(plainData(100));
    EXPECT_EQ(phone.calls, joined({inGbpMode({"WriteNVMFile(18,9,100)"}), {"InitGBPMode(1)"}}));
    EXPECT_EQ(dialogs.messages, Messages{CantInit});
    EXPECT_EQ(statuses, Texts{"Uploading data..."});
    // The caption keeps the fixture's empty value because no probe refreshed the row.
    EXPECT_EQ(SectionTable[1].caption, "") << "the row is not refreshed";
    EXPECT_TRUE(LinkIdle);
}

// No file answer is queued, so the open dialog is cancelled and the command does not start;
// LinkIdle stays as the fixture left it.
TEST_F(Upload, CancellingTheOpenDialogChangesNothing) {
    ASSERT_FALSE(LinkIdle);
    choose(form().UploadAction);
    EXPECT_EQ(dialogs.fileDialogsShown, std::vector<FileDialogId>{FileDialogId::OpenDialog1});
    EXPECT_FALSE(LinkIdle);
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(phone.calls.empty());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(Upload, AFileThatCannotBeOpenedSendsNothing) {
    const std::string missing = temp.file("missing.bin");
    dialogs.fileAnswers = {missing};
    choose(form().UploadAction);
    // The box names the full path that could not be opened.
    EXPECT_EQ(dialogs.messages, (Messages{{"Cannot open file " + missing, "ERROR"}}));
    EXPECT_TRUE(phone.calls.empty());
    EXPECT_EQ(statuses, Texts{"Uploading data..."});
    EXPECT_TRUE(LinkIdle);
}

// "G" is not a hex digit, so reading the base fails after "Converting data..." is shown; the box
// quotes only the part before " - ".
TEST_F(Upload, AnUnreadableFirmwareBaseSendsNothing) {
    answerPrompt(TOKBottomDlg::ModalYes,
                 [] { ExpertsForm().FWComboBox->setEditText("0x37BDDG - Z7 4.5.6/4"); });
    upload(ufifProgram(Ufif20Word));
    EXPECT_EQ(dialogs.messages, (Messages{{"'0x37BDDG' is not a valid integer value", "ERROR"}}));
    EXPECT_TRUE(phone.calls.empty());
    EXPECT_EQ(statuses, (Texts{"Uploading data...", "Converting data..."}));
    EXPECT_TRUE(LinkIdle);
}

TEST_F(Upload, ASettingsFileThatCannotBeWrittenDoesNotStopTheUpload) {
    // A folder at the settings path makes the save fail.
    fs::create_directories(settingsPath);
    answerPrompt(TOKBottomDlg::ModalNo);
    upload(ufifProgram(Ufif20Word));
    // The failed save shows its own box first, and the upload still goes on to Success.
    EXPECT_EQ(dialogs.messages,
              (Messages{{"Unable to write to " + settingsPath, "ERROR"}, Success}));
    EXPECT_EQ(phone.writes, std::vector<Bytes>{ufifProgram(Ufif20Word)});
    EXPECT_EQ(statuses.back(), "Uploaded!");
}

// --- the prompt itself ---

using ConversionPrompt = TransferFixture;

// Each way of closing the prompt gives its result and puts the firmware box back in the experts
// form at its old place and size.
TEST_F(ConversionPrompt, EachButtonGivesItsAnswerAndTheBoxGoesBack) {
    TOKBottomDlg& prompt = OKBottomDlg();
    struct Case {
        std::function<void()> answer;
        int result;
    };
    const Case cases[] = {
        {[&] { prompt.OKBtn->click(); }, TOKBottomDlg::ModalYes},
        {[&] { prompt.Button1->click(); }, TOKBottomDlg::ModalNo},
        {[&] { prompt.CancelBtn->click(); }, TOKBottomDlg::ModalCancel},
        {[&] { prompt.reject(); }, TOKBottomDlg::ModalCancel}, // Esc and the close box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        prompt.show();
        EXPECT_EQ(ExpertsForm().FWComboBox->parentWidget(), &prompt);
        EXPECT_TRUE(ExpertsForm().FWComboBox->isVisible());
        c.answer();
        EXPECT_EQ(prompt.result(), c.result);
        EXPECT_FALSE(prompt.isVisible());
        EXPECT_EQ(ExpertsForm().FWComboBox->parentWidget(), &ExpertsForm());
        EXPECT_EQ(ExpertsForm().FWComboBox->geometry(), QRect(8, 24, 233, 21));
    }
    // The settings file exists afterwards, so each close of the prompt saved the firmware choice.
    EXPECT_TRUE(fs::exists(settingsPath));
}

TEST_F(ConversionPrompt, LayoutAndTexts) {
    const TOKBottomDlg& prompt = OKBottomDlg();
    EXPECT_EQ(prompt.windowTitle(), "Dialog");
    EXPECT_EQ(prompt.size(), QSize(313, 244));
    EXPECT_EQ(prompt.StaticText3->text(), "Please read this text!!!");
    EXPECT_EQ(prompt.StaticText3->font().pixelSize(), 19);
    EXPECT_EQ(prompt.StaticText1->text(),
              "You're trying to upload UFIF 2.0 version program! This is an older format and it "
              "may not work on some ZAV3 firmwares. Do you want to convert this program to UFIF "
              "2.1 - compatible format?");
    EXPECT_EQ(prompt.StaticText2->text(),
              "If you using ZAV3 MOD and want to convert this program select correct firmware "
              "and press \"Yes\" button. Press \"No\" if you still using ZAV2 MOD, or simply want "
              "to upload program \"as is\" without converting.");
    const QRect expected[] = {{56, 16, 186, 28}, {16, 48, 281, 57},  {16, 136, 281, 57},
                              {47, 212, 75, 25}, {127, 212, 75, 25}, {207, 212, 75, 25}};
    const QWidget* widgets[] = {prompt.StaticText3, prompt.StaticText1, prompt.StaticText2,
                                prompt.OKBtn,       prompt.Button1,     prompt.CancelBtn};
    // The index is printed with each failure to show which widget is out of place.
    for (std::size_t i = 0; i < std::size(widgets); ++i)
        EXPECT_EQ(widgets[i]->geometry(), expected[i]) << i;
    EXPECT_TRUE(prompt.OKBtn->isDefault());
    // Every text fits its place: the heading on one line, the two texts without losing a line.
    const QRect heading =
        QFontMetrics(prompt.StaticText3->font()).tightBoundingRect(prompt.StaticText3->text());
    EXPECT_FALSE(prompt.StaticText3->wordWrap());
    EXPECT_LE(heading.width(), prompt.StaticText3->width());
    EXPECT_LE(heading.height(), prompt.StaticText3->height());
    // heightForWidth gives the height the wrapped text needs at the label's width; a larger value
    // would mean the last line is cut off.
    for (const QLabel* text : {prompt.StaticText1, prompt.StaticText2})
        EXPECT_LE(text->heightForWidth(text->width()), text->height())
            << text->text().toStdString();
}

} // namespace
