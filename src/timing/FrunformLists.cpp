// The run window's run log and results lists: their rows, colours and pictures, the log filter, the
// sector columns, the in-place edits of names and points, and the small commands of both panels.
#include <QEvent>
#include <QHBoxLayout>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "engine/RunLogCells.h"
#include "engine/TextLimits.h"
#include "model/PointsInput.h"
#include "platform/cformat.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/graphics.h"
#include "platform/gui/inputs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "timing/Frunform.h"

namespace {

constexpr int kResultsNameColumn = 3;
constexpr int kResultsPointsColumn = 8;
constexpr int kResultsNumberSubItem = 0;   // "№", the first column after the caption
constexpr int kResultsGapColumn = 7;
constexpr int kSectorColumnsAt = 5;        // after "Время круга"
constexpr int kSectorColumnWidth = 60;
constexpr int kFinishedImage = 1;
constexpr int kGainedImage = 3;
constexpr int kLostImage = 4;
constexpr gui::TColor kNotTimedText = 0x808080;
// The longest texts their columns are made to hold.
const QString kLongestNumber = QStringLiteral("999");
const QString kLongestGap = QStringLiteral("+99:59.999");
const QString kLongestTransponder = QStringLiteral("9999999");

using gui::FromAnsi;

// Hands the Ctrl state of mouse moves (or presses) over a list's rows to the window.
class TCtrlWatch : public QObject {
public:
    TCtrlWatch(QWidget* viewport, QEvent::Type type, std::function<void(bool)> handler)
        : QObject(viewport), type_(type), handler_(std::move(handler))
    {
        viewport->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == type_) handler_((static_cast<QMouseEvent*>(e)->modifiers() & Qt::ControlModifier) != 0);
        return false;
    }

private:
    QEvent::Type type_;
    std::function<void(bool)> handler_;
};

// The run log and the results stand side by side when the page has room for every column of both;
// on a narrower page (the main window at its design size) the log stands above the results, each as
// wide as the page, so no timing column hides behind a scroll bar.
class TListsSplitTurn : public QObject {
public:
    TListsSplitTurn(QSplitter* split, std::vector<gui::TListView*> lists) : QObject(split), split_(split), lists_(std::move(lists))
    {
        split->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) Turn();
        return false;
    }

private:
    // The width a list needs to show all its columns beside its vertical scroll bar.
    static int Needed(const gui::TListView* list)
    {
        int width = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * list->frameWidth();
        for (int i = 0; i < list->ColumnCount(); ++i) width += list->Column(i).Width;
        return width;
    }

    void Turn()
    {
        const int log = Needed(lists_.front());
        int needed = split_->handleWidth();
        for (const gui::TListView* list : lists_) needed += Needed(list);
        const Qt::Orientation wanted = split_->width() >= needed ? Qt::Horizontal : Qt::Vertical;
        if (split_->orientation() == wanted) return;
        split_->setOrientation(wanted);
        // Side by side the log takes what its columns need and the results the rest; one above the
        // other, each takes half the height.
        if (wanted == Qt::Horizontal)
            split_->setSizes({log, split_->width() - split_->handleWidth() - log});
        else
            split_->setSizes({split_->height() / 2, split_->height() - split_->height() / 2});
    }

    QSplitter* split_;
    std::vector<gui::TListView*> lists_;
};

// A column made at least as wide as its longest text needs, with the cell's picture before it.
void WidenFor(TEditableListView* list, int column, const QString& longest, bool withImage)
{
    list->SetColumnWidth(column, std::max(list->Column(column).Width, list->SubItemWidthFor(longest, withImage)));
}

// Small pictures drawn once: what a list row's state, a place change or a loop is.
QPixmap Picture(const std::function<void(QPainter&)>& draw) { return gui::DrawPicture(16, draw); }

void FillResultsImages(gui::TImageList& images)
{
    const QPixmap empty = Picture([](QPainter&) {});
    images.Add(empty);
    images.Add(Picture([](QPainter& p) {   // finished: a chequered flag
        p.setPen(Qt::black);
        p.drawLine(3, 1, 3, 15);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                p.fillRect(4 + x * 3, 2 + y * 3, 3, 3, (x + y) % 2 ? Qt::white : Qt::black);
        p.drawRect(4, 2, 12, 9);
    }));
    images.Add(empty);
    images.Add(Picture([](QPainter& p) {   // places gained
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 160, 0));
        p.drawPolygon(QPolygon({QPoint(8, 2), QPoint(14, 12), QPoint(2, 12)}));
    }));
    images.Add(Picture([](QPainter& p) {   // places lost
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(210, 0, 0));
        p.drawPolygon(QPolygon({QPoint(2, 4), QPoint(14, 4), QPoint(8, 14)}));
    }));
}

void FillLoopImages(gui::TImageList& images)
{
    images.Add(Picture([](QPainter&) {}));
    const QColor colours[] = {QColor(0, 120, 215), QColor(0, 160, 0), QColor(230, 150, 0), QColor(200, 0, 200),
                              QColor(120, 120, 120)};
    for (const QColor& colour : colours)
        images.Add(Picture([&colour](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(colour);
            p.drawEllipse(QPoint(8, 8), 5, 5);
        }));
}

// The points the operator typed, read with the locale's decimal separator: a number within what the
// files hold, kept as they keep it, or nothing for a text that is not one.
bool ReadPoints(const QString& typed, float& points)
{
    QString text = typed.trimmed();
    const QString separator = QLocale().decimalPoint();
    if (separator != QStringLiteral(".")) {
        if (text.contains(QLatin1Char('.'))) return false;
        text.replace(separator, QStringLiteral("."));
    }
    if (text.isEmpty()) return false;
    bool ok = false;
    const double value = text.toDouble(&ok);   // the "C" reading, whatever the program's locale
    if (!ok) return false;
    const TPointsRead held = HoldPoints(value);
    if (held.result != TNumberRead::Read) return false;
    points = held.value;
    return true;
}

} // namespace

void TrunForm::BuildLists(QBoxLayout* timingLayout, QBoxLayout* controls)
{
    checkboxShowSectors = new QCheckBox(QStringLiteral("Показать секторы"), gbTiming);
    gui::OnClick(checkboxShowSectors, [this] { checkboxShowSectorsClick(); });
    sbUnfilter = new QPushButton(QStringLiteral("Откл.\r\nфильтр"), gbTiming);
    sbUnfilter->hide();
    gui::OnClick(sbUnfilter, [this] { sbUnfilterClick(); });
    controls->insertWidget(controls->count() - 1, checkboxShowSectors);
    controls->insertWidget(controls->count() - 1, sbUnfilter);
    BuildBoardControls(controls);

    auto* split = new QSplitter(Qt::Horizontal, gbTiming);
    lvRun = new TRunListView(split);
    lvRun->setObjectName(QStringLiteral("lvRun"));
    lvRun->SetOwnerData(true);
    lvRun->MultiSelect = true;
    lvRun->SmallImages = &ilRunLogImages;
    FillLoopImages(ilRunLogImages);
    using A = gui::TAlignment;
    // Widths fit this system's list font: a time of day with milliseconds and the name of a transponder
    // no one registered ("Неизвестен (TR# 333)") are never cut.
    const struct {
        const char* caption;
        int tag;
        int width;
        A align;
    } logColumns[] = {{"#", 0, 32, A::taLeftJustify},
                      {"Поз.", rlcPosition, 45, A::taRightJustify},
                      {"№", rlcNumber, 40, A::taRightJustify},
                      {"Имя пилота", rlcName, 135, A::taLeftJustify},
                      {"Время круга", rlcLapTime, 85, A::taRightJustify},
                      {"Круг", rlcLap, 48, A::taRightJustify},
                      {"Время", rlcClockTime, 100, A::taRightJustify},
                      {"Бат.", rlcVoltage, 40, A::taRightJustify},
                      {"Датчик", rlcTransponder, 60, A::taRightJustify}};
    for (const auto& c : logColumns) lvRun->AddColumn(QString::fromUtf8(c.caption), c.width, c.align, c.tag);
    // A passing's transponder number stands after its loop picture; a seven-digit number reads whole.
    WidenFor(lvRun, lvRun->ColumnCount() - 1, kLongestTransponder, true);
    // A passing's pilot name and a seat's name and points are texts of the run's files.
    gui::HoldLineInput(lvRun->EditControl(), kMaxNameLength);
    lvRun->OnData = [this](gui::TListItem& item) { lvRunData(item); };
    lvRun->OnGetItemType = [this](int index, uint32_t& flags) { lvRunGetItemType(index, flags); };
    lvRun->OnGetSubItemColor = [this](int row, int column, uint32_t& bk, uint32_t& tx) {
        lvRunGetSubItemColor(row, column, bk, tx);
    };
    lvRun->OnGetSubItemImageIndex = [this](int row, int subItem, int& index) { lvRunGetSubItemImageIndex(row, subItem, index); };
    lvRun->OnDblClick = gui::Guarded([this] { lvRunDblClick(); });
    lvRun->viewport()->setMouseTracking(true);
    new TCtrlWatch(lvRun->viewport(), QEvent::MouseMove, [this](bool ctrl) { lvRunMouseMove(ctrl); });

    auto* results = new QWidget(split);
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    auto* labels = new QHBoxLayout();
    lBestLapTime = new QLabel(results);
    lBestLapName = new QLabel(results);
    QFont bold = lBestLapTime->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    lBestLapTime->setFont(bold);
    lBestLapName->setFont(bold);
    labels->addWidget(new QLabel(QStringLiteral("Лучший круг:"), results));
    labels->addWidget(lBestLapTime);
    labels->addWidget(lBestLapName, 1);
    resultsLayout->addLayout(labels);

    lvResults = new TEditableListView(results);
    lvResults->setObjectName(QStringLiteral("lvResults"));
    lvResults->SetOwnerData(true);
    lvResults->MultiSelect = true;
    lvResults->SmallImages = &competitorsStateImages;
    FillResultsImages(competitorsStateImages);
    // A penalised time or best lap ("12:11.785(+10.000)") and a transponder no one registered
    // ("Неизвестен (TR# 333)") are read whole; together the columns fit the page at the main window's
    // design size.
    const struct {
        const char* caption;
        int tag;
        int width;
        A align;
    } resultColumns[] = {{"Поз", 0, 78, A::taLeftJustify},        {"№", 0, 35, A::taRightJustify},
                         {"Класс", 0, 60, A::taLeftJustify},      {"Имя", 1, 125, A::taLeftJustify},
                         {"Время", 0, 111, A::taRightJustify},    {"Лучший круг", 0, 100, A::taRightJustify},
                         {"Круги", 0, 45, A::taRightJustify},     {"Отст.", 0, 59, A::taLeftJustify},
                         {"Очки", 1, 38, A::taLeftJustify},       {"Пит стопы", 0, 60, A::taRightJustify}};
    for (const auto& c : resultColumns) lvResults->AddColumn(QString::fromUtf8(c.caption), c.width, c.align, c.tag);
    // A three-digit start number stands after its place arrow; a gap reads whole up to 99 minutes
    // (laps and sectors behind are shorter texts). Longer texts end with "...".
    WidenFor(lvResults, kResultsNumberSubItem + 1, kLongestNumber, true);
    WidenFor(lvResults, kResultsGapColumn, kLongestGap, false);
    gui::HoldLineInput(lvResults->EditControl(), kMaxNameLength);
    lvResults->OnData = [this](gui::TListItem& item) { lvResultsData(item); };
    lvResults->OnGetFontForItem = [this](int row, gui::TFont* font) { lvResultsGetFontForItem(row, font); };
    lvResults->OnGetSubItemImageIndex = [this](int row, int subItem, int& index) {
        lvResultsGetSubItemImageIndex(row, subItem, index);
    };
    lvResults->OnBeforeEdit = [this](int row, int column) { lvResultsBeforeEdit(row, column); };
    lvResults->OnDataChanged = [this](int row, int column, const QString& text, int) { lvResultsDataChanged(row, column, text); };
    lvResults->OnDblClick = gui::Guarded([this] { lvResultsDblClick(); });
    lvResults->OnColumnClick = [this](int column) { lvResultsColumnClick(column); };
    lvResults->OnKeyDown = [this](int& key, gui::TShiftState) { lvResultsKeyDown(key); };
    new TCtrlWatch(lvResults->viewport(), QEvent::MouseButtonPress, [this](bool ctrl) { lvResultsMouseDown(ctrl); });

    puCompetitors = new QMenu(lvResults);
    N2 = puCompetitors->addAction(QStringLiteral("Выделить все"));
    mDeleteCompetitor = puCompetitors->addAction(QStringLiteral("Удалить"));
    N8 = puCompetitors->addAction(QStringLiteral("Фильтр журнала заезда"));
    mCompetiorPenalization = puCompetitors->addAction(QStringLiteral("Пенализация"));
    N6 = puCompetitors->addAction(QStringLiteral("Комментарии"));
    QObject::connect(N2, &QAction::triggered, gui::Guarded([this] { N2Click(); }));
    QObject::connect(mDeleteCompetitor, &QAction::triggered, gui::Guarded([this] { mDeleteCompetitorClick(); }));
    QObject::connect(N8, &QAction::triggered, gui::Guarded([this] { N8Click(); }));
    QObject::connect(N6, &QAction::triggered, gui::Guarded([this] { N6Click(); }));
    QObject::connect(mCompetiorPenalization, &QAction::triggered, gui::Guarded([this] { mCompetiorPenalizationClick(); }));
    lvResults->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(lvResults, &QWidget::customContextMenuRequested,
                     [this](const QPoint& pos) { puCompetitors->popup(lvResults->viewport()->mapToGlobal(pos)); });
    resultsLayout->addWidget(lvResults, 1);

    auto* buttons = new QHBoxLayout();
    bPrintRunResults = new QPushButton(QStringLiteral("Распечатать результаты"), results);
    bStartingGrid = new QPushButton(QStringLiteral("Стартова решетка"), results);
    bAssignPoints = new QPushButton(QStringLiteral("Начислить очки"), results);
    gui::OnClick(bPrintRunResults, [this] { bPrintRunResultsClick(); });
    gui::OnClick(bStartingGrid, [this] { bStartingGridClick(); });
    gui::OnClick(bAssignPoints, [this] { bAssignPointsClick(); });
    buttons->addWidget(bPrintRunResults);
    buttons->addWidget(bStartingGrid);
    buttons->addWidget(bAssignPoints);
    buttons->addStretch(1);
    resultsLayout->addLayout(buttons);

    split->addWidget(lvRun);
    split->addWidget(results);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setChildrenCollapsible(false);
    new TListsSplitTurn(split, {lvRun, lvResults});
    timingLayout->addWidget(split, 1);
}

void TrunForm::lvRunData(gui::TListItem& item)
{
    TRun* shown = session_.ShownRun();
    TRunHit* hit = shown ? shown->GetLogHit(item.Index) : nullptr;
    if (!hit) return;
    item.Caption = QString::number(item.Index + 1);
    for (int c = 1; c < lvRun->ColumnCount(); ++c) item.SubItems << FromAnsi(HitColumnText(*hit, lvRun->Column(c).Tag));
}

void TrunForm::lvRunGetSubItemColor(int itemIndex, int subItemIndex, uint32_t& bkColor, uint32_t& textColor)
{
    TRun* shown = session_.ShownRun();
    TRunHit* hit = shown ? shown->GetLogHit(itemIndex) : nullptr;
    if (!hit || subItemIndex < 0 || subItemIndex >= lvRun->ColumnCount()) return;
    HitColumnColors(*hit, lvRun->Column(subItemIndex).Tag, bkColor, textColor);
}

void TrunForm::lvRunGetSubItemImageIndex(int itemIndex, int subItemIndex, int& index)
{
    TRun* shown = session_.ShownRun();
    TRunHit* hit = shown ? shown->GetLogHit(itemIndex) : nullptr;
    if (!hit || !hit->Has(hfPassing) || subItemIndex + 1 >= lvRun->ColumnCount()) return;
    if (lvRun->Column(subItemIndex + 1).Tag != rlcTransponder) return;
    index = 5 - (hit->loop & 0xF) % 5;
}

void TrunForm::SetLogCount()
{
    TRun* shown = session_.ShownRun();
    lvRun->SetItemCount(shown ? shown->GetLogCount() : 0);
    lvRun->Repaint();
}

void TrunForm::FilterLog(int transponder)
{
    TRun* shown = session_.ShownRun();
    if (!shown) return;
    shown->SetLogFilter(transponder);
    sbUnfilter->show();
    SetLogCount();
}

void TrunForm::lvRunDblClick()
{
    TRun* shown = session_.ShownRun();
    if (!logCtrl_ || !shown) return;
    if (TRunHit* hit = shown->GetLogHit(lvRun->getSelectedItem())) FilterLog(hit->transponder);
}

void TrunForm::lvResultsDblClick()
{
    TRun* shown = session_.ShownRun();
    if (!resultsCtrl_ || !shown) return;
    if (TRunCompetitor* c = shown->GetCompetitor(lvResults->getSelectedItem())) FilterLog(c->GetTransponder());
}

void TrunForm::N8Click()
{
    resultsCtrl_ = 1;
    lvResultsDblClick();
}

void TrunForm::sbUnfilterClick()
{
    TRun* shown = session_.ShownRun();
    if (!shown) return;
    shown->SetLogFilter(-1);
    SetLogCount();
    sbUnfilter->hide();
}

void TrunForm::checkboxShowSectorsClick()
{
    TRun* shown = session_.ShownRun();
    const bool ticked = checkboxShowSectors->isChecked();
    if (ticked && !shown) return;
    std::vector<gui::TListColumn> columns;
    for (int i = 0; i < lvRun->ColumnCount(); ++i)
        if (lvRun->Column(i).Tag >= 0) columns.push_back(lvRun->Column(i));
    if (ticked) {
        const int n = shown->GetMaxSectorCount();
        const auto at = columns.begin() + std::min<std::ptrdiff_t>(kSectorColumnsAt, static_cast<std::ptrdiff_t>(columns.size()));
        std::vector<gui::TListColumn> sectors;
        for (int i = 0; i < n; ++i)
            sectors.push_back({QStringLiteral("S%1").arg(i + 1), kSectorColumnWidth, gui::TAlignment::taRightJustify, -(i + 1)});
        columns.insert(at, sectors.begin(), sectors.end());
    }
    lvRun->ClearColumns();
    for (const gui::TListColumn& c : columns) lvRun->AddColumn(c.Caption, c.Width, c.Alignment, c.Tag);
    lvRun->Repaint();
}

void TrunForm::RefreshResults()
{
    TRun* shown = session_.ShownRun();
    if (!shown) {
        lvResults->SetItemCount(0);
        lvResults->Repaint();
        lBestLapTime->clear();
        lBestLapName->clear();
        return;
    }
    lvResults->SetItemCount(shown->GetCompetitorCount());
    const std::vector<TRunCompetitor*>& best = shown->GetBestLapOrder();
    // Before anyone has a timed lap there is no best lap to name.
    if (!best.empty() && best.front() && best.front()->GetBestLapTime() > 0) {
        lBestLapTime->setText(FromAnsi(best.front()->GetBestLapText()));
        lBestLapName->setText(FromAnsi(best.front()->GetNumberText() + " - " + best.front()->GetName()));
    } else {
        lBestLapTime->clear();
        lBestLapName->clear();
    }
    lvResults->Repaint();
}

void TrunForm::OnPenaltyChanged()
{
    TRun* shown = session_.ShownRun();
    if (shown) {
        for (int i = 0; i < lvResults->ItemCount(); ++i) {
            if (penalizedCompetitor && shown->GetCompetitor(i) == penalizedCompetitor) {
                lvResults->SelectItem(i, lvResults->getSelectedSubItem());
                break;
            }
        }
    }
    session_.ResultsEdited();
}

void TrunForm::lvResultsData(gui::TListItem& item)
{
    item.Caption = QString::number(item.Index + 1);
    TRun* shown = session_.ShownRun();
    TRunCompetitor* c = shown ? shown->GetCompetitor(item.Index) : nullptr;
    if (!c) return;
    if (const int penalty = c->GetPositionPenalty()) item.Caption += FromAnsi(platform::Format("          (%+d)", penalty));
    AnsiString className;
    TRunRegistryEntry entry;
    if (const TRunEventServices* event = shown->GetEvent(); event && event->FindRegisteredById(c->GetRegistryId(), entry))
        className = event->GetClassShortName(entry.classId);
    const TSortMode sortMode = shown->GetSortMode();
    item.SubItems << FromAnsi(c->GetNumberText()) << FromAnsi(className) << FromAnsi(c->GetName())
                  << FromAnsi(c->GetTimeText(sortMode == TSortMode::SumOfLapTimes ? 2 : 1)) << FromAnsi(c->GetTimeText(0)) << FromAnsi(c->GetLapsText())
                  << FromAnsi(c->GetGapText(sortMode, false)) << FromAnsi(c->GetPointsText()) << FromAnsi(c->GetPitStopsText());
    item.ImageIndex = c->GetState() == 1 ? kFinishedImage : -1;
}

void TrunForm::lvResultsGetFontForItem(int itemIndex, gui::TFont* font)
{
    TRun* shown = session_.ShownRun();
    TRunCompetitor* c = shown ? shown->GetCompetitor(itemIndex) : nullptr;
    if (c && font) font->Color = c->GetState() == 0 ? kNotTimedText : gui::clBlack;
}

void TrunForm::lvResultsGetSubItemImageIndex(int itemIndex, int subItemIndex, int& index)
{
    TRun* shown = session_.ShownRun();
    TRunCompetitor* c = shown ? shown->GetCompetitor(itemIndex) : nullptr;
    if (!c || subItemIndex != kResultsNumberSubItem) return;
    if (c->positionChange < 0) index = kGainedImage;
    else if (c->positionChange > 0) index = kLostImage;
}

void TrunForm::lvResultsBeforeEdit(int itemIndex, int)
{
    if (TRun* shown = session_.ShownRun()) editedCompetitor_ = shown->GetCompetitor(itemIndex);
}

void TrunForm::lvResultsDataChanged(int, int subItemIndex, const QString& text)
{
    // The competitor whose cell was opened, even when a drain has re-sorted the rows since; and only
    // while the shown run still holds it.
    TRunCompetitor* edited = nullptr;
    if (TRun* shown = session_.ShownRun())
        for (int i = 0; i < shown->GetCompetitorCount() && !edited; ++i)
            if (shown->GetCompetitor(i) == editedCompetitor_) edited = editedCompetitor_;
    if (edited && subItemIndex == kResultsNameColumn) {
        session_.RenameCompetitor(*edited, gui::ToAnsi(text));
    } else if (edited && subItemIndex == kResultsPointsColumn) {
        float points = 0.0f;
        if (text.isEmpty()) edited->SetPoints(0.0f);
        else if (ReadPoints(text, points)) edited->SetPoints(points);
    }
    session_.ResultsEdited();
    editedCompetitor_ = nullptr;
}

void TrunForm::lvResultsColumnClick(int column)
{
    TRun* shown = session_.ShownRun();
    if (!shown) return;
    shown->SortByColumn(column);
    lvResults->Repaint();
}

void TrunForm::lvResultsKeyDown(int& key)
{
    if (key == gui::VK_DELETE) mDeleteCompetitorClick();
}

void TrunForm::sbShowActiveClick()
{
    session_.ShowActiveRun();
    lvRun->setFocus(Qt::OtherFocusReason);
}

void TrunForm::sbClearRunClick()
{
    TRun* shown = session_.ShownRun();
    // Asked while no run is timed; a start signal during the question may have made one active.
    if (shown && gui::MessageBox(this, QStringLiteral("Точно очистить заезд?\r\nВся информация будет утеряна."),
                                 QStringLiteral("Подтверждение"), MB_YESNO | MB_ICONWARNING) == IDYES &&
        session_.ShownRun() == shown && !session_.ActiveRun()) {
        session_.ClearShownRun();
        SetLogCount();
    }
    lvRun->setFocus(Qt::OtherFocusReason);
}

void TrunForm::mDeleteCompetitorClick()
{
    TRun* shown = session_.ShownRun();
    if (!shown) return;
    // The rows are read before the question: passings drained while it is open re-sort them.
    std::vector<TRunCompetitor*> chosen;
    for (int i = 0; i < lvResults->ItemCount(); ++i)
        if (lvResults->IsSelected(i))
            if (TRunCompetitor* c = shown->GetCompetitor(i)) chosen.push_back(c);
    if (gui::MessageBox(this, QStringLiteral("Удалить из списка участников?"), QStringLiteral("Подтверждение"),
                        MB_YESNO | MB_ICONWARNING) != IDYES ||
        session_.ShownRun() != shown)
        return;
    // Matched by address: a chosen competitor that went meanwhile is passed over. The event
    // announces each competitor that goes; the window lets go of it there.
    shown->RemoveCompetitors(chosen);
    shown->SaveEvent();
    session_.ResultsEdited();
    lvResults->ClearSelection();
}

void TrunForm::N2Click()
{
    for (int i = 0; i < lvResults->ItemCount(); ++i) lvResults->SetSelected(i, true);
    lvResults->Repaint();
}

void TrunForm::N6Click()
{
    if (pages_) pages_->ShowComments();
}

void TrunForm::bPrintRunResultsClick()
{
    TRun* shown = session_.ShownRun();
    if (!shown) {
        // A button that does nothing would look broken: say what it needs.
        gui::MessageBox(this, QStringLiteral("Нет заезда для печати: выберите заезд в расписании."),
                        QStringLiteral("Информация"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!pages_) return;
    shown->SetUseRunDate(1);
    if (shown->GetSplitClasses()) shown->ComputeAllClassGaps();
    pages_->PrintRunResults(shown);
    shown->ClearGaps();
}

void TrunForm::bStartingGridClick()
{
    if (pages_) pages_->StartingGrid(session_.ShownRun());
    if (TRun* shown = session_.ShownRun()) {
        lvResults->SetItemCount(shown->GetCompetitorCount());
        lvResults->Repaint();
    }
}
