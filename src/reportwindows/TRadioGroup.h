#pragma once
// A radio group as the class library has it: a captioned box of exclusive choices with an item index
// (-1 none) and a click event that fires when the user picks an item.
#include <QGroupBox>
#include <QStringList>
#include <functional>

class QButtonGroup;

class TRadioGroup : public QGroupBox {
public:
    TRadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

    int ItemIndex() const;
    // Checks the item (or none for -1) without firing OnClick.
    void SetItemIndex(int index);
    int Count() const;
    QString Item(int index) const;
    // Picks the item as a user's click does: it becomes checked and OnClick fires.
    void Click(int index);

    std::function<void()> OnClick;

private:
    QButtonGroup* buttons_;
};
