/*
 * Gives each grid cell's content as text instead of drawing it. The header row comes from the
 * shared header texts. A slot row gives its place, its caption with its size, and a program's
 * format word, all read from that row's section table entry. The file also tells when a caption is
 * wider than its column, so that the whole caption can be shown elsewhere.
 */
#include "platform/gui/form_fonts.h"
#include "sections/format_word_text.h"
#include "sections/grid_texts.h"
#include "sections/gui/section_browser.h"
#include "sections/gui/watched_sections.h"
#include "sections/section_table.h"
#include "sections/slot_row.h"

#include <QFontMetrics>

namespace {

constexpr int ContentColumn = 1;

} // namespace

QString sectionCellText(int col, int row) {
    if (row == 0)
        return QString::fromStdString(gridHeaderText(col));
    if (!isSlotRow(watchedRanges(), row))
        return {};
    // The table holds one entry per grid row, so the row indexes it directly.
    const SectionEntry& entry = SectionTable[static_cast<std::size_t>(row)];
    switch (col) {
    case 0:
        return QString::fromStdString(slotNumberText(watchedRanges(), row) + " " +
                                      slotAddressText(watchedRanges(), row));
    case ContentColumn: {
        const std::string size = std::to_string(entry.size) + " bytes";
        // An empty caption leaves the size alone ("9216 bytes"); otherwise the caption comes first
        // ("Hello UFIF 2.0, 9216 bytes").
        return QString::fromStdString(entry.caption.empty() ? size : entry.caption + ", " + size);
    }
    case 2:
        // Only programs show a format word; other kinds leave this column blank.
        return entry.kind == SectionKind::Program
                   ? QString::fromStdString(formatWordText(entry.formatWord))
                   : QString();
    default:
        return {};
    }
}

QString sectionCutText(int col, int row, int cellWidth) {
    if (col != ContentColumn || !isSlotRow(watchedRanges(), row))
        return {};
    const QString caption =
        QString::fromStdString(SectionTable[static_cast<std::size_t>(row)].caption);
    // The caption starts CaptionInset pixels into the cell, so that width is lost to it.
    const int room = cellWidth - CaptionInset;
    // The result is empty when the caption fits, so only a cut-off caption yields text.
    return QFontMetrics(gridFont()).horizontalAdvance(caption) > room ? caption : QString();
}
