/*
 * Wraps a one-column tree widget with a hidden header whose nodes carry a text and an opaque
 * pointer in the user-data role. A delegate limits the in-place editor, passes the cleaned text
 * through OnEdited before storing it, and lets OnCustomDrawItem set a node's font. Current-item
 * changes go to OnChange, and the read-only switch toggles the edit triggers.
 */
#include "platform/gui/tree.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "platform/gui/inputs.h"

namespace gui {

namespace {

// Hands the typed text to OnEdited before it becomes the node's text.
class EditDelegate : public QStyledItemDelegate {
public:
    explicit EditDelegate(TTreeView* tree) : QStyledItemDelegate(tree), tree_(tree) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Only line-edit editors get the length limit; other editors are returned unchanged.
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) HoldLineInput(edit, tree_->EditLimit);
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit)
            return QStyledItemDelegate::setModelData(editor, model, index);
        // The text is cut to one line within EditLimit before the handler sees it. The handler
        // gets it by reference and may replace it.
        QString text = SingleLineInput(edit->text(), tree_->EditLimit);
        if (tree_->OnEdited)
            tree_->OnEdited(tree_->itemFromIndex(index), text);
        // Whatever the handler left in text is stored, so setting it back to the old text refuses
        // the edit.
        model->setData(index, text, Qt::EditRole);
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (!tree_->OnCustomDrawItem)
            return;
        tree_->OnCustomDrawItem(tree_->itemFromIndex(index), option->font);
        // The metrics are rebuilt so the text is measured in the changed font.
        option->fontMetrics = QFontMetrics(option->font);
    }

private:
    TTreeView* tree_;
};

} // namespace

TTreeView::TTreeView(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    // The tree is the delegate's parent, so the delegate is deleted with it.
    setItemDelegate(new EditDelegate(this));
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    QObject::connect(this, &QTreeWidget::currentItemChanged, [this](QTreeWidgetItem* node, QTreeWidgetItem*) {
        if (OnChange)
            OnChange(node);
    });
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const QString& text, void* data)
{
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, text);
    // Every added node is editable; whether an edit can start depends on the edit triggers.
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    SetData(node, data);
    return node;
}

void* TTreeView::Data(const TTreeNode* node)
{
    return node ? node->data(0, Qt::UserRole).value<void*>() : nullptr;
}

void TTreeView::SetData(TTreeNode* node, void* data) { node->setData(0, Qt::UserRole, QVariant::fromValue(data)); }

void TTreeView::SetReadOnly(bool on)
{
    readOnly_ = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
}

void TTreeView::EditNode(TTreeNode* node)
{
    // The check is needed here because the triggers alone do not stop an edit opened from code.
    if (!readOnly_ && node)
        editItem(node, 0);
}

} // namespace gui
