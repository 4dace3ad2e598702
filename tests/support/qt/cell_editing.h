#pragma once
// The operator's edit of a list cell in place. Compiles in tests that link the controls.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QString>
#include <QTest>

#include "controls/TEditableListView.h"
#include "platform/gui/clipboard.h"
#include "support/qt/widget_harness.h"

namespace testsupport {

// Selects the cell, opens its text box and types text; Enter commits it, or the box stays open.
inline void TypeIntoCell(TEditableListView* list, int row, int column, const QString& text, bool commit = true)
{
    list->setFocus();
    list->SelectItem(row, column);
    list->startEditCell();
    ASSERT_TRUE(list->EditControl()->isVisible());
    list->EditControl()->setText(text);
    if (commit) QTest::keyClick(list->EditControl(), Qt::Key_Return);
    ShownWindow::Settle();
}

// The same, the text pasted from the clipboard over the cell's text.
inline void PasteIntoCell(TEditableListView* list, int row, int column, const QString& text)
{
    list->setFocus();
    list->SelectItem(row, column);
    list->startEditCell();
    ASSERT_TRUE(list->EditControl()->isVisible());
    gui::SetClipboardText(text);
    list->EditControl()->selectAll();
    list->EditControl()->paste();
    QTest::keyClick(list->EditControl(), Qt::Key_Return);
    ShownWindow::Settle();
}

} // namespace testsupport
