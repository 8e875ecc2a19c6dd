// The GIF pictures our encoder writes, read by giflib, a decoder maintained by others: what a
// viewer on the user's machine will make of the emulated phone's picture and the sample file.

#include "demo_content.h"

#include "sample_images/gif_picture.h"
#include "temp_folder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The file as giflib sees it after reading every record up to the trailer.
struct GiflibReading {
    std::string error; // empty when giflib read the whole file
    int width = 0;
    int height = 0;
    std::vector<RgbColour> palette;
    int imageCount = 0;
    bool frameIsWholeScreen = false;
    bool interlaced = false;
    bool localPalette = false;
    std::vector<std::uint8_t> pixels;
};

struct MemoryInput {
    const ByteImage* file;
    std::size_t at = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* into, int wanted) {
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const std::size_t left = input->file->size() - input->at;
    const std::size_t count = std::min(left, static_cast<std::size_t>(std::max(wanted, 0)));
    std::memcpy(into, input->file->data() + input->at, count);
    input->at += count;
    return static_cast<int>(count);
}

void takeScreen(const GifFileType& gif, GiflibReading& reading) {
    reading.width = gif.SWidth;
    reading.height = gif.SHeight;
    reading.imageCount = gif.ImageCount;
    if (gif.SColorMap)
        for (int i = 0; i < gif.SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif.SColorMap->Colors[i];
            reading.palette.push_back({c.Red, c.Green, c.Blue});
        }
    if (gif.ImageCount < 1)
        return;
    const SavedImage& image = gif.SavedImages[0];
    const GifImageDesc& desc = image.ImageDesc;
    reading.frameIsWholeScreen =
        desc.Left == 0 && desc.Top == 0 && desc.Width == gif.SWidth && desc.Height == gif.SHeight;
    reading.interlaced = desc.Interlace;
    reading.localPalette = desc.ColorMap != nullptr;
    const std::size_t count = static_cast<std::size_t>(desc.Width) * desc.Height;
    reading.pixels.assign(image.RasterBits, image.RasterBits + count);
}

GiflibReading readWithGiflib(const ByteImage& file) {
    GiflibReading reading;
    MemoryInput input{&file};
    int error = 0;
    GifFileType* gif = DGifOpen(&input, readFromMemory, &error);
    if (!gif) {
        reading.error = GifErrorString(error);
        return reading;
    }
    if (DGifSlurp(gif) == GIF_OK)
        takeScreen(*gif, reading);
    else
        reading.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return reading;
}

// giflib agrees with what the generator meant to draw: one frame over the whole screen, the
// picture's colours first in the global table (the rest padding), and every pixel.
void expectPicture(const ByteImage& file, const IndexedPicture& meant) {
    const GiflibReading read = readWithGiflib(file);
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.width, meant.width);
    EXPECT_EQ(read.height, meant.height);
    EXPECT_EQ(read.imageCount, 1);
    EXPECT_TRUE(read.frameIsWholeScreen);
    EXPECT_FALSE(read.interlaced);
    EXPECT_FALSE(read.localPalette);
    ASSERT_GE(read.palette.size(), meant.palette.size());
    EXPECT_TRUE(std::equal(meant.palette.begin(), meant.palette.end(), read.palette.begin()));
    EXPECT_TRUE(std::all_of(read.palette.begin() + static_cast<long>(meant.palette.size()),
                            read.palette.end(), [](RgbColour c) { return c == RgbColour{}; }))
        << "the table is padded with black";
    EXPECT_EQ(read.pixels, meant.pixels);
}

TEST(GifOracle, GiflibReadsTheEmulatedPhonesDemoPicture) {
    TempFolder folder;
    ASSERT_TRUE(writeDemoContent(folder.path()));
    const ByteImage section = readBytes(folder.path() / sectionFileName({18, 15}));
    expectPicture(section, smileyPicture());
}

TEST(GifOracle, GiflibReadsTheSampleFile) {
    expectPicture(readBytes(std::filesystem::path(SAMPLES_DIR) / "smile.gif"), smileyPicture());
}

// Pictures that take the encoder through its corners: the smallest code size, a palette that is
// not a power of two, long runs that grow the code width to 12 bits, and noise that fills the
// code table so that the stream must clear it.
IndexedPicture patternPicture(std::size_t colours, std::uint16_t width, std::uint16_t height,
                              unsigned runEvery) {
    IndexedPicture picture;
    picture.width = width;
    picture.height = height;
    for (std::size_t i = 0; i < colours; ++i)
        picture.palette.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 7),
                                   static_cast<std::uint8_t>(255 - i)});
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i) {
        state = state * 1664525u + 1013904223u;
        const bool repeat = i > 0 && (state >> 20) % runEvery != 0;
        picture.pixels.push_back(repeat ? picture.pixels.back()
                                        : static_cast<std::uint8_t>((state >> 8) % colours));
    }
    return picture;
}

TEST(GifOracle, GiflibReadsWhatTheEncoderWritesAtItsLimits) {
    struct Case {
        const char* what;
        IndexedPicture picture;
    };
    const Case cases[] = {
        {"one pixel", patternPicture(2, 1, 1, 1)},
        {"three colours, odd size", patternPicture(3, 17, 5, 2)},
        {"one column", patternPicture(4, 1, 300, 3)},
        {"long runs", patternPicture(2, 400, 300, 5000)},
        {"sixteen colours of noise", patternPicture(16, 200, 150, 1)},
        {"every colour, runs and noise", patternPicture(256, 300, 200, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectPicture(encodeGif(c.picture), c.picture);
    }
}

TEST(GifOracle, GiflibRefusesACutFile) {
    ByteImage file = buildSmileyGif();
    file.resize(file.size() / 2);
    EXPECT_NE(readWithGiflib(file).error, "") << "so a good reading above means something";
}

} // namespace
