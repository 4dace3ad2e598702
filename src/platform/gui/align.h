#pragma once
// Controls placed by the class library's align rule: top-aligned controls stack from the top in the
// order they were added, bottom ones from the bottom, then left and right ones share the height that
// is left, and the client control fills the rest. A splitter sits between two aligned controls and
// resizes the one before it. GUI thread only.
#include <QLayout>
#include <QWidget>
#include <vector>

namespace gui {

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TAlignLayout : public QLayout {
public:
    explicit TAlignLayout(QWidget* parent = nullptr);
    ~TAlignLayout() override;

    // size: the height of a top or bottom control, the width of a left or right one (-1: its size hint).
    void Add(QWidget* control, TAlign align, int size = -1);
    TAlign AlignOf(const QWidget* control) const;
    int SizeOf(const QWidget* control) const;
    void SetSize(QWidget* control, int size);
    // The control placed just before this one on the same side (what a splitter resizes), or null.
    QWidget* Before(const QWidget* control) const;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

private:
    struct Item {
        QLayoutItem* item;
        TAlign align;
        int size;
    };
    const Item* Find(const QWidget* control) const;
    std::vector<Item> items_;
};

class TSplitter : public QWidget {
public:
    // Aligned like the control it resizes (alLeft: dragging it makes the left neighbour wider).
    TSplitter(QWidget* parent, TAlignLayout* layout, TAlign align, int thickness = 4);
    int MinSize = 30;

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    TAlignLayout* layout_;
    TAlign align_;
    QPoint pressGlobal_;
    int startSize_ = 0;
};

} // namespace gui
