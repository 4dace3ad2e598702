#pragma once
// The drop-down list of the class library: a combo box whose closed field shows the chosen entry
// whole, or, where it cannot fit, its head ended with "..." by the one rule every list cell and page
// follows (EndEllipsis). GUI thread only.
#include <QComboBox>

namespace gui {

class TComboBox : public QComboBox {
public:
    explicit TComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

protected:
    void paintEvent(QPaintEvent* e) override;
};

} // namespace gui
