/*
 * Places a widget's children by side and size, holding each as an Item of layout item, align and
 * size. setGeometry places them in one pass per side, each pass cutting its strip off the
 * rectangle still free. TSplitter is itself an item of the layout. On a press it records the size
 * of the control Before it; each drag with the left button sets that control's size through
 * SetSize, which lays out again at once. Controls the window hid are skipped by both placement and
 * Before.
 */
#include "platform/gui/align.h"

#include <QMouseEvent>
#include <QWidgetItem>

namespace gui {

namespace {
// A control the window hid takes no room; one not shown yet (a child added to a shown window) does.
bool Hidden(const QWidget* w) { return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide); }
} // namespace

// No margins, so aligned controls reach the parent's edges.
TAlignLayout::TAlignLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }

TAlignLayout::~TAlignLayout()
{
    // The layout owns every QLayoutItem it holds, including the QWidgetItem wrappers made by Add;
    // takeAt hands ownership back to the caller.
    for (Item& i : items_)
        delete i.item;
}

void TAlignLayout::Add(QWidget* control, TAlign align, int size)
{
    addChildWidget(control);
    // A negative size takes the control's size hint, or its current size when the hint is invalid:
    // the width for alLeft or alRight, the height otherwise (alClient and alNone placement never
    // reads it).
    if (size < 0) {
        const QSize hint = control->sizeHint().isValid() ? control->sizeHint() : control->size();
        size = (align == TAlign::alLeft || align == TAlign::alRight) ? hint.width() : hint.height();
    }
    items_.push_back({new QWidgetItem(control), align, size});
    invalidate();
}

// Items Qt adds itself get alNone, and no pass of setGeometry places alNone items.
void TAlignLayout::addItem(QLayoutItem* item) { items_.push_back({item, TAlign::alNone, 0}); }

QLayoutItem* TAlignLayout::itemAt(int index) const
{
    // The unsigned cast turns a negative index into an out-of-range one, so -1 returns null.
    return static_cast<unsigned>(index) < items_.size() ? items_[static_cast<size_t>(index)].item : nullptr;
}

QLayoutItem* TAlignLayout::takeAt(int index)
{
    if (static_cast<unsigned>(index) >= items_.size())
        return nullptr;
    QLayoutItem* item = items_[static_cast<size_t>(index)].item;
    items_.erase(items_.begin() + index);
    return item;
}

const TAlignLayout::Item* TAlignLayout::Find(const QWidget* control) const
{
    for (const Item& i : items_)
        if (i.item->widget() == control)
            return &i;
    return nullptr;
}

TAlign TAlignLayout::AlignOf(const QWidget* control) const
{
    const Item* i = Find(control);
    return i ? i->align : TAlign::alNone;
}

int TAlignLayout::SizeOf(const QWidget* control) const
{
    const Item* i = Find(control);
    return i ? i->size : 0;
}

void TAlignLayout::SetSize(QWidget* control, int size)
{
    if (auto* i = const_cast<Item*>(Find(control))) {
        // Negative sizes are clamped to zero.
        i->size = std::max(0, size);
        invalidate();
        // Laid out again at once over the parent's contents rectangle, so a drag is seen while the
        // mouse moves; without a parent only the invalidation happens.
        if (parentWidget())
            setGeometry(parentWidget()->contentsRect());
    }
}

QWidget* TAlignLayout::Before(const QWidget* control) const
{
    const Item* self = Find(control);
    if (!self)
        return nullptr;
    QWidget* before = nullptr;
    // Since placement follows the order of adding, the last visible widget on the same side before
    // control is the one placed next to it. Example: left A, left splitter, client C gives A for
    // the splitter.
    for (const Item& i : items_) {
        if (&i == self)
            break;
        if (i.align == self->align && i.item->widget() && !Hidden(i.item->widget()))
            before = i.item->widget();
    }
    return before;
}

QSize TAlignLayout::sizeHint() const { return QSize(400, 300); }

void TAlignLayout::setGeometry(const QRect& r)
{
    QLayout::setGeometry(r);
    // left is the rectangle still free; each placed control shrinks it.
    QRect left = r.marginsRemoved(contentsMargins());
    // Placed directly: a control not shown yet is placed as well, so it appears where it belongs.
    auto put = [](Item& i, const QRect& g) {
        if (QWidget* w = i.item->widget())
            w->setGeometry(g);
        else
            i.item->setGeometry(g);
    };
    auto place = [&](TAlign align) {
        for (Item& i : items_) {
            QWidget* w = i.item->widget();
            if (i.align != align || (w && Hidden(w)))
                continue;
            switch (align) {
            case TAlign::alTop:
                // A size larger than what is left takes only what is left, so later controls on
                // that axis get zero and left never goes negative.
                put(i, QRect(left.x(), left.y(), left.width(), std::min(i.size, left.height())));
                left.setTop(left.top() + std::min(i.size, left.height()));
                break;
            case TAlign::alBottom:
                put(i, QRect(left.x(), left.y() + left.height() - std::min(i.size, left.height()),
                                          left.width(), std::min(i.size, left.height())));
                // Example: for r 800x600 with a top control of 50 and a bottom one of 30, the top
                // gets y 0..50, the bottom y 570..600, and left, right and client share the
                // 520-high strip between.
                left.setHeight(left.height() - std::min(i.size, left.height()));
                break;
            case TAlign::alLeft:
                put(i, QRect(left.x(), left.y(), std::min(i.size, left.width()), left.height()));
                left.setLeft(left.left() + std::min(i.size, left.width()));
                break;
            case TAlign::alRight:
                put(i, QRect(left.x() + left.width() - std::min(i.size, left.width()), left.y(),
                                          std::min(i.size, left.width()), left.height()));
                left.setWidth(left.width() - std::min(i.size, left.width()));
                break;
            // Every client control gets the same remaining rectangle, and left is not shrunk, so
            // several client controls overlap.
            case TAlign::alClient: put(i, left); break;
            case TAlign::alNone: break;
            }
        }
    };
    // Top and bottom go first and span the full width; left and right then share only the height
    // they leave.
    place(TAlign::alTop);
    place(TAlign::alBottom);
    place(TAlign::alLeft);
    place(TAlign::alRight);
    place(TAlign::alClient);
}

TSplitter::TSplitter(QWidget* parent, TAlignLayout* layout, TAlign align, int thickness)
    : QWidget(parent), layout_(layout), align_(align)
{
    // A splitter between left or right controls is dragged sideways, so it gets the horizontal
    // split cursor.
    const bool vertical = align == TAlign::alLeft || align == TAlign::alRight;
    setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    // The splitter adds itself with its thickness as size. It must be made after the control it
    // resizes has been added on the same side, because Before looks only at earlier items.
    layout_->Add(this, align, thickness);
}

void TSplitter::mousePressEvent(QMouseEvent* e)
{
    // Global positions are used because the splitter itself moves while it is dragged.
    pressGlobal_ = e->globalPosition().toPoint();
    QWidget* neighbour = layout_->Before(this);
    // With no neighbour the start size is 0.
    startSize_ = neighbour ? layout_->SizeOf(neighbour) : 0;
}

void TSplitter::mouseMoveEvent(QMouseEvent* e)
{
    QWidget* neighbour = layout_->Before(this);
    if (!neighbour || !(e->buttons() & Qt::LeftButton))
        return;
    const QPoint d = e->globalPosition().toPoint() - pressGlobal_;
    int delta = 0;
    switch (align_) {
    case TAlign::alLeft: delta = d.x(); break;
    // Right and bottom splitters grow their neighbour when the mouse moves left or up, hence the
    // sign. Example: left splitter, start 200, mouse 50 right gives 250, and 190 left gives
    // max(30, 10) = 30.
    case TAlign::alRight: delta = -d.x(); break;
    case TAlign::alTop: delta = d.y(); break;
    case TAlign::alBottom: delta = -d.y(); break;
    // A splitter aligned alClient or alNone does nothing.
    default: return;
    }
    layout_->SetSize(neighbour, std::max(MinSize, startSize_ + delta));
}

} // namespace gui
