#pragma once
// The tree view as the windows use it: nodes with a text and a data pointer, a read-only switch, and
// in-place editing of a node's text (F2 or a slow second click) that the window may change or refuse
// in OnEdited. GUI thread only.
#include <QTreeWidget>
#include <functional>

#include "platform/gui/inputs.h"

namespace gui {

using TTreeNode = QTreeWidgetItem;

class TTreeView : public QTreeWidget {
public:
    explicit TTreeView(QWidget* parent = nullptr);

    // A node under parent (null: at the top level), with its data.
    TTreeNode* AddChild(TTreeNode* parent, const QString& text, void* data = nullptr);
    static void* Data(const TTreeNode* node);
    static void SetData(TTreeNode* node, void* data);
    TTreeNode* Selected() const { return currentItem(); }
    void SetSelected(TTreeNode* node) { setCurrentItem(node); }

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);
    // Opens the editor on a node (nothing while read-only).
    void EditNode(TTreeNode* node);

    // The longest node text the editor takes; it keeps what every single-line input keeps (inputs.h).
    int EditLimit = kLineEditMaxLength;
    // The edited text as the editor took it; the handler may change it, or set it back to refuse.
    std::function<void(TTreeNode* node, QString& text)> OnEdited;
    std::function<void(TTreeNode* node)> OnChange;
    // Asked before a node is drawn: the window may change the font it is drawn in.
    std::function<void(TTreeNode* node, QFont& font)> OnCustomDrawItem;

private:
    bool readOnly_ = false;
};

} // namespace gui
