/*
 * Docks an empty dialog into a parent's align layout as a borderless client-filling widget, or
 * leaves it a plain dialog.
 */
#include "app/TEmptyWindow.h"

#include "platform/gui/align.h"

TEmptyWindow::TEmptyWindow(const QString& name, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    auto* layout = parent ? dynamic_cast<gui::TAlignLayout*>(parent->layout()) : nullptr;
    if (!layout) return;
    setWindowFlags(Qt::Widget);
    layout->Add(this, gui::TAlign::alClient);
    show();
}
