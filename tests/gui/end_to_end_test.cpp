#include "manager_fixture.h"
#include "sections/gui/watched_sections.h"

#include "link/bridge_command.h"
#include "link/phone_link.h"
#include "link_bindings.h"
#include "sections/format_word_text.h"
#include "sections/section_table.h"
#include "sections/slot_map.h"
#include "shell/gui/experts_form.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"
#include "shell/gui/manager_windows.h"
#include "transfer/gui/ok_bottom_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

// The stand-in library keeps the phone's memory where this variable points.
constexpr const char* PhoneFolderVariable = "GBP_PHONE_DIR";

// The test program and the stand-in library are built into the same folder.
fs::path programFolder() {
    return QCoreApplication::applicationDirPath().toStdString();
}

std::string sectionFile(int group, int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d-%02d.bin", group, slot);
    return name;
}

const LinkBinding& inProcessBinding() {
    static const LinkBinding binding = linkBindings().front();
    return binding;
}

// What a command left behind, to be the same whichever way the library was bound.
struct Outcome {
    std::vector<std::string> grid;  // each row's kind, caption, size and format word
    std::vector<std::string> calls; // each link call with its arguments and result
    std::vector<ShownMessage> messages;
    std::string status;
    std::map<std::string, std::vector<std::uint8_t>> memory; // the phone's sections
    std::map<std::string, std::vector<std::uint8_t>> files;  // what the user's folder holds
};

// The manager with the demo phone, freshly created, bound one way: the stand-in library beside
// the program, or the same phone built as a Windows gbp.dll, alone in the program's folder and
// served by the bridge under Wine. The user's folder is the current one.
class ManagerRun {
public:
    explicit ManagerRun(const LinkBinding& binding) {
        std::vector<std::string> folders{programFolder().string()};
        std::string memoryName = memory.string();
        if (!binding.inProcess()) {
            const fs::path own = temp.path() / "program";
            fs::create_directory(own);
            fs::copy_file(binding.dll, own / "gbp.dll");
            folders.insert(folders.begin(), own.string());
#if defined(_WIN32)
            // As the program is shipped: the bridge beside it and the DLL.
            fs::copy_file(fs::path(BRIDGE_DIR) / "gbp-bridge64.exe", own / "gbp-bridge64.exe");
#else
            // The program's folder holds only gbp.dll; the bridge is found where it is installed.
            memoryName = wineWindowsPath(memory.string());
#endif
        }
        fs::create_directory(user());
        phoneFolder.emplace(PhoneFolderVariable, memoryName.c_str());
        current.emplace(user());

        resetManagerGlobals();
        form = createManagerWindows(
            dialogs, [folders](PhoneLink& link) { return link.bindLibrary(folders); },
            temp.file("zav3manager.INI"));
        if (!form)
            return;
        form->link().setObserver([this](const LinkCall& call) { calls.push_back(text(call)); });
        form->show();
        QApplication::processEvents();
    }

    ~ManagerRun() {
        form.reset();
        QApplication::processEvents();
    }

    fs::path user() const { return temp.path() / "user"; }
    std::string userFile(const std::string& name) const { return (user() / name).string(); }

    Outcome outcome() const {
        Outcome result{{}, calls, dialogs.messages, form->statusText(), {}, {}};
        for (int row = 1; row < SectionTableSize; ++row) {
            const SectionEntry& entry = SectionTable[static_cast<std::size_t>(row)];
            result.grid.push_back(std::to_string(static_cast<int>(entry.kind)) + " " +
                                  entry.caption + " " + std::to_string(entry.size) + " " +
                                  std::to_string(entry.formatWord));
        }
        result.memory = filesIn(memory);
        result.files = filesIn(user());
        return result;
    }

    TempFolder temp;
    const fs::path memory = temp.path() / "phone-nvm"; // created by the library on first use
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
    std::vector<std::string> calls;

private:
    static std::string text(const LinkCall& call) {
        return std::string(call.name) + "(" + std::to_string(call.port) + "," +
               std::to_string(call.group) + "," + std::to_string(call.slot) + "," +
               std::to_string(call.length) + ")=" + std::to_string(call.result);
    }

    static std::map<std::string, std::vector<std::uint8_t>> filesIn(const fs::path& folder) {
        std::map<std::string, std::vector<std::uint8_t>> files;
        if (fs::is_directory(folder)) {
            for (const auto& file : fs::directory_iterator(folder))
                files[file.path().filename().string()] = readBytes(file.path());
        }
        return files;
    }

    std::optional<ScopedEnvironment> phoneFolder;
    std::optional<ScopedCurrentFolder> current;
};

using Scenario = std::function<void(ManagerRun&)>;

using Files = std::map<std::string, std::vector<std::uint8_t>>;
using Names = std::vector<std::string>;

// The names of the files that one side lacks or holds with other bytes.
Names differing(const Files& one, const Files& other) {
    Names names;
    for (const auto& [name, bytes] : one) {
        const auto found = other.find(name);
        if (found == other.end() || found->second != bytes)
            names.push_back(name);
    }
    for (const auto& [name, bytes] : other) {
        if (!one.count(name))
            names.push_back(name);
    }
    return names;
}

// Each command runs against a fresh demo phone bound each way; through the bridge it must show
// the same grid, make the same calls and move the same bytes as with libgbp.so in this process.
class EndToEnd : public ::testing::TestWithParam<LinkBinding> {
protected:
    void SetUp() override {
        const fs::path library = programFolder() / PhoneLink::libraryFileName();
        ASSERT_TRUE(fs::exists(library)) << "The stand-in link library " << library
                                         << " is missing: build the gbp target before the tests.";
        const std::string cannotRun = whyBindingCannotRun(GetParam());
        if (!cannotRun.empty())
            GTEST_SKIP() << cannotRun;
    }

    // Runs the scenario bound this test's way and returns what it left; through the bridge, it
    // is compared with the same scenario in this process.
    Outcome check(const Scenario& scenario) {
        const Outcome outcome = run(GetParam(), scenario);
        if (GetParam().inProcess() || HasFatalFailure())
            return outcome;
        const Outcome reference = run(inProcessBinding(), scenario);
        EXPECT_FALSE(reference.calls.empty()) << "every call is heard";
        EXPECT_EQ(outcome.grid, reference.grid);
        EXPECT_EQ(outcome.calls, reference.calls);
        EXPECT_EQ(outcome.messages, reference.messages);
        EXPECT_EQ(outcome.status, reference.status);
        EXPECT_EQ(differing(outcome.memory, reference.memory), Names{}) << "phone sections";
        EXPECT_EQ(differing(outcome.files, reference.files), Names{}) << "the user's files";
        return outcome;
    }

private:
    Outcome run(const LinkBinding& binding, const Scenario& scenario) {
        SCOPED_TRACE(binding.name);
        ManagerRun manager(binding);
        if (!manager.form) {
            ADD_FAILURE() << "the library did not bind";
            return {};
        }
        if (!binding.inProcess()) {
            EXPECT_NE(manager.form->link().bridgeProcessId(), 0) << "served by the bridge";
        }
        EXPECT_FALSE(fs::exists(manager.memory));
        scenario(manager);
        return manager.outcome();
    }

    ScopedEnvironment winePrefix{"WINEPREFIX", WINE_PREFIX};
};

TEST_P(EndToEnd, FullRefreshOfTheDemoPhoneShowsEveryKindOfSection) {
    check([](ManagerRun& m) {
        m.form->Button1->click();

        EXPECT_EQ(m.dialogs.messages, (std::vector<ShownMessage>{{"Update done!", ""}}));
        EXPECT_EQ(m.form->statusText(), "Updated!");
        EXPECT_TRUE(LinkIdle);
        ASSERT_TRUE(fs::is_directory(m.memory));

        struct Row {
            int row;
            SectionKind kind;
            const char* caption;
            const char* format; // the "FW" column of a program
        };
        const Row rows[] = {
            {1, SectionKind::Program, "Hello UFIF 2.0", "UFIF 2"},
            {2, SectionKind::Program, "\xD0\xA7\xD0\xB0\xD1\x81\xD1\x8B 2.1", "UFIF 2.1"},
            {3, SectionKind::Program, "Torch", "3.10/4"},
            {4, SectionKind::Program, "ELF Hello", "UFIF 2"},
            {5, SectionKind::Program, "Notes", "PRG 3"},
            {6, SectionKind::Program, "Calculator", "PRG 3.5"},
            {7, SectionKind::Gif, "< GIF-File >", nullptr},
            {8, SectionKind::Other, "10 sec ringer: Morning bell", nullptr},
            {9, SectionKind::Other, "< Data >", nullptr},
            {10, SectionKind::Empty, "< Empty >", nullptr},
            {11, SectionKind::Program, "Big Game 2.1", "UFIF 2.1"},
            {12, SectionKind::Program, "Radio", "3.6/5"},
            {13, SectionKind::Empty, "< Empty >", nullptr},
            {21, SectionKind::Empty, "< Empty >", nullptr},
            {22, SectionKind::Other, "< UFIF2 ExtLibrary >", nullptr},
            {23, SectionKind::Other, "< PRG3 ExtLibrary ver.2>", nullptr},
            {24, SectionKind::Program, "Tiny", "PRG 3"},
            {25, SectionKind::Empty, "< Empty >", nullptr},
            {26, SectionKind::Empty, "< Empty >", nullptr},
        };
        for (const Row& r : rows) {
            const SectionEntry& entry = SectionTable[static_cast<std::size_t>(r.row)];
            const SectionAddress at = addressForRow(watchedRanges(), r.row);
            SCOPED_TRACE(std::to_string(at.group) + "-" + std::to_string(at.slot));
            EXPECT_EQ(entry.kind, r.kind);
            EXPECT_EQ(entry.caption, r.caption);
            if (r.format) {
                EXPECT_EQ(formatWordText(entry.formatWord), r.format);
            }
            const fs::path file = m.memory / sectionFile(at.group, at.slot);
            EXPECT_EQ(entry.size, fs::exists(file) ? static_cast<int>(fs::file_size(file)) : 0);
        }
        EXPECT_GT(SectionTable[11].size, 21504) << "one program shows the red bar";
    });

    if (GetParam().inProcess()) {
        ManagerRun m(GetParam());
        ASSERT_TRUE(m.form);
        m.form->Button1->click();
        const fs::path artifacts = programFolder().parent_path() / "artifacts";
        fs::create_directories(artifacts);
        const fs::path picture = artifacts / "main_window_after_full_refresh.png";
        EXPECT_TRUE(m.form->grab().save(QString::fromStdString(picture.string())));
    }
}

TEST_P(EndToEnd, AnUploadedFileDownloadsByteForByte) {
    check([](ManagerRun& m) {
        m.form->Button1->click();
        std::vector<std::uint8_t> program(7000);
        for (std::size_t i = 0; i < program.size(); ++i)
            program[i] = static_cast<std::uint8_t>(i * 13 + 5);
        writeBytes(m.userFile("program.bin"), program);
        m.dialogs.fileAnswers = {m.userFile("program.bin"), m.userFile("back.bin")};
        m.form->DrawGrid1->selectGridRow(10); // 18-18, empty in the demo
        m.form->UploadAction->setEnabled(true);
        m.form->UploadAction->trigger();
        m.form->DownloadAction->setEnabled(true);
        m.form->DownloadAction->trigger();

        EXPECT_EQ(m.dialogs.messages,
                  (std::vector<ShownMessage>{{"Update done!", ""},
                                             {"Section uploaded sucsessfully!", "OK!"}}));
        EXPECT_EQ(readBytes(m.memory / "18-18.bin"), program);
        EXPECT_EQ(readBytes(m.userFile("back.bin")), program);
        EXPECT_EQ(SectionTable[10].size, 7000);
        EXPECT_EQ(m.form->statusText(), "Downloaded!");
    });
}

// A UFIF 2.0 program of the demo, downloaded, then uploaded into an empty slot: once converted
// for the firmware picked in the prompt, once as it is.
TEST_P(EndToEnd, AUfif20ProgramUploadsConvertedOrAsItIs) {
    struct Case {
        int answer;
        const char* format; // of the uploaded section
    };
    for (const Case c :
         {Case{TOKBottomDlg::ModalYes, "UFIF 2.1"}, Case{TOKBottomDlg::ModalNo, "UFIF 2"}}) {
        SCOPED_TRACE(c.format);
        check([&c](ManagerRun& m) {
            m.form->Button1->click();
            m.dialogs.fileAnswers = {m.userFile("hello.prg"), m.userFile("hello.prg")};
            m.form->DrawGrid1->selectGridRow(1); // 18-9, "Hello UFIF 2.0"
            m.form->DownloadAction->setEnabled(true);
            m.form->DownloadAction->trigger();
            m.dialogs.modalScripts.push_back([&c](QDialog&) {
                ExpertsForm().FWComboBox->setCurrentIndex(0);
                return c.answer;
            });
            m.form->DrawGrid1->selectGridRow(10); // 18-18, empty in the demo
            m.form->UploadAction->setEnabled(true);
            m.form->UploadAction->trigger();

            EXPECT_TRUE(m.dialogs.modalScripts.empty()) << "the prompt was shown";
            EXPECT_EQ(m.dialogs.messages.back(),
                      (ShownMessage{"Section uploaded sucsessfully!", "OK!"}));
            EXPECT_EQ(formatWordText(SectionTable[10].formatWord), c.format);
            const auto sent = readBytes(m.memory / "18-18.bin");
            EXPECT_EQ(sent == readBytes(m.memory / "18-09.bin"), c.answer == TOKBottomDlg::ModalNo);
        });
    }
}

TEST_P(EndToEnd, ConvertRewritesADemoProgramAsUfif21) {
    check([](ManagerRun& m) {
        m.form->Button1->click();
        const auto original = readBytes(m.memory / "18-09.bin");
        ExpertsForm().FWComboBox->setCurrentIndex(0);
        m.form->DrawGrid1->selectGridRow(1); // 18-9, "Hello UFIF 2.0"
        m.form->ClearAction->setEnabled(true);
        m.form->ConvertAction->setEnabled(true);
        m.form->ConvertAction->trigger();

        EXPECT_EQ(m.dialogs.messages.back(),
                  (ShownMessage{"Section uploaded sucsessfully!", "OK!"}));
        EXPECT_EQ(formatWordText(SectionTable[1].formatWord), "UFIF 2.1");
        EXPECT_NE(readBytes(m.memory / "18-09.bin"), original);
        EXPECT_EQ(readBytes(m.userFile("temp.prg")), readBytes(m.memory / "18-09.bin"));
        EXPECT_TRUE(LinkIdle);
    });
}

INSTANTIATE_TEST_SUITE_P(Bindings, EndToEnd, ::testing::ValuesIn(linkBindings()),
                         [](const auto& info) { return info.param.name; });

} // namespace
