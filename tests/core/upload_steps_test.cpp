/*
 * Tests the step that uploads a program file or image to a phone section. Each test drives
 * uploadFile or uploadImage through a FakePhoneSession, then compares three things with sequences
 * built by the helpers above the fixture: the calls the fake phone recorded, the bytes it was
 * written, and the texts the user saw. The fixture supplies the conversion prompt and the firmware
 * target as callbacks that count how often they are asked. This lets tests check that a UFIF 2.0
 * program is asked about once and that the target is read only when converting. Table-driven tests
 * share one fixture, so each case resets the fake phone, the seen texts and the counters first.
 */
#include "fake_phone_session.h"
#include "phone_call_sequences.h"
#include "program_images.h"
#include "temp_folder.h"

#include "platform/zav_error.h"
#include "transfer/program_upload.h"
#include "transfer/ufif_conversion.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace test_programs;
using Texts = std::vector<std::string>;

// parseFirmwareTarget reads the token before the first blank as an integer; the parse-error test
// feeds broken forms of this string.
constexpr const char* Z7Target = "0x37BDD8 - Z7 4.5.6/4";
const std::string CantInitBox = "ERROR: Can't Init GPB Mode";
// Box texts are compared verbatim with what the session shows, spelling included, so they must
// match the library's strings character for character.
const std::string TooBigBox = "ERROR: Can't uplod - file too big!";
const std::string UploadErrorBox = "ERROR: Section uploaded with error or out of memory!\nTry to "
                                   "upload again or free some NVM memory";

// Bytes that hold no header the program knows: no prompt is offered for them.
Bytes plainData(std::size_t length) {
    // Equal lengths give equal bytes, so a test can rebuild the expected write by calling this
    // again with the same length.
    return numberedBytes(length);
}

// An image as the conversion for the target makes it, from the image and its UFIF header.
Bytes converted(Bytes image, std::size_t header, const std::string& target) {
    // The conversion runs in place on the by-value copy, so the caller's image stays as it was.
    // header is where the UFIF header sits: 0 for a raw program, ElfSegment for an ELF one.
    convertToUfif21(image.data(), image.size(), header, parseFirmwareTarget(target));
    return image;
}

std::string section(SectionAddress at) {
    // The comma form matches the argument text the fake phone records, e.g. {18, 9} gives "18,9";
    // the status text uses a dash instead.
    return std::to_string(at.group) + "," + std::to_string(at.slot);
}

// The write in one period of GBP mode, then the probe of the section in the next.
Texts probedUpload(SectionAddress at, std::size_t length) {
    // GBP mode is entered twice, once for the write and again for the probe. For {2, 10} and 2048
    // bytes that is WriteNVMFile(2,10,2048), then GetNVMFileSize(2,10) and ReadNVMFile(2,10,128).
    return joined({inGbpMode({"WriteNVMFile(" + section(at) + "," + std::to_string(length) + ")"}),
                   inGbpMode({"GetNVMFileSize(" + section(at) + ")",
                              "ReadNVMFile(" + section(at) + ",128)"})});
}

// What the user is told from the probe on, when the phone holds what was sent. The command is
// over once the phone has answered; the closing box comes after.
Texts probedAndUploaded(SectionAddress at) {
    // For {18, 9} the status reads "Refreshing section 18-9...".
    return {"status: Refreshing section " + std::to_string(at.group) + "-" +
                std::to_string(at.slot) + "...",
            "over", "over", "OK!: Section uploaded sucsessfully!", "status: Uploaded!"};
}

Texts joinedTexts(Texts first, const Texts& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// Uploads files through the step as the manager's Upload and zav3ctl's write do, answering the
// conversion prompt as told and counting what the step asks.
class UploadSteps : public ::testing::Test {
protected:
    UploadOutcome upload(SectionAddress at, const Bytes& content) {
        const std::string path = temp.file("program.bin");
        writeBytes(path, content);
        // Each call rewrites the same temporary path, so a case never sees an earlier case's file.
        // Only the outcome is kept; the returned write is checked in its own test.
        return uploadFile(s.session, at, path, choices(), {true, entry}).outcome;
    }

    UploadChoices choices() {
        UploadChoices given;
        // The answer is read when the prompt fires, so a test sets answer before calling upload.
        given.askConversion = [this] {
            ++prompts;
            return answer;
        };
        given.firmwareTarget = [this] {
            ++targetsRead;
            return target;
        };
        return given;
    }

    FakePhoneSession s;
    TempFolder temp;
    SectionEntry entry;
    // With AsIs as the default, tests that never set an answer send their files unchanged.
    ConversionAnswer answer = ConversionAnswer::AsIs;
    std::string target = Z7Target;
    int prompts = 0;
    int targetsRead = 0;
};

TEST_F(UploadSteps, TheWholeFileLengthIsHeldToTheSlotsLimit) {
    struct Case {
        SectionAddress at;
        std::size_t length;
        bool sent;
    };
    // Each limit is tried at its exact length and one byte over: 2048 passes and 2049 fails in
    // group 2; 65536 passes and 65537 fails in group 18.
    const Case cases[] = {
        {{2, 10}, 2048, true},  {{2, 10}, 2049, false},  {{18, 9}, 2049, true},
        {{18, 9}, 65536, true}, {{18, 9}, 65537, false}, {{2, 14}, 70000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(section(c.at) + ", " + std::to_string(c.length) + " bytes");
        // The fixture lives across the loop, so without these resets calls and texts would pile up
        // from earlier cases.
        s.phone.reset();
        s.user.seen.clear();

        const UploadOutcome outcome = upload(c.at, plainData(c.length));

        const Texts opening{"running", "status: Uploading data..."};
        if (c.sent) {
            EXPECT_EQ(outcome, UploadOutcome::Uploaded);
            EXPECT_EQ(s.phone.calls, probedUpload(c.at, c.length));
            EXPECT_EQ(s.phone.writes, std::vector<Bytes>{plainData(c.length)});
            EXPECT_EQ(s.user.seen, joinedTexts(opening, probedAndUploaded(c.at)));
        } else {
            EXPECT_EQ(outcome, UploadOutcome::TooBig);
            // The size check comes before GBP mode is entered, so a refused file leaves the phone
            // with no call at all.
            EXPECT_TRUE(s.phone.calls.empty()) << "a long file is never sent cut short";
            EXPECT_EQ(s.user.seen, joinedTexts(opening, {TooBigBox}));
        }
        // Every phone call must fall inside a GBP period, in both the sent and the refused cases.
        EXPECT_EQ(s.phone.callsOutsideGbpMode, 0);
    }
    EXPECT_EQ(uploadLimitFor(2), 2048u);
    EXPECT_EQ(uploadLimitFor(18), 65536u);
}

TEST_F(UploadSteps, AnImageIsHeldToItsFilesLengthNotToTheBytesAtHand) {
    // Only 100 bytes are at hand, but the limit is checked against fileLength. So 2049 is refused
    // in group 2, while 2048 lets the 100 bytes go out.
    FilePrefix stdinLike{plainData(100), 2049};
    EXPECT_EQ(uploadImage(s.session, {2, 10}, stdinLike, choices(), {true, entry}).outcome,
              UploadOutcome::TooBig);
    EXPECT_TRUE(s.phone.calls.empty());
    EXPECT_EQ(s.user.seen, Texts{TooBigBox});

    stdinLike.fileLength = 2048;
    s.user.seen.clear();
    EXPECT_EQ(uploadImage(s.session, {2, 10}, stdinLike, choices(), {true, entry}).outcome,
              UploadOutcome::Uploaded);
    EXPECT_EQ(s.phone.calls, probedUpload({2, 10}, 100));
    // uploadImage shows no "running" or "Uploading data..." lines; only the file path through
    // uploadFile adds them.
    EXPECT_EQ(s.user.seen, probedAndUploaded({2, 10}));
}

TEST_F(UploadSteps, AUfif20ProgramIsOfferedConversionBeforeAnythingIsSent) {
    const Bytes program = ufifProgram(Ufif20Word, 300);
    // The raw program has its header at offset 0. The conversion must change the bytes and leave
    // Ufif21Word as the first word, or the cases below would prove nothing.
    const Bytes forZ7 = converted(program, 0, Z7Target);
    ASSERT_NE(forZ7, program);
    ASSERT_EQ(readWordLe(forZ7.data(), 0), Ufif21Word);
    struct Case {
        ConversionAnswer answer;
        UploadOutcome outcome;
        std::vector<Bytes> writes;
        int targetsRead;
        Texts seen;
    };
    const Texts opening{"running", "status: Uploading data..."};
    const Case cases[] = {
        {ConversionAnswer::Convert,
         UploadOutcome::Uploaded,
         {forZ7},
         1,
         joinedTexts(joinedTexts(opening, {"status: Converting data...", "status: Convert done!"}),
                     probedAndUploaded({18, 9}))},
        {ConversionAnswer::AsIs,
         UploadOutcome::Uploaded,
         {program},
         0,
         joinedTexts(opening, probedAndUploaded({18, 9}))},
        // Cancelled before the phone is asked anything; ending the command is the caller's.
        {ConversionAnswer::Cancel, UploadOutcome::NotSent, {}, 0, opening},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        s.phone.reset();
        s.user.seen.clear();
        prompts = 0;
        targetsRead = 0;
        answer = c.answer;

        EXPECT_EQ(upload({18, 9}, program), c.outcome);

        // The prompt fires once in every case, Cancel included, but the target is read only when
        // converting.
        EXPECT_EQ(prompts, 1);
        EXPECT_EQ(targetsRead, c.targetsRead);
        EXPECT_EQ(s.phone.writes, c.writes);
        EXPECT_EQ(s.user.seen, c.seen);
        // Conversion works on the bytes in memory and never touches the file on disk.
        EXPECT_EQ(readBytes(temp.file("program.bin")), program) << "the file itself never changes";
    }
}

TEST_F(UploadSteps, OnlyAUfif20ProgramBringsThePromptAndIsConvertedWhereItsHeaderIs) {
    struct Case {
        const char* what;
        Bytes file;
        bool prompt;
        std::size_t header;
    };
    // The ELF case is converted at ElfSegment rather than 0. The three-byte file cannot hold a
    // header word, so it brings no prompt and is sent as it is.
    const Case cases[] = {
        {"raw UFIF 2.0", ufifProgram(Ufif20Word, 300), true, 0},
        {"ELF with UFIF 2.0 in its first segment", elfProgram(Ufif20Word), true, ElfSegment},
        {"raw UFIF 2.1", ufifProgram(Ufif21Word, 300), false, 0},
        {"ELF with UFIF 2.1", elfProgram(Ufif21Word), false, 0},
        {"plain data", plainData(300), false, 0},
        {"a file shorter than a word", Bytes{0x00, 0x00, 0x20}, false, 0},
    };
    answer = ConversionAnswer::Convert;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.phone.reset();
        prompts = 0;

        EXPECT_EQ(upload({18, 9}, c.file), UploadOutcome::Uploaded);

        EXPECT_EQ(prompts, c.prompt ? 1 : 0);
        const Bytes sent = c.prompt ? converted(c.file, c.header, Z7Target) : c.file;
        EXPECT_EQ(s.phone.writes, std::vector<Bytes>{sent});
    }
}

TEST_F(UploadSteps, ATooBigUfif20ProgramIsStillOfferedConversionThenRefused) {
    answer = ConversionAnswer::Convert;
    // Conversion runs before the size check. The user sees the conversion texts and then the
    // too-big box, and the phone is never called.
    EXPECT_EQ(upload({2, 10}, ufifProgram(Ufif20Word, 2049)), UploadOutcome::TooBig);
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(s.phone.calls.empty());
    EXPECT_EQ(s.user.seen,
              (Texts{"running", "status: Uploading data...", "status: Converting data...",
                     "status: Convert done!", TooBigBox}));
}

TEST_F(UploadSteps, WhatCannotBeReadOrParsedRaisesItsTextBeforeAnythingIsSent) {
    const std::string missing = temp.file("missing.bin");
    struct Case {
        const char* what;
        std::string target;
        bool fileThere;
        std::string error;
        Texts seen;
    };
    // A missing file fails before any conversion text. A bad target fails after "Converting
    // data...", because the target is read during conversion. "Z7" has no blank, so the address
    // token is empty and the message quotes ''.
    const Case cases[] = {
        {"no such file",
         Z7Target,
         false,
         "Cannot open file " + missing,
         {"running", "status: Uploading data..."}},
        {"a target whose address is no number",
         "0x37BDDZ - Z7 4.5.6/4",
         true,
         "'0x37BDDZ' is not a valid integer value",
         {"running", "status: Uploading data...", "status: Converting data..."}},
        {"a target without a blank",
         "Z7",
         true,
         "'' is not a valid integer value",
         {"running", "status: Uploading data...", "status: Converting data..."}},
    };
    answer = ConversionAnswer::Convert;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.user.seen.clear();
        target = c.target;
        // The missing path is never created, so opening it is what fails.
        const std::string path = c.fileThere ? temp.file("program.bin") : missing;
        if (c.fileThere)
            writeBytes(path, ufifProgram(Ufif20Word, 300));
        try {
            uploadFile(s.session, {18, 9}, path, choices(), {true, entry});
            ADD_FAILURE() << "no error raised";
        } catch (const ZavError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        EXPECT_TRUE(s.phone.calls.empty());
        EXPECT_EQ(s.user.seen, c.seen);
    }
}

TEST_F(UploadSteps, ThePhonesSizeAfterwardsDecidesTheClosingBox) {
    // With writesTake off, the calls stop after GetNVMFileSize: no ReadNVMFile follows, and the
    // error box and status replace the success texts.
    s.phone.writesTake = false;
    EXPECT_EQ(upload({18, 9}, plainData(300)), UploadOutcome::UploadError);
    EXPECT_EQ(s.phone.calls,
              joined({inGbpMode({"WriteNVMFile(18,9,300)"}), inGbpMode({"GetNVMFileSize(18,9)"})}));
    EXPECT_EQ(s.user.seen,
              (Texts{"running", "status: Uploading data...", "status: Refreshing section 18-9...",
                     "over", "over", UploadErrorBox, "status: Upload error!"}));
}

TEST_F(UploadSteps, ItReturnsTheWriteItSentWithThePhonesAnswer) {
    // What the caller checks the phone's copy against: the bytes that went out (converted, when
    // they were) and the library's own answer, even when the probe after it could not run.
    const Bytes program = ufifProgram(Ufif20Word, 300);
    struct Case {
        const char* what;
        ConversionAnswer answer;
        std::map<std::string, int> overrides;
        std::deque<int> initResults;
        std::optional<SentWrite> sent;
    };
    // overrides set the fake's return for one call's text; here -6 for the write comes back
    // unchanged as the answer. initResults are the fake's successive InitGBPMode results. With {0,
    // 1} the write goes out but the probe cannot start, and the write is still returned. With {1}
    // nothing is sent, so no write is returned.
    const Case cases[] = {
        {"converted",
         ConversionAnswer::Convert,
         {},
         {},
         SentWrite{converted(program, 0, Z7Target), 300}},
        {"as it is, refused",
         ConversionAnswer::AsIs,
         {{"WriteNVMFile(18,9,300)", -6}},
         {},
         SentWrite{program, -6}},
        {"no GBP mode for the probe", ConversionAnswer::AsIs, {}, {0, 1}, SentWrite{program, 300}},
        {"no GBP mode for the write", ConversionAnswer::AsIs, {}, {1}, std::nullopt},
        {"cancelled", ConversionAnswer::Cancel, {}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.phone.reset();
        s.phone.overrides = c.overrides;
        s.phone.initResults = c.initResults;
        answer = c.answer;
        const std::string path = temp.file("program.bin");
        writeBytes(path, program);
        const UploadResult result = uploadFile(s.session, {18, 9}, path, choices(), {true, entry});
        // ASSERT ends the case before an empty optional could be dereferenced.
        ASSERT_EQ(result.sent.has_value(), c.sent.has_value());
        if (c.sent) {
            EXPECT_EQ(result.sent->bytes, c.sent->bytes);
            EXPECT_EQ(result.sent->answer, c.sent->answer);
        }
    }
}

TEST_F(UploadSteps, RefusedGbpModeSendsNothing) {
    s.phone.initResults = {1};
    // The chosen port shows up in the recorded init call, which here is the only call made.
    s.user.chosenPort = 2;
    EXPECT_EQ(upload({18, 9}, plainData(300)), UploadOutcome::NotSent);
    EXPECT_EQ(s.phone.calls, Texts{"InitGBPMode(2)"});
    EXPECT_EQ(s.user.seen, (Texts{"running", "status: Uploading data...", CantInitBox, "over"}));
}

} // namespace
