/*
 * Checks that resetSectionTable returns every entry, including two filled here, to Empty kind, an
 * empty caption, and a zero format word and size.
 */
#include "sections/gui/watched_sections.h"

#include <gtest/gtest.h>

namespace {

TEST(SectionTableReset, EveryEntryBackToItsInitialState) {
    SectionTable[0] = {SectionKind::Program, "x", 7, 9};
    SectionTable[99] = {SectionKind::Gif, "< GIF-File >", 1, 2};
    resetSectionTable();
    for (const auto& entry : SectionTable) {
        EXPECT_EQ(entry.kind, SectionKind::Empty);
        EXPECT_EQ(entry.caption, "");
        EXPECT_EQ(entry.formatWord, 0u);
        EXPECT_EQ(entry.size, 0);
    }
}

} // namespace
