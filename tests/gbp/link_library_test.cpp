// The emulated phone loaded the ways the manager binds a link library: libgbp.so in this
// process, and the Windows gbp.dll served by the bridge under Wine, 64-bit and 32-bit in each
// form a 32-bit DLL exports its entry points. All must answer alike, against a memory folder of
// the test's own.

#include "gbp_results.h"
#include "link_bindings.h"
#include "phone_config.h"
#include "phone_folder.h"
#include "temp_folder.h"

#include "link/bridge_command.h"
#include "link/phone_link.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

class LinkLibraryTest : public ::testing::TestWithParam<LinkBinding> {
protected:
    void SetUp() override {
        const std::string cannotRun = whyBindingCannotRun(GetParam());
        if (!cannotRun.empty())
            GTEST_SKIP() << cannotRun;
    }

    // Points the phone at a memory folder, as its own side names the folder, and binds it. A
    // bridge reads its environment when it starts, so the folder is named first.
    void bindWithPhoneAt(const fs::path& folder) {
        const bool inProcess = GetParam().inProcess();
        const std::string named = inProcess ? folder.string() : wineWindowsPath(folder.string());
        phoneFolder.emplace(PhoneFolderVariable, named.c_str());
        if (inProcess) {
            ASSERT_TRUE(link.bindLibrary({GBP_LIBRARY_DIR}));
            return;
        }
        // The DLL alone in a folder; its bridge beside the program.
        const fs::path own = temp.path() / "program";
        fs::create_directory(own);
        fs::copy_file(GetParam().dll, own / "gbp.dll");
        ASSERT_TRUE(link.bindLibrary({own.string(), GBP_LIBRARY_DIR}))
            << link.attempts().back().failure;
        ASSERT_NE(link.bridgeProcessId(), 0) << "served by the bridge";
    }

    ScopedEnvironment winePrefix{"WINEPREFIX", WINE_PREFIX};
    TempFolder temp;
    std::optional<ScopedEnvironment> phoneFolder;
    PhoneLink link;
};

TEST_P(LinkLibraryTest, AFreshFolderGetsTheDemoPhoneAndAllSixCallsWork) {
    const fs::path folder = temp.path() / "phone-nvm";
    bindWithPhoneAt(folder);

    EXPECT_LT(link.InitGBPMode(2), 0);
    EXPECT_LT(link.GetNVMFileSize(18, 9), 0) << "not in GBP mode";
    ASSERT_EQ(link.InitGBPMode(1), 0);

    // The demo: a UFIF 2.0 program in 18-9, nothing in 18-21.
    EXPECT_EQ(link.GetNVMFileSize(18, 9), 9216);
    std::array<std::uint8_t, 130> header{};
    EXPECT_EQ(link.ReadNVMFile(18, 9, header.data(), 128), 128);
    EXPECT_EQ(header[3], 0x20);
    EXPECT_EQ(header[2], 0x00);
    EXPECT_EQ(header[128], 0) << "nothing past the buffer";
    EXPECT_EQ(link.GetNVMFileSize(18, 21), -153);
    EXPECT_EQ(link.ReadNVMFile(18, 21, header.data(), 128), -153);

    // Write, read back, erase.
    std::vector<std::uint8_t> program(3000);
    for (std::size_t i = 0; i < program.size(); ++i)
        program[i] = static_cast<std::uint8_t>(i * 7 + 3);
    EXPECT_EQ(link.WriteNVMFile(18, 21, program.data(), 3000), 3000);
    EXPECT_EQ(link.GetNVMFileSize(18, 21), 3000);
    std::vector<std::uint8_t> back(4000, 0);
    EXPECT_EQ(link.ReadNVMFile(18, 21, back.data(), 4000), 3000);
    EXPECT_TRUE(std::equal(program.begin(), program.end(), back.begin()));
    EXPECT_EQ(link.ClearNVMFile(18, 21), 0);
    EXPECT_EQ(link.GetNVMFileSize(18, 21), -153);

    EXPECT_EQ(link.EndGBPMode(), 0);
    EXPECT_LT(link.ReadNVMFile(18, 9, header.data(), 128), 0) << "GBP mode ended";
    // The hidden erase tool clears without entering GBP mode.
    EXPECT_EQ(link.ClearNVMFile(2, 12), 0);
    EXPECT_FALSE(fs::exists(folder / "02-12.bin"));
}

TEST_P(LinkLibraryTest, AnEmptyFolderStaysEmptyAndHonoursItsConfig) {
    fs::create_directory(temp.path() / "memory");
    bindWithPhoneAt(temp.path() / "memory");
    writeFileText(temp.path() / "memory" / PhoneConfigFileName,
                  "capacity=100\nfail.size.18-11=-7\nfail.read.18-12=-9\n");
    ASSERT_EQ(link.InitGBPMode(1), 0);
    EXPECT_EQ(link.GetNVMFileSize(18, 9), -153);
    EXPECT_EQ(link.GetNVMFileSize(18, 11), -7);

    const std::vector<std::uint8_t> data(101, 1);
    EXPECT_LT(link.WriteNVMFile(18, 9, data.data(), 101), 0);
    EXPECT_EQ(link.GetNVMFileSize(18, 9), -153) << "a write that does not fit does not take";
    EXPECT_EQ(link.WriteNVMFile(18, 9, data.data(), 100), 100);
    EXPECT_EQ(link.WriteNVMFile(18, 10, data.data(), 0), 0);
    EXPECT_EQ(link.GetNVMFileSize(18, 10), 0);
    EXPECT_EQ(link.WriteNVMFile(18, 12, data.data(), 0), 0);
    std::array<std::uint8_t, 16> buffer{};
    EXPECT_EQ(link.ReadNVMFile(18, 12, buffer.data(), 16), -9);
    EXPECT_LT(link.WriteNVMFile(18, 9, data.data(), -1), 0);
    link.EndGBPMode();

    writeFileText(temp.path() / "memory" / PhoneConfigFileName, "fail.init=-1\n");
    EXPECT_NE(link.InitGBPMode(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Bindings, LinkLibraryTest, ::testing::ValuesIn(linkBindings()),
                         [](const auto& info) { return info.param.name; });

} // namespace
