/*
 * Checks the section grid's painting pixel by pixel. Most tests fill SectionTable rows, have the
 * form's DrawGrid1DrawCell handler paint one cell onto a fresh image, and compare the result with
 * an image painted from the expected texts, or sample single pixels of the frame and bar. Expected
 * texts use the same font and pen the grid sets, so matching output leaves no differing pixels.
 * One test paints the real grid widget and its header through the handler, and the font tests
 * check the faces that formFont and gridFont resolve to.
 */
#include "manager_fixture.h"
#include "sections/gui/watched_sections.h"

#include "platform/gui/form_fonts.h"
#include "sections/section_table.h"
#include "shell/gui/main_form.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Distinct from White, so pixels the handler leaves untouched can be told apart from the empty
// bar's white inside.
const QColor Background(200, 200, 200);
const QColor Ink(0, 100, 0); // the grid sets the pen; the handler must keep it
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

// A middle-column cell: left 10, top 5, right 160, bottom 35 (exclusive). Its bar frame is
// (13, 23, 107, 32), the frame's inside (14, 24, 106, 31), 92 pixels wide.
const QRect ContentCell(10, 5, 150, 30);
// Corners are inclusive, so right() is 106, the frame's right column, while the inside ends before
// it.
const QRect FrameEdges(QPoint(13, 23), QPoint(106, 31));
constexpr int InsideLeft = 14;
constexpr int InsideRight = 106; // exclusive
// Row 27 lies in the middle of the bar rows 24 to 30.
constexpr int BarY = 27;
// Same top-left as ContentCell, so only the widths differ between the columns.
const QRect PlaceCell(10, 5, 75, 30);
const QRect FormatCell(10, 5, 64, 30);
const QSize ImageSize(200, 45);

QImage blankImage() {
    QImage image(ImageSize, QImage::Format_RGB32);
    image.fill(Background);
    return image;
}

// The handler is called with a painter already set up the way the grid sets it up.
void prepareCanvas(QPainter& canvas) {
    canvas.setFont(gridFont());
    canvas.setPen(Ink);
}

struct TextAt {
    int x;
    int y; // top of the text
    QString text;
};

// The texts drawn as the grid must draw them: top-left corner at (x, y).
QImage expectedTexts(const std::vector<TextAt>& texts) {
    QImage image = blankImage();
    QPainter canvas(&image);
    prepareCanvas(canvas);
    const QFontMetrics metrics(gridFont());
    for (const TextAt& t : texts)
        canvas.drawText(t.x, t.y + metrics.ascent(), t.text);
    return image;
}

int textWidth(const QString& text) {
    return QFontMetrics(gridFont()).horizontalAdvance(text);
}
int textHeight() {
    return QFontMetrics(gridFont()).height();
}

// Where a centred text's top-left corner lies.
TextAt centred(const QRect& cell, const QString& text) {
    // Integer halves truncate: for PlaceCell (x 10, width 75) the centre is 10 + 37 = 47, minus
    // half the text's width.
    return {cell.x() + cell.width() / 2 - textWidth(text) / 2,
            cell.y() + cell.height() / 2 - textHeight() / 2, text};
}

// Walks a's dimensions, so b must be at least as large; the default empty skip rectangle contains
// no point and skips nothing.
int differingPixels(const QImage& a, const QImage& b, const QRect& skip = {}) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (!skip.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                ++count;
    return count;
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

class GridRendering : public ManagerFixture {
protected:
    // Calls the cell handler directly with a default CellState, bypassing the grid widget.
    QImage render(int col, int row, const QRect& cell) {
        QImage image = blankImage();
        QPainter canvas(&image);
        prepareCanvas(canvas);
        form().DrawGrid1DrawCell(canvas, col, row, cell, CellState{});
        return image;
    }
};

TEST_F(GridRendering, SizeBarColourAndLength) {
    struct Case {
        const char* name;
        int row; // 1 to 21 big slots, 22 to 26 small ones
        std::int32_t size;
        QColor bar;
        int barRight; // exclusive; InsideLeft for no bar
        int lastSeen; // the bar's last column not covered by the size number drawn over it
    };
    const Case cases[] = {
        {"empty big slot", 1, 0, White, InsideLeft, InsideLeft},
        {"empty small slot", 22, 0, White, InsideLeft, InsideLeft},
        {"big slot filled to its limit", 1, 21504, Blue, InsideRight, 105},
        {"big slot one byte over: red against 64 KiB", 21, 21505, Red, 44, 43},
        {"half a small slot", 22, 1024, Blue, 60, 59},
        {"small slot over its 2048 bytes runs past the frame", 26, 3000, Blue, 148, 147},
        {"huge small slot stops at the cell's edge", 26, 30000, Red, 160, 159},
        {"largest size a section can report", 26, INT_MAX, Red, 160, 108},
        {"huge big slot", 1, 1 << 30, Red, 160, 108},
    };
    // Each case overwrites the same row pattern in the shared SectionTable before rendering.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the size matters here, and the kind is Program for every case.
        SectionTable[static_cast<std::size_t>(c.row)] = {SectionKind::Program, "", 0, c.size};
        const QImage image = render(1, c.row, ContentCell);

        // The black frame, whatever the size (its right side is covered by a longer bar).
        for (const QPoint p :
             {FrameEdges.topLeft(), FrameEdges.bottomLeft(), QPoint(60, FrameEdges.top()),
              QPoint(60, FrameEdges.bottom()), QPoint(FrameEdges.left(), BarY)})
            EXPECT_EQ(at(image, p.x(), p.y()), Black) << p.x() << "," << p.y();
        // A bar ending at or before InsideRight leaves the frame's right edge black.
        if (c.barRight <= InsideRight) {
            EXPECT_EQ(at(image, FrameEdges.right(), BarY), Black);
            EXPECT_EQ(at(image, FrameEdges.right(), FrameEdges.top()), Black);
        }
        // The bar fills the frame's inside from the left, rows 24 to 30.
        if (c.barRight > InsideLeft) {
            for (const int y : {24, BarY, 30}) {
                EXPECT_EQ(at(image, InsideLeft, y), c.bar);
                EXPECT_EQ(at(image, c.lastSeen, y), c.bar) << "last bar column, row " << y;
            }
        }
        // ContentCell.right() is 159, so a bar clipped at 160 has no column after it inside the
        // cell to check.
        if (c.barRight < InsideRight) {
            EXPECT_EQ(at(image, c.barRight, BarY), White) << "first column after the bar";
        } else if (c.barRight > InsideRight && c.barRight <= ContentCell.right()) {
            EXPECT_EQ(at(image, c.barRight, BarY), Background) << "first column after the bar";
        }
        // Nothing is drawn outside the cell.
        QImage outside = image;
        // Painting the cell over with the background leaves only pixels outside the cell, which
        // must match a blank image.
        QPainter(&outside).fillRect(ContentCell, Background);
        EXPECT_EQ(differingPixels(outside, blankImage()), 0);
    }
}

TEST_F(GridRendering, AResetRowShowsNoCaptionSizeZeroAnEmptyBarAndNoFormat) {
    // The row is filled before the reset so the test shows that the reset clears it.
    SectionTable[4] = {SectionKind::Program, "Clock", 0x20000000, 4000};
    resetSectionTable();
    // Size "0" at x 160 - 50 = 110, y 5 + 22 - th/2; the caption is empty and the frame holds no
    // bar.
    QImage expected = expectedTexts({{160 - 50, 5 + 90 / 4 - textHeight() / 2, "0"}});
    {
        QPainter canvas(&expected);
        canvas.fillRect(FrameEdges, Black);
        canvas.fillRect(FrameEdges.adjusted(1, 1, -1, -1), White);
    }
    EXPECT_EQ(differingPixels(render(1, 4, ContentCell), expected), 0);
    // After the reset the format cell draws nothing at all.
    EXPECT_EQ(differingPixels(render(2, 4, FormatCell), blankImage()), 0);
}

TEST_F(GridRendering, CaptionAndSizeNumberAtTheirPlaces) {
    const std::string captions[] = {"", "< Empty >", "Hello UFIF 2.0",
                                    "\xD0\xA7\xD0\xB0\xD1\x81\xD1\x8B 2.1",
                                    "10 sec ringer: Morning bell"};
    const int th = textHeight();
    // Any caption, including an empty one, takes the same position.
    for (const std::string& caption : captions) {
        SCOPED_TRACE(caption);
        SectionTable[4] = {SectionKind::Other, caption, 0, 7252};
        const QImage image = render(1, 4, ContentCell);
        // Caption at (left + 3, top + H/4 - th/2), size at (right - 50, top + 3H/4 - th/2).
        const QImage expected =
            expectedTexts({{13, 5 + 30 / 4 - th / 2, QString::fromStdString(caption)},
                           {160 - 50, 5 + 90 / 4 - th / 2, "7252"}});
        QImage clipped = expected;
        {
            // Texts end at the cell's edge, like everything the cell draws.
            QPainter canvas(&clipped);
            // Fills from x 160, one past the cell's right column, to the image's edge.
            canvas.fillRect(QRect(ContentCell.right() + 1, 0, 100, ImageSize.height()), Background);
        }
        // The frame and bar area is skipped because the expected image holds only the texts.
        EXPECT_EQ(differingPixels(image, clipped, FrameEdges), 0);
    }
}

TEST_F(GridRendering, PlaceColumnShowsNumberWithinTheGroupAndAddress) {
    struct Case {
        int row;
        const char* number;
        const char* address;
    };
    const Case cases[] = {
        {1, "1.", "{18-9}"}, {21, "21.", "{18-29}"}, {22, "1.", "{2-10}"}, {26, "5.", "{2-14}"}};
    // Both texts share one line: 5 + 15 - th/2.
    const int y = PlaceCell.y() + PlaceCell.height() / 2 - textHeight() / 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QImage expected =
            expectedTexts({{PlaceCell.x() + 3, y, c.number}, {PlaceCell.x() + 25, y, c.address}});
        EXPECT_EQ(differingPixels(render(0, c.row, PlaceCell), expected), 0);
    }
}

TEST_F(GridRendering, FormatColumnOnlyForPrograms) {
    struct Case {
        SectionKind kind;
        std::uint32_t word;
        const char* text; // nullptr: the cell stays as its background
    };
    const Case cases[] = {
        {SectionKind::Program, 0x20000000, "UFIF 2"},
        {SectionKind::Program, 0x20000042, "UFIF 2"},
        {SectionKind::Program, 0x20010007, "UFIF 2.1"},
        {SectionKind::Program, 0x20031004, "3.10/4"},
        {SectionKind::Program, 0x20031004 + 1, "3.1.0/5"},
        {SectionKind::Program, 0x20036005, "3.6/5"},
        {SectionKind::Program, 0x20054206, "5.4.2/6"},
        {SectionKind::Program, 0x30C0DE01, "PRG 3"},
        {SectionKind::Program, 0x3500, "PRG 3.5"},
        {SectionKind::Program, 0x464C457F, "c.4.5/f"},
        {SectionKind::Program, 0, "0.0.0/0"},
        {SectionKind::Gif, 0x20000000, nullptr},
        {SectionKind::Other, 0x30C0DE01, nullptr},
        {SectionKind::Empty, 0x20000000, nullptr},
    };
    // The same row 7 is overwritten for each case; the caption and size stay fixed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no text");
        SectionTable[7] = {c.kind, "x", c.word, 100};
        const QImage expected =
            c.text ? expectedTexts({centred(FormatCell, c.text)}) : blankImage();
        EXPECT_EQ(differingPixels(render(2, 7, FormatCell), expected), 0);
    }
}

TEST_F(GridRendering, HeaderRowTextsCentred) {
    const char* texts[] = {"#", "Program & Size", "FW"};
    const QRect cells[] = {PlaceCell, ContentCell, FormatCell};
    // Row 0 is the header row, so the handler paints the header text for each column.
    for (int col = 0; col < 3; ++col) {
        SCOPED_TRACE(texts[col]);
        const QImage expected = expectedTexts({centred(cells[col], texts[col])});
        EXPECT_EQ(differingPixels(render(col, 0, cells[col]), expected), 0);
    }
}

// The texts of the slot and "FW" columns fit the designed column widths, so nothing is cut off.
TEST_F(GridRendering, PlaceAndFormatTextsFitTheirColumns) {
    // Every slot row 1 to 26 is checked, covering both groups' widest addresses.
    for (int row = 1; row <= 26; ++row) {
        const QImage image = render(0, row, PlaceCell);
        // Nothing reaches the cell's last column: the address ends inside its 75 pixels.
        for (int y = PlaceCell.top(); y <= PlaceCell.bottom(); ++y)
            EXPECT_EQ(at(image, PlaceCell.right(), y), Background) << "row " << row;
    }
    // Each text is held to 60 pixels, 2 pixels clear on each side of the 64-pixel column.
    const char* widest[] = {"UFIF 2.1", "5.4.2/6", "PRG 3.5", "c.4.5/f"};
    for (const char* text : widest)
        EXPECT_LE(textWidth(text), FormatCell.width() - 4) << text;
}

TEST_F(GridRendering, TheGridPaintsSlotRowsAndHeaderThroughTheHandler) {
    SectionTable[1] = {SectionKind::Program, "Torch", 0x20031004, 21504};
    SectionTable[2] = {SectionKind::Program, "Big", 0x20010000, 32768};
    DrawGrid& grid = *form().DrawGrid1;
    // Paints at once, so the grab below sees the handler's output rather than a stale viewport.
    grid.repaintNow();
    const QImage cells = grid.viewport()->grab().toImage();
    // The viewport geometry of column 1; grid rows map to model rows one lower because the header
    // is separate.
    const int left = grid.columnViewportPosition(1);
    const int right = left + grid.columnWidth(1);
    for (const auto& [row, colour, barEnd] :
         {std::tuple{1, Blue, right - 54},
          std::tuple{2, Red, left + 4 + (right - 58 - left) / 2}}) {
        const int top = grid.rowViewportPosition(row - 1);
        // Frame corner at left + 3 and top + 18, as (13, 23) is for a cell at (10, 5); top + 22 is
        // the bar row, as 27 is there.
        EXPECT_EQ(at(cells, left + 3, top + 15 + 3), Black) << "row " << row; // frame corner
        EXPECT_EQ(at(cells, left + 4, top + 22), colour) << "row " << row;
        EXPECT_EQ(at(cells, barEnd - 1, top + 22), colour) << "row " << row;
    }
    const QImage header = grid.horizontalHeader()->grab().toImage();
    // Samples a header pixel near the column's left edge as its background; pixels differing from
    // it count as ink.
    const QColor headerBackground = header.pixelColor(left + 2, 2);
    int inked = 0;
    for (int y = 0; y < header.height(); ++y)
        for (int x = left; x < right; ++x)
            inked += header.pixelColor(x, y) != headerBackground ? 1 : 0;
    // More than 50 inked pixels shows that text was drawn, without fixing its exact shape.
    EXPECT_GT(inked, 50) << "\"Program & Size\" is drawn in the header row";
}

} // namespace

namespace {

#if defined(_WIN32)
// The windows get a face that is installed, never one the system's font search picks in place
// of a missing one: the one they were designed with or one with its metrics.
TEST(FormFonts, InstalledFacesWithTheDesignedMetrics) {
    // QFontInfo gives the face actually resolved, not the family that was asked for.
    const auto faceOf = [](const QFont& font) { return QFontInfo(font).family().toStdString(); };
    const std::vector<std::string> dialogFaces{"MS Sans Serif", "Microsoft Sans Serif", "Arial",
                                               "Liberation Sans", "Arimo"};
    const std::vector<std::string> gridFaces{"Arial", "Liberation Sans", "Arimo"};
    const auto among = [](const std::vector<std::string>& faces, const std::string& face) {
        return std::find(faces.begin(), faces.end(), face) != faces.end();
    };
    EXPECT_TRUE(among(dialogFaces, faceOf(formFont()))) << faceOf(formFont());
    // Pixel sizes are fixed, not point sizes, so the layout does not follow the screen's DPI.
    EXPECT_EQ(formFont().pixelSize(), 11);
    EXPECT_FALSE(formFont().bold());
    EXPECT_TRUE(among(gridFaces, faceOf(gridFont()))) << faceOf(gridFont());
    EXPECT_EQ(gridFont().pixelSize(), 12);
    EXPECT_TRUE(gridFont().bold());
}
#else
// The windows name the face they get without asking the system's font search, and still get the
// face that search gives for Arial, at the specified sizes and weights.
TEST(FormFonts, TheFaceTheSystemGivesForArial) {
    const auto faceOf = [](const QFont& font) { return QFontInfo(font).family().toStdString(); };
    QFont arial("Arial");
    // A plain QFont("Arial") resolves through the system's font search, giving the face to compare
    // against.
    EXPECT_EQ(faceOf(formFont()), faceOf(arial));
    EXPECT_EQ(formFont().pixelSize(), 11);
    EXPECT_FALSE(formFont().bold());
    // The bold Arial query matches gridFont's weight, since the search can pick a different face
    // for bold.
    arial.setBold(true);
    EXPECT_EQ(faceOf(gridFont()), faceOf(arial));
    EXPECT_EQ(gridFont().pixelSize(), 12);
    EXPECT_TRUE(gridFont().bold());
}
#endif

} // namespace
