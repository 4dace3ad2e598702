/*
 * Exercises the editable list view in a shown window: row and cell colours from the line-colour
 * event and the selection, a cell cursor separate from the selected row, in-place editors, drag
 * and drop, and virtual data requests. The fixture gives the Pilot and Class columns tags 1 and 2,
 * which open a text box and a drop-down, while Lap has none. Every commit that reaches
 * OnDataChanged is recorded in edits, and Key and Press let the event loop settle so checks see
 * the result of each input.
 */
#include "controls/TEditableListView.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "ListFixture.h"

using gui::TColor;
using testsupport::ShownWindow;

namespace {

// One OnDataChanged call. dataIndex is 0 from the text box, the chosen item from the drop-down, or
// −1 when the drop-down has none.
struct Edit {
    int row, column;
    QString text;
    int dataIndex;
    bool operator==(const Edit&) const = default;
};

class EditableList : public ::testing::Test, public ListFixture<TEditableListView> {
protected:
    EditableList()
    {
        list->AddColumn(QStringLiteral("No"), 60);
        // The fourth argument is the tag that decides which editor, if any, a cell in this column
        // opens.
        list->AddColumn(QStringLiteral("Pilot"), 140, gui::TAlignment::taLeftJustify, 1);
        list->AddColumn(QStringLiteral("Class"), 100, gui::TAlignment::taLeftJustify, 2);
        list->AddColumn(QStringLiteral("Lap"), 100);
        list->OnDataChanged = [this](int row, int column, const QString& text, int index) {
            edits.push_back({row, column, text, index});
        };
        // Every drop-down offers A, B and C, so the cell text "A" matches index 0 and "Z" matches
        // none.
        list->OnGetDropDownListItems = [](int, int, QStringList* items) {
            *items << QStringLiteral("A") << QStringLiteral("B") << QStringLiteral("C");
        };
        // Keys sent with no explicit target go to the list, so it needs the focus.
        list->setFocus();
        ShownWindow::Settle();
    }
    // Pass the open editor as the target to type into it instead of the list.
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* to = nullptr)
    {
        QTest::keyClick(to ? to : static_cast<QWidget*>(list), key, mods);
        ShownWindow::Settle();
    }
    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseClick(list->viewport(), b, Qt::NoModifier, p);
        ShownWindow::Settle();
    }
    // The point holds the cell cursor as (row, column), so x is the row; −1 in either means none.
    QPoint Cursor() const { return {list->getSelectedItem(), list->getSelectedSubItem()}; }
    std::vector<Edit> edits;
};

// --- row colours ---

struct ColourCase {
    const char* name;
    TColor line;             // from OnGetLineColor
    std::vector<int> selected;
    int cursorColumn;
    TColor row0Plain;        // row 0, a cell that is not the cursor cell
    TColor row0Cursor;       // row 0, the cursor cell
};
void PrintTo(const ColourCase& c, std::ostream* os) { *os << c.name; }

// With no line colour, a selected row has one background and its cursor cell another. With a line
// colour, selection halves each channel (0xFF8040 gives 0x7F4020) and the cursor cell is not set
// apart. Two selected rows show no cursor cell, and column 0 can hold the cursor cell like any
// other.
const ColourCase kColourCases[] = {
    {"default_unselected", gui::clNone, {}, 1, gui::clWhite, gui::clWhite},
    {"default_selected_with_cursor_cell", gui::clNone, {0}, 1, 0xFFD7A8, 0xE5B982},
    {"line_colour_unselected", 0x00FF8040, {}, 1, 0x00FF8040, 0x00FF8040},
    {"line_colour_selected_is_halved", 0x00FF8040, {0}, 1, 0x007F4020, 0x007F4020},
    {"two_selected_rows_no_cursor_cell", gui::clNone, {0, 1}, 1, 0xFFD7A8, 0xFFD7A8},
    {"cursor_in_caption_column", gui::clNone, {0}, 0, 0xFFD7A8, 0xE5B982},
};

class EditableListColours : public EditableList, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(EditableListColours, RowsAndCursorCell)
{
    const ColourCase& c = GetParam();
    list->OnGetLineColor = [&c](int, TColor& colour) { colour = c.line; };
    // The cursor row is cleared first; the chosen rows are then marked, SelectItem puts the cursor
    // on the first of them, and they are marked again.
    list->SelectItem(-1, c.cursorColumn);
    for (int r : c.selected)
        list->SetSelected(r, true);
    list->SelectItem(c.selected.empty() ? -1 : c.selected[0], c.cursorColumn);
    for (int r : c.selected)
        list->SetSelected(r, true);
    // Picks a column on row 0 that is not the cursor column.
    const int plainColumn = c.cursorColumn == 3 ? 2 : 3;
    EXPECT_EQ(Background(0, plainColumn), c.row0Plain);
    EXPECT_EQ(Background(0, c.cursorColumn), c.row0Cursor);
    // Row 2 is never selected, so it shows only the line colour, or white when there is none.
    EXPECT_EQ(Background(2, 1), c.line == gui::clNone ? gui::clWhite : c.line) << "a row that is not selected";
}

INSTANTIATE_TEST_SUITE_P(Cases, EditableListColours, ::testing::ValuesIn(kColourCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The event's font colour is used for that row's text only.
TEST_F(EditableList, FontEventSetsTheRowsTextColour)
{
    list->OnGetFontForItem = [](int row, gui::TFont* font) {
        if (row == 1)
            font->Color = gui::clRed;
    };
    const QImage image = Image();
    EXPECT_GT(testsupport::CountColour(image, Cell(1, 1), gui::clRed), 0);
    EXPECT_EQ(testsupport::CountColour(image, Cell(0, 1), gui::clRed), 0);
}

TEST_F(EditableList, ACaptionTooWideForItsColumnEndsWithDotsInsideIt)
{
    ExpectTheCaptionEndsWithDotsInItsColumn(QStringLiteral("Кубок 25-20-16"));
}

// Sub-item 2 is drawn in column 3, Lap, so sub-item numbers count from 0 after the caption column.
TEST_F(EditableList, SubItemImagesComeFromTheirEvent)
{
    gui::TImageList images(8, 8);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    images.Add(red);
    list->SmallImages = &images;
    list->OnGetSubItemImageIndex = [](int row, int subItem, int& indx) { indx = row == 0 && subItem == 2 ? 0 : -1; };
    const QRect lap = Cell(0, 3);
    // The text is drawn over the picture, from the same corner.
    EXPECT_GT(testsupport::CountColour(Image(), QRect(lap.topLeft() + QPoint(2, 2), QSize(8, 8)), gui::clRed), 20);
    // Row 1 asks for index −1 and gets no picture.
    EXPECT_EQ(testsupport::CountColour(Image(), Cell(1, 3), gui::clRed), 0);
}

// --- cell cursor by keys and mouse ---

struct KeyCase {
    const char* name;
    int row, column;      // SelectItem before the key
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    QPoint expected;      // (row, column)
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Up and Down move the row and keep the column, turning a column of −1 into 0; Up with no row goes
// to row 0. Left, Right, Tab and Backtab move the column only when there is a cursor row, and Left
// keeps −1. Rows end at 5 and columns at 3, where the cursor stays. PageDown, End and Home move
// the selection but not the cursor.
const KeyCase kKeyCases[] = {
    {"down_moves_a_row", 2, 1, Qt::Key_Down, Qt::NoModifier, {3, 1}},
    {"down_on_last_row_stays", 5, 1, Qt::Key_Down, Qt::NoModifier, {5, 1}},
    {"up_on_row_0_stays", 0, 2, Qt::Key_Up, Qt::NoModifier, {0, 2}},
    {"up_without_a_selected_row_goes_to_row_0", -1, 2, Qt::Key_Up, Qt::NoModifier, {0, 2}},
    {"down_with_column_minus_1_takes_column_0", 1, -1, Qt::Key_Down, Qt::NoModifier, {2, 0}},
    {"up_with_column_minus_1_takes_column_0", 3, -1, Qt::Key_Up, Qt::NoModifier, {2, 0}},
    {"right_moves_a_column", 1, 1, Qt::Key_Right, Qt::NoModifier, {1, 2}},
    {"right_on_last_column_stays", 1, 3, Qt::Key_Right, Qt::NoModifier, {1, 3}},
    {"left_on_column_0_stays", 1, 0, Qt::Key_Left, Qt::NoModifier, {1, 0}},
    {"tab_moves_right", 1, 1, Qt::Key_Tab, Qt::NoModifier, {1, 2}},
    {"shift_tab_moves_left", 1, 2, Qt::Key_Backtab, Qt::ShiftModifier, {1, 1}},
    {"right_without_cursor_row_does_nothing", -1, 1, Qt::Key_Right, Qt::NoModifier, {-1, 1}},
    {"left_without_cursor_row_does_nothing", -1, 1, Qt::Key_Left, Qt::NoModifier, {-1, 1}},
    {"left_keeps_column_minus_1", 2, -1, Qt::Key_Left, Qt::NoModifier, {2, -1}},
    {"page_down_leaves_the_cursor", 1, 2, Qt::Key_PageDown, Qt::NoModifier, {1, 2}},
    {"end_leaves_the_cursor", 1, 2, Qt::Key_End, Qt::NoModifier, {1, 2}},
    {"home_leaves_the_cursor", 3, 2, Qt::Key_Home, Qt::NoModifier, {3, 2}},
};

class EditableListKeys : public EditableList, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditableListKeys, MoveTheCellCursor)
{
    const KeyCase& c = GetParam();
    list->SelectItem(c.row, c.column);
    Key(c.key, c.mods);
    EXPECT_EQ(Cursor(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditableListKeys, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

// End selects the last row, 5, while the cursor stays at (1, 2). A cursor cell is only highlighted
// in a selected row, so row 1 turns white and row 5 shows the plain selection colour in every
// cell.
TEST_F(EditableList, EndMovesTheSelectionAndTheCursorCellIsNoLongerHighlighted)
{
    list->SelectItem(1, 2);
    Key(Qt::Key_End);
    EXPECT_EQ(list->ItemIndex(), 5);
    EXPECT_EQ(Cursor(), QPoint(1, 2));
    EXPECT_EQ(Background(1, 2), gui::clWhite);
    EXPECT_EQ(Background(5, 2), 0xFFD7A8) << "the selected row has no cursor cell of its own";
}

TEST_F(EditableList, MousePressSetsTheCursorCellAndBelowTheRowsClearsIt)
{
    Press(Blank(3, 2));
    EXPECT_EQ(Cursor(), QPoint(3, 2));
    EXPECT_EQ(list->ItemIndex(), 3);
    // The point lies 20 pixels below the six rows, so the press hits no row and clears the cursor
    // to (−1, −1).
    Press(QPoint(30, list->RowHeight() * 6 + 20));
    EXPECT_EQ(Cursor(), QPoint(-1, -1));
}

// --- editors ---

TEST_F(EditableList, EnterOpensTheTextBoxOverTheCellAndEnterCommitsOnce)
{
    list->SelectItem(2, 1);
    // Return on a tag-1 column opens the text box over exactly that cell, filled with the cell's
    // text and holding the focus.
    Key(Qt::Key_Return);
    QLineEdit* edit = list->EditControl();
    ASSERT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->geometry(), Cell(2, 1));
    EXPECT_EQ(edit->text(), QStringLiteral("Pilot 3"));
    EXPECT_TRUE(edit->hasFocus());
    testsupport::SaveScreen(window.Widget(), QStringLiteral("editable_list_text_box"));
    edit->setText(QStringLiteral("Иванов"));
    // Return inside the box commits one edit with index 0, hides the box and gives the focus back
    // to the list.
    Key(Qt::Key_Return, Qt::NoModifier, edit);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(edits, (std::vector<Edit>{{2, 1, QStringLiteral("Иванов"), 0}}));
    EXPECT_TRUE(list->hasFocus());
}

TEST_F(EditableList, EscClosesWithoutAChange)
{
    list->SelectItem(2, 1);
    // F2 opens the same editor as Return.
    Key(Qt::Key_F2);
    ASSERT_TRUE(list->EditControl()->isVisible());
    list->EditControl()->setText(QStringLiteral("x"));
    // Escape hides the box without calling OnDataChanged, so the typed "x" is dropped.
    Key(Qt::Key_Escape, Qt::NoModifier, list->EditControl());
    EXPECT_FALSE(list->EditControl()->isVisible());
    EXPECT_TRUE(edits.empty());
}

TEST_F(EditableList, TabLeavesTheTextBoxOpen)
{
    list->SelectItem(2, 1);
    Key(Qt::Key_Return);
    // Tab inside the box is kept by the box: it neither commits nor moves the cursor.
    Key(Qt::Key_Tab, Qt::NoModifier, list->EditControl());
    EXPECT_TRUE(list->EditControl()->isVisible());
    EXPECT_TRUE(list->EditControl()->hasFocus());
    EXPECT_TRUE(edits.empty());
}

TEST_F(EditableList, AClickInTheListCommits)
{
    list->SelectItem(2, 1);
    Key(Qt::Key_Return);
    list->EditControl()->setText(QStringLiteral("new"));
    // The press commits the open box first and then moves the cursor to the pressed cell.
    Press(Blank(4, 3));
    EXPECT_FALSE(list->EditControl()->isVisible());
    EXPECT_EQ(edits, (std::vector<Edit>{{2, 1, QStringLiteral("new"), 0}}));
    EXPECT_EQ(Cursor(), QPoint(4, 3));
}

// With two rows selected, none of Return, F2 or a direct startEditCell shows either editor.
TEST_F(EditableList, TwoSelectedRowsOpenNoEditor)
{
    list->MultiSelect = true;
    list->SelectItem(2, 1);
    list->SetSelected(3, true);
    Key(Qt::Key_Return);
    Key(Qt::Key_F2);
    list->startEditCell();
    EXPECT_FALSE(list->EditControl()->isVisible());
    EXPECT_FALSE(list->EditCombo()->isVisible());
}

// OnDblClick sees the box already visible, so the list opens the editor before the handler runs.
TEST_F(EditableList, DoubleClickOpensTheEditorBeforeTheWindowsHandler)
{
    bool openAtDblClick = false;
    list->OnDblClick = [&] { openAtDblClick = list->EditControl()->isVisible(); };
    // A double click is a press followed by the double-click message.
    Press(Blank(1, 1));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, Blank(1, 1));
    ShownWindow::Settle();
    EXPECT_TRUE(openAtDblClick);
}

// Column 3 was added without a tag, so Return opens neither editor.
TEST_F(EditableList, ColumnWithoutTagOpensNothing)
{
    list->SelectItem(1, 3);
    Key(Qt::Key_Return);
    EXPECT_FALSE(list->EditControl()->isVisible());
    EXPECT_FALSE(list->EditCombo()->isVisible());
}

// Scrolling moves the open box with its cell instead of leaving it at its old place; the scroll
// bar value counts rows, so row 10 ends up 6 rows from the top.
TEST_F(EditableList, TheTextBoxFollowsItsCellWhenTheListScrolls)
{
    data.resize(60, data[0]);
    list->SetItemCount(60);
    list->SelectItem(10, 1);
    list->startEditCell();
    ShownWindow::Settle();
    QLineEdit* edit = list->EditControl();
    ASSERT_TRUE(edit->isVisible());
    const int height = edit->height();
    list->verticalScrollBar()->setValue(4);
    ShownWindow::Settle();
    EXPECT_EQ(edit->geometry().topLeft(), Cell(10, 1).topLeft());
    EXPECT_EQ(edit->y(), (10 - 4) * list->RowHeight());
    EXPECT_EQ(edit->height(), height);
}

TEST_F(EditableList, DropDownPreselectsTheCellsTextAndReportsTheChosenIndex)
{
    list->SelectItem(1, 2);
    Key(Qt::Key_Return);
    QComboBox* combo = list->EditCombo();
    ASSERT_TRUE(combo->isVisible());
    // The drop-down starts on the item equal to the cell's text.
    EXPECT_EQ(combo->currentIndex(), 0) << "the cell holds \"A\"";
    EXPECT_EQ(combo->geometry().topLeft(), Cell(1, 2).topLeft());
    testsupport::SaveScreen(window.Widget(), QStringLiteral("editable_list_drop_down"));
    combo->hidePopup();
    combo->setCurrentIndex(2);
    // Return in the drop-down commits the item's text with its index: "C" and 2.
    Key(Qt::Key_Return, Qt::NoModifier, combo);
    EXPECT_FALSE(combo->isVisible());
    EXPECT_EQ(edits, (std::vector<Edit>{{1, 2, QStringLiteral("C"), 2}}));
}

TEST_F(EditableList, DropDownWithoutAMatchWritesNothingUnlessAChoiceIsMade)
{
    data[1][2] = QStringLiteral("Z");
    list->SelectItem(1, 2);
    Key(Qt::Key_Return);
    QComboBox* combo = list->EditCombo();
    // "Z" matches no item, so nothing is current, and Return without a choice commits nothing.
    EXPECT_EQ(combo->currentIndex(), -1);
    combo->hidePopup();
    Key(Qt::Key_Return, Qt::NoModifier, combo);
    EXPECT_TRUE(edits.empty());
    // The drop-down is already closed, so ending it again adds no edit.
    list->endEditCombo(1);
    EXPECT_TRUE(edits.empty()) << "already closed";
}

TEST_F(EditableList, EndEditComboCommitsEvenWithoutAChosenItem)
{
    data[1][2] = QStringLiteral("Z");
    list->SelectItem(1, 2);
    list->startEditCell();
    // Called directly on an open drop-down, endEditCombo commits even with no item, giving an
    // empty text and index −1.
    list->endEditCombo(1);
    EXPECT_EQ(edits, (std::vector<Edit>{{1, 2, QString(), -1}}));
}

TEST_F(EditableList, WithoutOwnerDataTheTextGoesIntoTheItem)
{
    // Without owner data the list holds its own items, so a commit writes into the item's caption
    // and OnDataChanged is not called.
    list->SetOwnerData(false);
    list->AddItem().Caption = QStringLiteral("1");
    list->AddItem().Caption = QStringLiteral("2");
    list->SelectItem(1, 0);
    list->Column(0);
    list->SetColumnTag(0, 1);
    list->startEditCell();
    list->EditControl()->setText(QStringLiteral("7"));
    list->endEdit(1);
    EXPECT_EQ(list->Item(1).Caption, QStringLiteral("7"));
    EXPECT_TRUE(edits.empty());
}

// --- drag ---

class Payload : public gui::TDragObjectEx {
public:
    // The drop target accepts a payload only by this class name.
    QString ClassName() const override { return QStringLiteral("TCompetitorDragObject"); }
    int row = -1;
};

TEST_F(EditableList, DragCarriesThePayloadAndTheRowsPicture)
{
    QWidget target(window.Widget());
    target.setGeometry(0, 0, 1, 1);
    QString dropped;
    int droppedRow = -1;
    list->DragMode = gui::TDragMode::dmAutomatic;
    // The drag object is made at drag start and carries the row selected when the drag began, row
    // 1.
    list->OnStartDrag = [&](gui::TListView*, std::unique_ptr<gui::TDragObjectEx>& object) {
        auto p = std::make_unique<Payload>();
        p->row = list->ItemIndex();
        object = std::move(p);
    };
    // The target is the list itself: a drop onto another row.
    gui::SetDropTarget(list, {[](gui::TDragObjectEx& p, QPoint) { return p.ClassName() == "TCompetitorDragObject"; },
                              [&](gui::TDragObjectEx& p, QPoint) {
                                  dropped = p.ClassName();
                                  droppedRow = static_cast<Payload&>(p).row;
                              }});
    const QPoint from = Blank(1, 1), to = Blank(4, 1);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // A move of 12 pixels with the button down starts the automatic drag.
    QTest::mouseMove(list->viewport(), from + QPoint(0, 12));
    ASSERT_TRUE(gui::TDragSession::Active());
    ASSERT_NE(gui::TDragSession::Picture(), nullptr);
    EXPECT_EQ(gui::TDragSession::Picture()->Width(), list->ItemRect(1).width());
    // The picture is the whole row, and its hotspot is the press point relative to the row's
    // top-left, so the picture stays under the pointer where it was grabbed.
    EXPECT_EQ(gui::TDragSession::Picture()->DragHotspot(), from - list->ItemRect(1).topLeft());
    QTest::mouseMove(list->viewport(), to);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_FALSE(gui::TDragSession::Active());
    EXPECT_EQ(dropped, QStringLiteral("TCompetitorDragObject"));
    EXPECT_EQ(droppedRow, 1);
}

TEST_F(EditableList, OnlyTheVisibleRowsAreAskedFor)
{
    data.resize(100000, data[0]);
    list->SetItemCount(100000);
    // Counting starts after the 100000 rows are set, so only the paint below is measured.
    list->ResetDataRequests();
    Image();
    EXPECT_GT(list->DataRequests(), 0);
    // Painting asks for no more than the visible rows plus one, however many rows exist.
    EXPECT_LE(list->DataRequests(), list->VisibleRowCount() + 1);
}

TEST_F(EditableList, Screen)
{
    list->OnGetLineColor = [](int row, TColor& c) {
        if (row == 3)
            c = 0x00FF8040;
    };
    list->SelectItem(1, 2);
    const QImage image = testsupport::SaveScreen(window.Widget(), QStringLiteral("editable_list"));
    EXPECT_FALSE(testsupport::IsBlank(image));
    // An empty list means no column header is cut short in the saved screen.
    EXPECT_EQ(testsupport::HeadersCutShort(list).join(QStringLiteral(", ")).toStdString(), "");
    const QRect pilot = Cell(3, 1).translated(list->viewport()->mapTo(window.Widget(), QPoint()));
    // The viewport cell is mapped into window coordinates, and more than half of its pixels must
    // carry row 3's line colour.
    EXPECT_GT(testsupport::CountColour(image, pilot, 0x00FF8040), pilot.width() * pilot.height() / 2)
        << "the row shows its line colour";
}

} // namespace
