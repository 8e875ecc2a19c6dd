#include "manager_fixture.h"

#include "link/bridge_command.h"
#include "link/link_idle.h"
#include "link/phone_link.h"
#include "sections/format_word_text.h"
#include "sections/section_table.h"
#include "sections/slot_map.h"
#include "shell/main_form.h"
#include "shell/manager_windows.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <filesystem>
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

enum class Binding { InProcess, ThroughBridge };

// The manager with the demo phone, freshly created: the stand-in library beside the program, or
// the same phone built as a Windows gbp.dll, alone in the program's folder and served by the
// bridge under Wine. Both must show the same grid and move the same bytes.
class EndToEnd : public ::testing::TestWithParam<Binding> {
protected:
    void SetUp() override {
        const fs::path library = programFolder() / PhoneLink::libraryFileName();
        ASSERT_TRUE(fs::exists(library)) << "The stand-in link library " << library
                                         << " is missing: build the gbp target before the tests.";
        std::vector<std::string> folders{programFolder().string()};
        std::string memoryName = memory.string();
        if (GetParam() == Binding::ThroughBridge) {
            if (std::string(WINDOWS_GBP_DLL).empty())
                GTEST_SKIP() << "no Windows pieces: the mingw-w64 cross compilers are not installed";
            const fs::path own = temp.path() / "program";
            fs::create_directory(own);
            fs::copy_file(WINDOWS_GBP_DLL, own / "gbp.dll");
            // The program's folder holds only gbp.dll; the bridge is found where it is installed.
            folders.insert(folders.begin(), own.string());
            memoryName = wineWindowsPath(memory.string());
        }
        phoneFolder.emplace(PhoneFolderVariable, memoryName.c_str());
        ASSERT_FALSE(fs::exists(memory));

        resetManagerGlobals();
        form = createManagerWindows(
            dialogs, [folders](PhoneLink& link) { return link.bindLibrary(folders); },
            temp.file("zav3manager.INI"));
        ASSERT_TRUE(form) << "the library did not bind";
        if (GetParam() == Binding::ThroughBridge) {
            ASSERT_NE(form->link().bridgeProcessId(), 0) << "served by the bridge";
        }
        form->show();
        QApplication::processEvents();
    }

    void TearDown() override {
        form.reset();
        QApplication::processEvents();
    }

    ScopedEnvironment winePrefix{"WINEPREFIX", WINE_PREFIX};
    TempFolder temp;
    const fs::path memory = temp.path() / "phone-nvm"; // created by the library on first use
    std::optional<ScopedEnvironment> phoneFolder;
    ScriptedDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

TEST_P(EndToEnd, FullRefreshOfTheDemoPhoneShowsEveryKindOfSection) {
    form->Button1->click();

    EXPECT_EQ(dialogs.messages, (std::vector<ShownMessage>{{"Update done!", ""}}));
    EXPECT_EQ(form->statusText(), "Updated!");
    EXPECT_TRUE(LinkIdle);
    ASSERT_TRUE(fs::is_directory(memory));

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
        const SectionAddress at = addressForRow(r.row);
        SCOPED_TRACE(std::to_string(at.group) + "-" + std::to_string(at.slot));
        EXPECT_EQ(entry.kind, r.kind);
        EXPECT_EQ(entry.caption, r.caption);
        if (r.format) {
            EXPECT_EQ(formatWordText(entry.formatWord), r.format);
        }
        const fs::path file = memory / sectionFile(at.group, at.slot);
        EXPECT_EQ(entry.size, fs::exists(file) ? static_cast<int>(fs::file_size(file)) : 0);
    }
    EXPECT_GT(SectionTable[11].size, 21504) << "one program shows the red bar";

    if (GetParam() == Binding::InProcess) {
        const fs::path artifacts = programFolder().parent_path() / "artifacts";
        fs::create_directories(artifacts);
        const fs::path picture = artifacts / "main_window_after_full_refresh.png";
        EXPECT_TRUE(form->grab().save(QString::fromStdString(picture.string())));
    }
}

TEST_P(EndToEnd, AnUploadedFileDownloadsByteForByte) {
    form->Button1->click();
    std::vector<std::uint8_t> program(7000);
    for (std::size_t i = 0; i < program.size(); ++i)
        program[i] = static_cast<std::uint8_t>(i * 13 + 5);
    writeBytes(temp.path() / "program.bin", program);
    dialogs.fileAnswers = {temp.file("program.bin"), temp.file("back.bin")};
    form->DrawGrid1->selectGridRow(10); // 18-18, empty in the demo
    form->UploadAction->setEnabled(true);
    form->UploadAction->trigger();
    form->DownloadAction->setEnabled(true);
    form->DownloadAction->trigger();

    EXPECT_EQ(dialogs.messages, (std::vector<ShownMessage>{{"Update done!", ""},
                                                           {"Section uploaded sucsessfully!", "OK!"}}));
    EXPECT_EQ(readBytes(memory / "18-18.bin"), program);
    EXPECT_EQ(readBytes(temp.path() / "back.bin"), program);
    EXPECT_EQ(SectionTable[10].size, 7000);
    EXPECT_EQ(form->statusText(), "Downloaded!");
}

INSTANTIATE_TEST_SUITE_P(Bindings, EndToEnd,
                         ::testing::Values(Binding::InProcess, Binding::ThroughBridge),
                         [](const auto& info) {
                             return info.param == Binding::InProcess ? "libgbp_so"
                                                                     : "gbp_dll_through_bridge";
                         });

} // namespace
