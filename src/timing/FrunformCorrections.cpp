// The run window's corrections: the manual passing (F10), the log's popup menu and keys, the drag of
// a log row to another moment, and registered competitors dropped on the lists. The logic is
// TRunCorrections; these handlers read the widgets, ask the operator and render the outcome.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>
#include <functional>

#include "controls/DragPayloads.h"
#include "engine/TextLimits.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/keys.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "timing/Frunform.h"
#include "timing/TselectManualPassForm.h"

namespace {

using gui::FromAnsi;
using gui::ToAnsi;

// A press on the log's rows and its release, wherever the release comes (a popup or a drag
// may take the mouse meanwhile).
class TPressWatch : public QObject {
public:
    // Parented to the viewport, so the watch is deleted with it and needs no owner of its own.
    TPressWatch(QWidget* viewport, std::function<void(bool)> pressed) : QObject(viewport), viewport_(viewport), pressed_(std::move(pressed))
    {
        // At first only the viewport is watched. The application-wide filter is added only while a
        // press is held.
        viewport->installEventFilter(this);
    }

protected:
    // Pairs each press on the viewport with exactly one release and reports both through pressed_.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type type = e->type();
        // A double click counts as a press too, since the second press of a double click arrives
        // as MouseButtonDblClick. down_ keeps a second press from being reported before the first
        // one's release.
        if (!down_ && watched == viewport_ && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
            down_ = true;
            // The release may go to a popup or to a drag's widget rather than the viewport.
            // Watching the whole application catches it wherever it is delivered.
            QCoreApplication::instance()->installEventFilter(this);
            pressed_(true);
        } else if (down_ && type == QEvent::MouseButtonRelease) {
            // The flag and the application filter are reset before the callback, so the callback
            // sees the press as over.
            down_ = false;
            QCoreApplication::instance()->removeEventFilter(this);
            pressed_(false);
        }
        // Returning false lets every event reach its target; the watch only observes.
        return false;
    }

private:
    QWidget* viewport_;
    std::function<void(bool)> pressed_;
    bool down_ = false;
};

} // namespace

// Builds the log's popup menu, hooks the log's press tracking and Delete key, and makes both lists
// drop targets. The last argument of each drop lambda tells the handlers whether the drop is over
// the log (true) or the results (false).
void TrunForm::BuildCorrections()
{
    puRun = new QMenu(lvRun);
    mDeleteItem = puRun->addAction(QStringLiteral("Удалить"));
    mUndeleteItem = puRun->addAction(QStringLiteral("Восстановить"));
    puRun->addSeparator();
    N4 = puRun->addAction(QStringLiteral("Исключить из результатов"));
    N5 = puRun->addAction(QStringLiteral("Включить в результаты"));
    puRun->addSeparator();
    N10 = puRun->addAction(QStringLiteral("Задать имя"));
    QObject::connect(mDeleteItem, &QAction::triggered, gui::Guarded([this] { mDeleteItemClick(); }));
    QObject::connect(mUndeleteItem, &QAction::triggered, gui::Guarded([this] { mUndeleteItemClick(); }));
    QObject::connect(N4, &QAction::triggered, gui::Guarded([this] { N4Click(); }));
    QObject::connect(N5, &QAction::triggered, gui::Guarded([this] { N5Click(); }));
    QObject::connect(N10, &QAction::triggered, gui::Guarded([this] { N10Click(); }));
    lvRun->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(lvRun, &QWidget::customContextMenuRequested,
                     [this](const QPoint& pos) { puRun->popup(lvRun->viewport()->mapToGlobal(pos)); });
    // logMenuOpen_ stays true only between the menu's show and hide. It is cleared before
    // CatchUpLog runs, the same order the press watch keeps for logPressed_.
    QObject::connect(puRun, &QMenu::aboutToShow, [this] { logMenuOpen_ = true; });
    QObject::connect(puRun, &QMenu::aboutToHide, [this] {
        logMenuOpen_ = false;
        CatchUpLog();
    });
    new TPressWatch(lvRun->viewport(), [this](bool down) {
        logPressed_ = down;
        CatchUpLog();
    });
    // The key is taken by reference so lvRunKeyDown can zero it once handled.
    lvRun->OnKeyDown = [this](int& key, gui::TShiftState shift) { lvRunKeyDown(key, shift); };

    lvRun->DragMode = gui::TDragMode::dmAutomatic;
    lvRun->OnStartDrag = [this](gui::TListView*, std::unique_ptr<gui::TDragObjectEx>& payload) { lvRunStartDrag(payload); };
    // EndDrag is called on every drag end, dropped or cancelled; the bool is ignored.
    lvRun->OnEndDrag = [this](bool) { lvRunEndDrag(); };
    gui::SetDropTarget(lvRun, {[this](gui::TDragObjectEx& payload, QPoint pos) { return lvRunDragOver(payload, pos, true); },
                               [this](gui::TDragObjectEx& payload, QPoint pos) { lvRunDragDrop(payload, pos, true); }});
    // The results list is given overLog false, so only registered-competitor drops are accepted
    // there.
    gui::SetDropTarget(lvResults,
                       {[this](gui::TDragObjectEx& payload, QPoint pos) { return lvRunDragOver(payload, pos, false); },
                        [this](gui::TDragObjectEx& payload, QPoint pos) { lvRunDragDrop(payload, pos, false); }});
}

// Walks every row and keeps the hits of the selected ones in row order. Rows without a hit are
// skipped, and no shown run gives an empty list.
std::vector<TRunHit*> TrunForm::SelectedHits() const
{
    std::vector<TRunHit*> hits;
    TRun* shown = session_.ShownRun();
    if (!shown) return hits;
    for (int i = 0; i < lvRun->ItemCount(); ++i)
        if (lvRun->IsSelected(i))
            if (TRunHit* hit = shown->GetLogHit(i)) hits.push_back(hit);
    return hits;
}

// --- manual passing ---

void TrunForm::sbManualPassClick()
{
    // The run and the moment are taken at the click.
    if (!selectManualPassForm || !corrections_.BeginManualPassing()) return;
    // The one dialog object is reused for each manual passing; Prepare refills its two line lists.
    TselectManualPassForm& dialog = *selectManualPassForm;
    dialog.Prepare(corrections_.OffLeaderLines(), corrections_.AllLines());
    const int result = gui::ShowModal(&dialog);

    // The dialog ran its own event loop: passings came, and the run may have been closed or gone.
    int32_t transponder = 0;
    // A cancelled dialog still reaches RecordManualPassing with transponder 0. Only the
    // invalid-number path calls EndManualPassing itself before returning.
    if (result == gui::mrOk) {
        const int source = dialog.Source();
        if (source == TselectManualPassForm::kTransponder) {
            if (ReadTypedTransponder(ToAnsi(dialog.eTransponderNum->text()), transponder) == TTypedTransponder::kInvalid) {
                corrections_.EndManualPassing();
                gui::MessageBox(this, QStringLiteral("Неверно указан номер датчика!"), QStringLiteral("Ошибка"),
                                MB_OK | MB_ICONERROR);
                return;
            }
        } else {
            // Any source other than kTransponder names one of the dialog's lists, so it is cast to
            // pick that list's selected line.
            const auto list = static_cast<TselectManualPassForm::TSource>(source);
            transponder = corrections_.ChosenTransponder(source, dialog.SelectedLine(list));
        }
    }
    // kNothing and kRunGone return without touching the selection. kRepeated reports the
    // transponder, for example "№ 333", then falls through to the selection clear like kRecorded.
    switch (corrections_.RecordManualPassing(transponder)) {
    case TManualPassResult::kNothing: return;
    case TManualPassResult::kRunGone:
        gui::MessageBox(this, QStringLiteral("Заезд уже не активен: проход не записан."), QStringLiteral("Предупреждение"),
                        MB_OK | MB_ICONWARNING);
        return;
    case TManualPassResult::kRepeated:
        gui::MessageBox(this,
                        QStringLiteral("Проход не записан: датчик № %1 уже отмечен менее 5 секунд назад.").arg(transponder),
                        QStringLiteral("Предупреждение"), MB_OK | MB_ICONWARNING);
        break;
    case TManualPassResult::kRecorded: break;
    }
    // Checked again because the run may have stopped being shown while the dialog was open.
    if (session_.ShownRun()) lvRun->ClearSelection();
}

// --- the log's menu and keys ---

void TrunForm::mDeleteItemClick()
{
    TRun* shown = session_.ShownRun();
    if (!shown) return;
    // With Ctrl held at the last move over the log, every selected row; else the first one. The hits
    // are taken as the rows show them now.
    std::vector<TRunHit*> hits;
    if (logCtrl_) {
        hits = SelectedHits();
    } else if (TRunHit* hit = shown->GetLogHit(lvRun->ItemIndex())) {
        hits.push_back(hit);
    }
    // Called even when no hit was found, so DeleteHits may receive an empty list.
    corrections_.DeleteHits(hits);
}

void TrunForm::mUndeleteItemClick()
{
    // Undelete, exclude and include always act on the current row only, whatever the Ctrl state.
    if (TRun* shown = session_.ShownRun()) corrections_.UndeleteHit(shown->GetLogHit(lvRun->ItemIndex()));
}

void TrunForm::N4Click()
{
    if (TRun* shown = session_.ShownRun()) corrections_.SetHitExcluded(shown->GetLogHit(lvRun->ItemIndex()), true);
}

void TrunForm::N5Click()
{
    if (TRun* shown = session_.ShownRun()) corrections_.SetHitExcluded(shown->GetLogHit(lvRun->ItemIndex()), false);
}

void TrunForm::N10Click()
{
    std::vector<TRunHit*> hits = SelectedHits();
    // Only passings can be renamed; other log rows are dropped from the selection first.
    std::erase_if(hits, [](const TRunHit* hit) { return !hit->Has(hfPassing); });
    if (hits.empty()) return;
    // Read before any question: the boxes run their own event loops.
    const int32_t first = hits.front()->transponder;
    const QString name = FromAnsi(hits.front()->GetText());
    const auto differing = std::count_if(hits.begin() + 1, hits.end(), [first](const TRunHit* h) { return h->transponder != first; });
    // One question is asked per hit whose transponder differs from the first. For example,
    // selected transponders 5, 7, 9 give two questions; any answer other than Yes stops the
    // rename.
    for (std::ptrdiff_t i = 0; i < differing; ++i)
        if (gui::MessageBox(this, QStringLiteral("Выбраны разные пилоты.\r\nПереименовать?"), QString(),
                            MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
    // The input starts with the first hit's name and is limited to kMaxNameLength characters.
    QString entered = name;
    if (!gui::InputQuery(this, QStringLiteral("Имя пилота"), QStringLiteral("Имя"), entered, kMaxNameLength)) return;
    // Only the passings still in the shown log are renamed.
    corrections_.RenamePassings(hits, ToAnsi(entered));
}

void TrunForm::lvRunKeyDown(int& key, gui::TShiftState shift)
{
    // Only Delete is handled: Ctrl+Delete undeletes, plain Delete deletes. Setting key to 0 marks
    // it consumed.
    if (key != gui::VK_DELETE) return;
    if (shift & gui::ssCtrl)
        mUndeleteItemClick();
    else
        mDeleteItemClick();
    key = 0;
}

// --- drag and drop ---

void TrunForm::lvRunStartDrag(std::unique_ptr<gui::TDragObjectEx>& dragObject)
{
    const int row = lvRun->ItemIndex();
    // A drag starts only from a current row that BeginDrag accepts. Otherwise the payload stays
    // empty and no passing drag begins.
    if (row < 0 || !corrections_.BeginDrag(row)) return;
    auto payload = std::make_unique<TPassingItemDragObject>();
    // The payload records the hit, its starting row and its starting time as TRunCorrections
    // reports them at the start.
    payload->hit = corrections_.DraggedHit();
    payload->startRow = row;
    payload->startTime = corrections_.DragStartTime();
    dragObject = std::move(payload);
}

bool TrunForm::lvRunDragOver(gui::TDragObjectEx& payload, QPoint pos, bool overLog)
{
    if (!session_.ShownRun()) return false;
    // A registered competitor may be dropped over either list, as long as a run is shown.
    if (AsCompetitorDrag(payload)) return true;
    TPassingItemDragObject* passing = AsPassingDrag(payload);
    // A row of the log moves within the log only; the payload's hit must be the one being dragged.
    if (!passing || !overLog || !passing->hit || passing->hit != corrections_.DraggedHit()) return false;
    if (!TRunCorrections::Movable(*passing->hit)) return false;
    int row = -1, column = -1;
    // pos is in the list's coordinates and the hit test works in the viewport's, hence the
    // mapping. row stays -1 when no row lies under the cursor, and DragOver decides that case.
    lvRun->SubItemHitTest(lvRun->viewport()->mapFrom(lvRun, pos), row, column);
    return corrections_.DragOver(row);
}

void TrunForm::lvRunDragDrop(gui::TDragObjectEx& payload, QPoint, bool overLog)
{
    if (TCompetitorDragObject* competitors = AsCompetitorDrag(payload)) {
        std::vector<AnsiString> names;
        // Names are converted to the code page the run's files use before being handed to
        // DropCompetitors.
        for (const UnicodeString& name : competitors->names) names.push_back(platform::Utf16ToCp1251(name));
        switch (corrections_.DropCompetitors(competitors->registryIds, names)) {
        case TRunCorrections::TDropResult::kSharedTransponder:
            gui::MessageBox(this, QStringLiteral("Одновременное участие\r\nв заезде с одинаковыми\r\nдатчиками недопустимо."),
                            QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
            break;
        case TRunCorrections::TDropResult::kAdded:
            // Only a successful add tells the pages; pages_ may be null.
            if (pages_) pages_->CompetitorsDropped();
            break;
        case TRunCorrections::TDropResult::kNoRun: break;
        }
        return;
    }
    if (AsPassingDrag(payload) && overLog) {
        // Drop returns the row where the passing landed, or a negative number when none, which
        // leaves the selection as it was.
        const int row = corrections_.Drop();
        if (row >= 0) lvRun->SelectItem(row, 0);
    }
}

void TrunForm::lvRunEndDrag() { corrections_.EndDrag(); }
