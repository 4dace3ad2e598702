#pragma once
// What every print window does with the program's printers: the printer box filled in the system's
// order, the chosen printer made current with the preview's paper following it, and every page of
// the preview printed, with an error box when the print fails. GUI thread only.
class QComboBox;
class QWidget;
class TPrinters;
class TPrintPreview;

// Refills the box with the printers and selects the remembered index, which becomes the current
// printer; with none remembered (-1 or out of range) the box selects the current printer.
void FillPrinterBox(QComboBox* box, TPrinters& printers, int remembered, TPrintPreview& preview);

// Makes the printer at the index current and lays the preview out on its paper; nothing for an
// index outside the list.
void MakePrinterCurrent(TPrinters& printers, int index, TPrintPreview& preview);

// Prints every page of the preview on the current printer. False when it failed, which the operator
// has been told in a box over owner; a declined file name (the PDF printer's dialog cancelled) and a
// preview without pages are no failure.
bool PrintPreviewPages(TPrinters& printers, const TPrintPreview& preview, QWidget* owner);
