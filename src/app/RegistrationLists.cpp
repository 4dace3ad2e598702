/*
 * Builds what the registration page's lists share: a group box with a fixed-width button column on
 * its right and its list filling the rest, the list settings they all use, and the reopening of a
 * cell editor after refused input. FillGroupBox walks names and captions in step with buttons and
 * does not check their ends, so each must hold at least as many items as buttons.
 */
#include "app/RegistrationLists.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "controls/TEditableListView.h"
#include "engine/TextLimits.h"
#include "platform/gui/align.h"
#include "platform/gui/inputs.h"

namespace app {

namespace {

constexpr int kButtonWidth = 75, kButtonHeight = 25, kButtonGap = 4;

} // namespace

TEditableListView* FillGroupBox(QGroupBox* box, std::initializer_list<QPushButton**> buttons,
                                std::initializer_list<const char*> names, std::initializer_list<QString> captions)
{
    auto* layout = new gui::TAlignLayout(box);
    layout->setContentsMargins(4, 16, 4, 4);
    auto* buttonPanel = new QWidget(box);
    // The column is the button width plus a gap on each side (75 + 2 × 4 = 83), since every button
    // starts kButtonGap in from the column's left edge.
    layout->Add(buttonPanel, gui::TAlign::alRight, kButtonWidth + 2 * kButtonGap);
    auto name = names.begin();
    auto caption = captions.begin();
    int top = 0;
    for (QPushButton** button : buttons) {
        *button = new QPushButton(*caption++, buttonPanel);
        (*button)->setObjectName(QString::fromLatin1(*name++));
        (*button)->setGeometry(kButtonGap, top, kButtonWidth, kButtonHeight);
        // Buttons stack from the top one step of 29 apart: tops 0, 29, 58 for three buttons.
        top += kButtonHeight + kButtonGap;
    }
    auto* list = new TEditableListView(box);
    layout->Add(list, gui::TAlign::alClient);
    return list;
}

void SetUpList(TEditableListView* list, const char* name, gui::TImageList* images)
{
    list->setObjectName(QString::fromLatin1(name));
    // With owner data the list holds no rows of its own; each row is asked for when it is drawn.
    list->SetOwnerData(true);
    list->OwnerDraw = true;
    list->RowSelect = true;
    list->GridLines = true;
    list->SmallImages = images;
    // Names longer than this would not read back whole from the registry file.
    gui::HoldLineInput(list->EditControl(), kMaxNameLength);
}

void EditAgain(TEditableListView* list, int row, int column, const QString& typed)
{
    // A reopened editor on a cell the operator has already left would pull the cursor back, so
    // nothing happens unless row and column are still the current cell.
    if (list->getSelectedItem() != row || list->getSelectedSubItem() != column) return;
    list->startEditCell();
    list->EditControl()->setText(typed);
}

} // namespace app
