/*
 * Tests how PhoneLink binds the GBP entry points, either from a GbpEntryPoints table filled in by
 * hand or from a library found in a list of folders. InitGBPMode, EndGBPMode and ReadNVMFile are
 * required, and a bind missing any of them fails and leaves the link unbound. WriteNVMFile,
 * ClearNVMFile and GetNVMFileSize may be absent, and calls to them then return -1, as a failed
 * call would. A search of folders stops at the first library file it finds, and attempts() records
 * each place tried with its failure.
 */
#include "link/phone_link.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

extern "C" {
// The stubs echo their arguments so a test can see what crossed the binding: init succeeds only
// for port 1, and read and size both return group*1000+slot.
int stubInit(int port) { return port == 1 ? 0 : -1; }
int stubEnd() { return 0; }
int stubRead(unsigned char group, unsigned char slot, void*, int) { return group * 1000 + slot; }
int stubSize(unsigned char group, unsigned char slot) { return group * 1000 + slot; }
}

TEST(PhoneLinkBinding, ThreeRequiredEntryPointsAreEnough) {
    PhoneLink link;
    GbpEntryPoints entry;
    entry.InitGBPMode = stubInit;
    entry.EndGBPMode = stubEnd;
    entry.ReadNVMFile = stubRead;
    ASSERT_TRUE(link.bindEntryPoints(entry));
    EXPECT_EQ(link.InitGBPMode(1), 0);
    // The optional ones the library lacks answer as a failed call would.
    EXPECT_EQ(link.WriteNVMFile(18, 9, nullptr, 0), -1);
    EXPECT_EQ(link.ClearNVMFile(18, 9), -1);
    EXPECT_EQ(link.GetNVMFileSize(18, 9), -1);
}

TEST(PhoneLinkBinding, EachRequiredEntryPointIsNeeded) {
    // The table's order is Init, End, Read, Write, Clear, Size; only the first three are varied,
    // so Write and Clear stay null.
    const GbpEntryPoints full{stubInit, stubEnd, stubRead, nullptr, nullptr, stubSize};
    // Each pass nulls exactly one required entry point, so a bind that succeeds with any single
    // one missing fails that pass.
    for (int missing = 0; missing < 3; ++missing) {
        GbpEntryPoints entry = full;
        if (missing == 0)
            entry.InitGBPMode = nullptr;
        if (missing == 1)
            entry.EndGBPMode = nullptr;
        if (missing == 2)
            entry.ReadNVMFile = nullptr;
        PhoneLink link;
        EXPECT_FALSE(link.bindEntryPoints(entry)) << "missing entry point " << missing;
        EXPECT_FALSE(link.isBound());
    }
}

TEST(PhoneLinkBinding, GroupAndSlotTravelAsBytes) {
    PhoneLink link;
    ASSERT_TRUE(link.bindEntryPoints({stubInit, stubEnd, stubRead, nullptr, nullptr, stubSize}));
    // Group and slot reach the stub as unsigned char: 18 and 9 give 18*1000+9 = 18009, 256+17
    // wraps to 17 for 2017, and -1 becomes 255 for 2*1000+255 = 2255.
    EXPECT_EQ(link.GetNVMFileSize(18, 9), 18009);
    EXPECT_EQ(link.GetNVMFileSize(2, 256 + 17), 2017);
    EXPECT_EQ(link.GetNVMFileSize(2, -1), 2255);
}

TEST(PhoneLinkBinding, ALibraryWithTheRequiredEntryPointsOnlyBindsFromItsFolder) {
    PhoneLink link;
    // The library in MINIMAL_LINK_DIR exports only the required entry points, so the three
    // optional calls below answer -1.
    ASSERT_TRUE(link.bindLibrary({MINIMAL_LINK_DIR}));
    EXPECT_EQ(link.InitGBPMode(1), 0);
    unsigned char header[128];
    EXPECT_EQ(link.ReadNVMFile(18, 9, header, 128), 0);
    EXPECT_EQ(link.WriteNVMFile(18, 9, header, 128), -1);
    EXPECT_EQ(link.ClearNVMFile(18, 9), -1);
    EXPECT_EQ(link.GetNVMFileSize(18, 9), -1);
    EXPECT_EQ(link.EndGBPMode(), 0);
    link.release();
}

// The first library found is the one: one that cannot be used ends the search with its reason,
// and a library further on (the emulated phone, for an installed program) never stands in for it.
TEST(PhoneLinkBinding, ALibraryFoundButUnusableEndsTheSearch) {
    TempFolder temp;
    for (const char* name : {"gbp.dll", "libgbp.so"}) {
        SCOPED_TRACE(name);
        fs::remove_all(temp.path() / "first");
        fs::create_directory(temp.path() / "first");
        writeFileText(temp.path() / "first" / name, "not a library");
        PhoneLink link;
        EXPECT_FALSE(link.bindLibrary({temp.file("first"), MINIMAL_LINK_DIR}));
        ASSERT_FALSE(link.attempts().empty());
        // The last attempt is the unusable file itself, with a failure that is not empty, and no
        // attempt reaches the second folder.
        EXPECT_EQ(link.attempts().back().place, (temp.path() / "first" / name).string());
        EXPECT_NE(link.attempts().back().failure, "");
        for (const auto& attempt : link.attempts())
            EXPECT_EQ(attempt.place.find(MINIMAL_LINK_DIR), std::string::npos) << attempt.place;
    }
    PhoneLink link;
    // A folder holding no library does not end the search, so the minimal library is bound, at its
    // folder joined with libgbp.so.
    ASSERT_TRUE(link.bindLibrary({temp.file("nothing-here"), MINIMAL_LINK_DIR}));
    EXPECT_EQ(link.boundPlace(), std::string(MINIMAL_LINK_DIR) + "/libgbp.so");
    EXPECT_FALSE(link.boundToEmulatedPhone()) << "a library without the emulated phone's mark";
}

TEST(PhoneLinkBinding, NoLibraryNoBinding) {
    PhoneLink link;
    EXPECT_FALSE(link.bindLibrary({"/nonexistent-folder-for-zav3"}));
    EXPECT_FALSE(link.isBound());
    EXPECT_EQ(link.InitGBPMode(1), -1);
}

} // namespace
