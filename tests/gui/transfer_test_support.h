#pragma once

// Shared by the transfer command tests: what Convert makes of the shared program images, and a
// fixture that runs the context menu's commands the way the menu offers them.

#include "manager_fixture.h"
#include "phone_call_sequences.h"
#include "program_images.h"
#include "sections/gui/watched_sections.h"

#include "platform/little_endian.h"
#include "sections/section_table.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"
#include "transfer/gui/picture_viewer.h"

#include <QAction>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace transfer_test {

using namespace test_programs;
using Messages = std::vector<ShownMessage>;
using Texts = std::vector<std::string>;

const ShownMessage Success{"Section uploaded sucsessfully!", "OK!"};
const ShownMessage CantInit{"Can't Init GPB Mode", "ERROR"};

// The address word at offset 20 and the model word at 24 after conversion for a target base.
constexpr std::uint32_t OldBase = 0x36A658;
inline std::uint32_t movedAddress(std::uint32_t address, std::uint32_t base) {
    return address - OldBase + base;
}

// What Convert makes of a UFIF 2.0 image whose UFIF header starts at the given offset, for the
// first firmware of the list ("0x370000 - J7/70 3.10/4"): version 2.1, the address word moved.
inline Bytes convertedForJ7(Bytes image, std::size_t header = 0) {
    image[header + 2] = 1;
    putWord(image, header + 20, movedAddress(0x36AC74, 0x370000));
    return image;
}

// Convert's closing box when the rewritten section does not hold what was sent.
const ShownMessage RewriteFailed{
    "Section uploaded with error or out of memory!\nTry to upload again or free some NVM memory."
    "\nConverted program stored at temp.prg file!!!",
    "ERROR"};

// Runs the transfer commands as the context menu starts them, with the current folder set to
// the test's temporary folder (the scratch files land there) and a viewer that only records.
class TransferFixture : public ManagerFixture {
protected:
    void SetUp() override {
        ManagerFixture::SetUp();
        folder_.emplace(temp.path());
        setPictureViewer([this](const std::string& name) {
            viewed.push_back({name, readBytes(temp.path() / name)});
        });
    }

    void TearDown() override {
        setPictureViewer({});
        folder_.reset();
        ManagerFixture::TearDown();
    }

    // What a probe with the additional info ticked would have recorded for a program.
    void showProgramInRow(int row, std::uint32_t formatWord, std::int32_t size) {
        SectionTable[static_cast<std::size_t>(row)] = {SectionKind::Program, "Clock", formatWord,
                                                       size};
    }

    struct Viewed {
        std::string name;
        Bytes contentThen; // the file as the viewer found it
    };
    std::vector<Viewed> viewed;

private:
    std::optional<ScopedCurrentFolder> folder_;
};

} // namespace transfer_test
