// While Wine starts for a gbp.dll the main window cannot appear yet: a slow start shows the
// notice that Wine is starting until the binding is done; a quick one, and a libgbp.so, show
// nothing extra.

#include "link/phone_link.h"
#include "platform/little_endian.h"
#include "scripted_dialogs.h"
#include "shell/gui/library_binding.h"
#include "shell/gui/main_form.h"
#include "shell/gui/manager_start.h"
#include "shell/gui/wine_start_notice.h"
#include "temp_folder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The start of a 32-bit Windows library, as far as the binding reads it to pick the bridge.
std::vector<std::uint8_t> dll32Header() {
    std::vector<std::uint8_t> bytes(0x200, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    writeWordLe(bytes.data(), 0x3C, 0x80);
    bytes[0x80] = 'P';
    bytes[0x81] = 'E';
    bytes[0x84] = 0x4C; // i386
    bytes[0x85] = 0x01;
    bytes[0x96] = 0x02; // an executable image that is a DLL
    bytes[0x97] = 0x21;
    return bytes;
}

// A program's folder with a 32-bit gbp.dll and its bridge beside it, and a "wine" first on the
// PATH that greets as the bridge does after `helloDelay` seconds: a new Wine prefix, or a warm one.
class WineStart : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(program);
        writeBytes(program / "gbp.dll", dll32Header());
        writeFileText(program / "gbp-bridge32.exe", "");
        fs::create_directories(temp.path() / "bin");
    }

    void wineGreetingAfter(const char* helloDelay) {
        const fs::path wine = temp.path() / "bin" / "wine";
        writeFileText(wine, std::string("#!/bin/sh\nsleep ") + helloDelay + "\nexec '" +
                                FAKE_BRIDGE + "' serve 7 /dev/null\n");
        fs::permissions(wine, fs::perms::owner_all);
    }

    // The notices' headlines seen on screen while `run` runs, looked at whenever events are
    // processed.
    std::vector<std::string> noticesSeenDuring(const std::function<void()>& run) {
        std::vector<std::string> seen;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* notice = dynamic_cast<WineStartNotice*>(window);
                    notice && notice->isVisible())
                    seen.push_back(notice->headline()->text().toStdString());
        });
        look.start(0);
        run();
        look.stop();
        QApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(dynamic_cast<WineStartNotice*>(window)) << "the notice went";
        return seen;
    }

    TempFolder temp;
    const fs::path program = temp.path() / "program";
    const std::string path = temp.file("bin") + ":" + std::getenv("PATH");
    ScopedEnvironment searchPath{"PATH", path.c_str()};
};

TEST_F(WineStart, ASlowBridgeShowsTheNoticeUntilTheMainWindowCanAppear) {
    wineGreetingAfter("1.5");
    ScriptedDialogs dialogs;
    std::ostringstream errors;
    std::unique_ptr<TForm1> form;
    const auto seen = noticesSeenDuring(
        [&] { form = startManager(dialogs, (program / "zav3manager").string(), errors); });
    ASSERT_TRUE(form) << errors.str();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(dialogs.messages.empty());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), "Starting Wine for gbp.dll\u2026");
}

TEST_F(WineStart, AReadyBridgeOrALibgbpSoShowsNothingExtra) {
    wineGreetingAfter("0");
    PhoneLink link;
    // A bridge that greets at once is done long before a generous delay.
    EXPECT_TRUE(noticesSeenDuring([&] {
                    EXPECT_TRUE(
                        bindLinkLibrary(link, {program.string()}, std::chrono::seconds(20)));
                }).empty());
    link.release();
    // A libgbp.so is loaded here and now: no notice, even with no delay at all.
    const fs::path native = temp.path() / "native";
    fs::create_directories(native);
    writeFileText(native / "libgbp.so", "not a library\n");
    EXPECT_TRUE(noticesSeenDuring([&] {
                    bindLinkLibrary(link, {native.string()}, std::chrono::milliseconds(0));
                }).empty());
}

TEST(WineStartNotice, OnlyAGbpDllMayStartWine) {
    TempFolder temp;
    for (const char* folder : {"dll", "so", "both", "none"})
        fs::create_directories(temp.path() / folder);
    writeFileText(temp.path() / "dll" / "gbp.dll", "");
    writeFileText(temp.path() / "so" / "libgbp.so", "");
    writeFileText(temp.path() / "both" / "gbp.dll", "");
    writeFileText(temp.path() / "both" / "libgbp.so", "");
    struct Case {
        std::vector<std::string> folders;
        bool mayStartWine;
    };
    const Case cases[] = {
        {{}, false},
        {{temp.file("none"), temp.file("so")}, false},
        {{temp.file("dll")}, true},
        {{temp.file("both")}, true},
        {{"", temp.file("none"), temp.file("dll")}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bindingMayStartWine(c.folders), c.mayStartWine)
            << ::testing::PrintToString(c.folders);
}

TEST(WineStartNotice, IsASmallWindowWithoutAFrameAtTheScreensCentre) {
    WineStartNotice notice;
    EXPECT_TRUE(notice.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(notice.detail()->text().toStdString(),
              "The first start in a new Wine prefix takes a few seconds.");
    EXPECT_LT(notice.width(), 500);
    EXPECT_LT(notice.height(), 120);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((notice.geometry().center() - screen.center()).manhattanLength(), 2);
}

} // namespace
