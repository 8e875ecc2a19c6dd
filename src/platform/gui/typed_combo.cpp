/*
 * Wires an editable combo box so that each edit selects the case-insensitively matching item, or
 * none, while keeping the typed text and cursor.
 */
#include "platform/gui/typed_combo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

void selectItemOfTypedText(QComboBox& box) {
    box.setInsertPolicy(QComboBox::NoInsert);
    QComboBox* const target = &box;
    QObject::connect(box.lineEdit(), &QLineEdit::textEdited, target, [target](const QString& text) {
        QLineEdit* const edit = target->lineEdit();
        // setText below moves the cursor to the end, so its place is saved here.
        const int cursor = edit->cursorPosition();
        const QSignalBlocker quiet(target);
        // Listeners do not see this index change; findText gives -1 when nothing matches, which
        // clears the selection.
        target->setCurrentIndex(target->findText(text, Qt::MatchFixedString));
        // Selecting (or deselecting) replaces the edit's text; the user's typing stays.
        edit->setText(text);
        edit->setCursorPosition(cursor);
    });
}
