/*
 * Builds a radio box with one radio button per item, each added to a QButtonGroup with its list
 * index as id, so the checked id is the item index and -1 means none is checked. User clicks and
 * Click reach OnClick through gui::Guarded; SetItemIndex only checks a button, which emits no
 * click.
 */
#include "reportwindows/TRadioGroup.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/gui/events.h"

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QGroupBox(caption, parent), buttons_(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_->addButton(button, i);
        layout->addWidget(button);
    }
    // idClicked comes from clicks only, not from setChecked, so SetItemIndex never fires OnClick.
    QObject::connect(buttons_, &QButtonGroup::idClicked, this, [this](int) {
        if (OnClick) gui::Guarded(OnClick)();
    });
}

int TRadioGroup::ItemIndex() const { return buttons_->checkedId(); }

void TRadioGroup::SetItemIndex(int index)
{
    // An index with no button, such as -1, falls through to unchecking, after which ItemIndex
    // reads -1.
    if (QAbstractButton* button = buttons_->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button; it lets go of exclusivity for a moment.
    if (QAbstractButton* checked = buttons_->checkedButton()) {
        buttons_->setExclusive(false);
        checked->setChecked(false);
        buttons_->setExclusive(true);
    }
}

int TRadioGroup::Count() const { return static_cast<int>(buttons_->buttons().size()); }

QString TRadioGroup::Item(int index) const
{
    QAbstractButton* button = buttons_->button(index);
    return button ? button->text() : QString();
}

void TRadioGroup::Click(int index)
{
    if (QAbstractButton* button = buttons_->button(index)) button->click();
}
