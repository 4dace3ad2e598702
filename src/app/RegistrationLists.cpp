#include "app/RegistrationLists.h"

#include <QGroupBox>
#include <QPushButton>

#include "controls/TEditableListView.h"
#include "platform/gui/align.h"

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
    layout->Add(buttonPanel, gui::TAlign::alRight, kButtonWidth + 2 * kButtonGap);
    auto name = names.begin();
    auto caption = captions.begin();
    int top = 0;
    for (QPushButton** button : buttons) {
        *button = new QPushButton(*caption++, buttonPanel);
        (*button)->setObjectName(QString::fromLatin1(*name++));
        (*button)->setGeometry(kButtonGap, top, kButtonWidth, kButtonHeight);
        top += kButtonHeight + kButtonGap;
    }
    auto* list = new TEditableListView(box);
    layout->Add(list, gui::TAlign::alClient);
    return list;
}

void SetUpList(TEditableListView* list, const char* name, gui::TImageList* images)
{
    list->setObjectName(QString::fromLatin1(name));
    list->SetOwnerData(true);
    list->OwnerDraw = true;
    list->RowSelect = true;
    list->GridLines = true;
    list->SmallImages = images;
}

} // namespace app
