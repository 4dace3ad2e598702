#pragma once
// What the lists of the registration page's tabs share: a group box with its list and buttons, and
// the list settings of the page.
#include <QString>
#include <initializer_list>

class QGroupBox;
class QPushButton;
class TEditableListView;
namespace gui {
class TImageList;
}

namespace app {

// A group box that places its list on the left and its buttons, anchored to the top right, beside it.
TEditableListView* FillGroupBox(QGroupBox* box, std::initializer_list<QPushButton**> buttons,
                                std::initializer_list<const char*> names, std::initializer_list<QString> captions);

// Owner data, owner drawn, read-only but for its cell editor, whole rows, grid lines, the selection
// shown while unfocused, the empty image list; the editor takes no longer text than a name.
void SetUpList(TEditableListView* list, const char* name, gui::TImageList* images);

// A cell that refused what was typed opens its text editor again with the text, as a dialog stays
// open; not when the cursor has meanwhile gone to another cell.
void EditAgain(TEditableListView* list, int row, int column, const QString& typed);

// A column's Tag: the text box editor, the drop-down list editor.
inline constexpr int kColumnTextBox = 1;
inline constexpr int kColumnDropDown = 2;

} // namespace app
