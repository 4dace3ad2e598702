#pragma once
// A window whose own issue has not come yet: created in its place of the start-up order under its
// global's name, docked when it docks, and empty.
#include <QDialog>
#include <QString>

class TEmptyWindow : public QDialog {
public:
    // Docked into a panel of the main window (one with an align layout) it is borderless and fills the
    // panel; under any other parent it is a hidden dialog of that window.
    TEmptyWindow(const QString& name, QWidget* parent);
};
