// A backup checked without the phone, by zav3ctl verify and by sha256sum, and a restore that
// only says what it would change.

#include "zav3ctl_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

using Zav3ctlBackupCheck = Zav3ctl;

TEST_F(Zav3ctlBackupCheck, VerifyAndSha256sumCheckABackupWithoutThePhone) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    const std::string check = "cd '" + backup.string() + "' && sha256sum --quiet -c SHA256SUMS";
    EXPECT_EQ(std::system(check.c_str()), 0) << "an independent tool agrees";

    const Outcome whole = run({"verify", backup.string()});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, backup.string() + ": 17 sections, every file as its manifest says\n");
    EXPECT_TRUE(whole.calls.empty()) << "no phone needed";

    std::vector<std::uint8_t> damaged = readBytes(backup / "18-10.bin");
    damaged[0] ^= 1;
    writeBytes(backup / "18-10.bin", damaged);
    fs::remove(backup / "02-17.bin");
    const Outcome broken = run({"verify", backup.string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(has(broken.err, "18-10.bin does not match the manifest")) << broken.err;
    EXPECT_TRUE(has(broken.err, "02-17.bin is missing")) << broken.err;
    EXPECT_TRUE(has(broken.err, "18-10.bin does not match SHA256SUMS")) << broken.err;
    EXPECT_NE(std::system(check.c_str()), 0);
}

TEST_F(Zav3ctlBackupCheck, ADryRunComparesAndChangesNothing) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string(), "--big", "9-11", "--small", "10-10"}).status, 0);
    std::vector<std::uint8_t> other = section("18-10.bin");
    other.back() ^= 1;
    writeBytes(memory / "18-10.bin", other);
    fs::remove(memory / "18-11.bin");
    const auto before = filesIn(memory);

    const Outcome dry = run({"restore", backup.string(), "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "18-9\tsame\n18-10\tdiffers\n18-11\tmissing\n2-10\tsame\n2-16\tsame\n"
                       "2-17\tsame\n2-18\tsame\n");
    EXPECT_EQ(filesIn(memory), before);
    for (const std::string& call : dry.calls) {
        EXPECT_EQ(call.find("Write"), std::string::npos) << call;
        EXPECT_EQ(call.find("Clear"), std::string::npos) << call;
    }
}

} // namespace
