/*
 * The points window shows three lists: the shown run's competitors with their points, the run's
 * class groups with each class's points schema, and the event's schemas. A schema reaches a class
 * by dragging it onto the class row or by double-clicking the class and choosing it; the buttons
 * assign or clear points for the chosen classes, and points typed into a competitor's cell go to
 * that competitor. Every list is owner data: OnData reads each row from run and Event() when it is
 * drawn, so Refresh and RunChanged only set row counts and repaint. Anything held across a modal
 * dialog is looked up again afterwards, and ForgetRun and CompetitorAboutToGo drop pointers to
 * what goes.
 */
#include "app/TassignPointsForm.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "app/PointsAssignment.h"
#include "app/TnewSchemaDialog.h"
#include "app/TselectPointsSchemaForm.h"
#include "controls/TEditableListView.h"
#include "engine/PointsToStr.h"
#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/PointsInput.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/RecordIds.h"
#include "model/TPointsSchemas.h"
#include "model/TSportEvent.h"
#include "platform/gui/align.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/inputs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"

namespace {

constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kGap = 4;
// Index of the "Очки" column in the competitor list: place 0, start number 1, name 2, points 3.
constexpr int kPointsColumn = 3;

using gui::FromAnsi;
using gui::ToAnsi;

// A group box holding a list, with a column of buttons on its right when there are any.
TEditableListView* ListBox(QGroupBox* box, const char* name, std::initializer_list<std::pair<QPushButton**, const char*>> buttons,
                           std::initializer_list<QString> captions)
{
    auto* layout = new gui::TAlignLayout(box);
    layout->setContentsMargins(kGap, 16, kGap, kGap);
    // Without buttons no panel is made and the list fills the whole box, as the competitor list
    // does.
    if (buttons.size() > 0) {
        auto* panel = new QWidget(box);
        auto caption = captions.begin();
        // The buttons are as wide as the widest caption needs in the window's font.
        int width = kButtonWidth;
        // Two passes: every button must exist before the widest caption is known, and only then
        // can all get one width. Captions that fit in 75 give 75; one needing 90 makes every
        // button 90 and the panel 98.
        for (auto [button, buttonName] : buttons) {
            *button = new QPushButton(*caption++, panel);
            (*button)->setObjectName(QString::fromLatin1(buttonName));
            width = std::max(width, (*button)->sizeHint().width());
        }
        int top = 0;
        for (auto [button, buttonName] : buttons) {
            (*button)->setGeometry(kGap, top, width, kButtonHeight);
            top += kButtonHeight + kGap;
        }
        layout->Add(panel, gui::TAlign::alRight, width + 2 * kGap);
    }
    auto* list = new TEditableListView(box);
    list->setObjectName(QString::fromLatin1(name));
    list->SetOwnerData(true);
    list->OwnerDraw = true;
    list->RowSelect = true;
    list->GridLines = true;
    layout->Add(list, gui::TAlign::alClient);
    return list;
}

} // namespace

TassignPointsForm::TassignPointsForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("assignPointsForm"));
    setWindowTitle(QStringLiteral("Начисление очков"));
    resize(774, 507);
    auto* layout = new gui::TAlignLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The bottom row with "Закрыть" at its right.
    auto* bottom = new QWidget(this);
    // The bottom row is one button high plus a gap above and below: 25 + 8 = 33.
    layout->Add(bottom, gui::TAlign::alBottom, kButtonHeight + 2 * kGap);
    auto* bottomLayout = new gui::TAlignLayout(bottom);
    bottomLayout->setContentsMargins(kGap, kGap, kGap, kGap);
    Button1 = new QPushButton(QStringLiteral("Закрыть"), bottom);
    Button1->setObjectName(QStringLiteral("Button1"));
    bottomLayout->Add(Button1, gui::TAlign::alRight, kButtonWidth);

    GroupBox1 = new QGroupBox(QStringLiteral("Список участников"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    // The competitor box keeps its width of 370 on the left; the splitter after it lets the
    // operator change that, and Panel1 takes what is left.
    layout->Add(GroupBox1, gui::TAlign::alLeft, 370);
    lvCompetitorsList = ListBox(GroupBox1, "lvCompetitorsList", {}, {});
    (new gui::TSplitter(this, layout, gui::TAlign::alLeft, 4))->setObjectName(QStringLiteral("Splitter2"));

    auto* panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    layout->Add(panel1, gui::TAlign::alClient);
    auto* panelLayout = new gui::TAlignLayout(panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    GroupBox2 = new QGroupBox(QStringLiteral("Классы"), panel1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    panelLayout->Add(GroupBox2, gui::TAlign::alTop, 230);
    lvClassesList = ListBox(GroupBox2, "lvClassesList",
                            {{&bAssignPoints, "bAssignPoints"}, {&Button2, "Button2"}, {&bClearScheme, "bClearScheme"},
                             {&bSelectScheme, "bSelectScheme"}},
                            {QStringLiteral("Начислить"), QStringLiteral("Обнулить"), QStringLiteral("Сбросить"),
                             QStringLiteral("Схема")});
    // The button is still created with the others, so its caption counts toward the common button
    // width and it holds the last slot in the column.
    bSelectScheme->setVisible(false);
    (new gui::TSplitter(panel1, panelLayout, gui::TAlign::alTop, 4))->setObjectName(QStringLiteral("Splitter1"));
    GroupBox3 = new QGroupBox(QStringLiteral("Схемы начисления"), panel1);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    panelLayout->Add(GroupBox3, gui::TAlign::alClient);
    lvSchemasList = ListBox(GroupBox3, "lvSchemasList",
                            {{&bNewSchema, "bNewSchema"}, {&bEditSchema, "bEditSchema"}, {&bDeleteSchema, "bDeleteSchema"}},
                            {QStringLiteral("Добавить"), QStringLiteral("Изменить"), QStringLiteral("Удалить")});

    // Every column in sight in the box's design width, beside a vertical scroll bar too.
    lvCompetitorsList->AddColumn(QStringLiteral("Место"), 45);
    lvCompetitorsList->AddColumn(QStringLiteral("Ст. №"), 40);
    lvCompetitorsList->AddColumn(QStringLiteral("Фамилия, имя"), 145);
    lvCompetitorsList->AddColumn(QStringLiteral("Очки"), 45, gui::TAlignment::taLeftJustify, 1);
    // The points cell editor takes no more characters than kMaxNumberLength.
    gui::HoldLineInput(lvCompetitorsList->EditControl(), kMaxNumberLength);
    lvCompetitorsList->AddColumn(QStringLiteral("Класс"), 60);
    // The place caption is row + 1 even when the run has no competitor at that row; the class is
    // found through the competitor's registry id and stays blank when the registry has no such
    // competitor.
    lvCompetitorsList->OnData = [this](gui::TListItem& item) {
        item.Caption = QString::number(item.Index + 1);
        TRunCompetitor* c = run ? run->GetCompetitor(item.Index) : nullptr;
        if (!c) return;
        TSportEvent* event = Event();
        const TCompetitorInfo* info = event ? event->FindCompetitorById(c->GetRegistryId()) : nullptr;
        item.SubItems << QString::number(c->GetNumber()) << FromAnsi(c->GetName()) << QString::fromStdString(PointsToStr(c->GetPoints()))
                      << (info ? FromAnsi(event->GetClassShortName(info->GetClassId())) : QString());
    };
    // Opening a cell records which run and competitor it belongs to, so the typed value can still
    // reach that competitor if the rows move while it is being edited.
    lvCompetitorsList->OnBeforeEdit = [this](int row, int column) { lvCompetitorsListBeforeEdit(row, column); };
    lvCompetitorsList->OnDataChanged = [this](int row, int column, const QString& text, int) {
        gui::Guarded([&] { lvCompetitorsListDataChanged(row, column, text); })();
    };

    // Several classes can be selected at once; ChosenClassRows and bClearSchemeClick act on all of
    // them.
    lvClassesList->MultiSelect = true;
    lvClassesList->AddColumn(QStringLiteral("Класс"), 140);
    lvClassesList->AddColumn(QStringLiteral("Схема начисления"), 140);
    lvClassesList->OnData = [this](gui::TListItem& item) {
        TSportEvent* event = Event();
        // A row stands for the run's class-results group at that index, matched to the event's
        // class by its id.
        const TClassInfo* cls = run && event ? event->FindClassById(run->GetClassResultsId(item.Index)) : nullptr;
        if (!cls) return;   // a row whose class is missing stays blank
        const TPointsScheme* scheme = event->GetPointsSchemas() ? event->GetPointsSchemas()->FindScheme(cls->GetPointsSchemeId()) : nullptr;
        item.Caption = QString::fromStdU16String(cls->GetName());
        item.SubItems << (scheme ? FromAnsi(scheme->name) : QString());
    };
    lvClassesList->OnDblClick = gui::Guarded([this] { lvClassesListDblClick(); });
    // Drags are accepted only from the schema list; dropping sets the class under the cursor to
    // the schema selected there.
    gui::SetDropTarget(lvClassesList, {[this](gui::TDragObjectEx& p, QPoint pos) { return lvClassesListDragOver(p, pos); },
                                       [this](gui::TDragObjectEx& p, QPoint pos) { gui::Guarded([&] { lvClassesListDragDrop(p, pos); })(); }});

    // The schema list starts drags by itself, which makes it the Source that the class list's drop
    // handlers check for.
    lvSchemasList->DragMode = gui::TDragMode::dmAutomatic;
    // Both columns in sight beside a vertical scroll bar, the name wide enough for a name that
    // carries its points ("Кубок 25-20-16"); a longer text ends with "...".
    lvSchemasList->AddColumn(QStringLiteral("Название"), 130);
    lvSchemasList->AddColumn(QStringLiteral("Очки"), 150);
    lvSchemasList->OnData = [this](gui::TListItem& item) {
        TSportEvent* event = Event();
        const TPointsSchemas* schemas = event ? event->GetPointsSchemas() : nullptr;
        if (!schemas || item.Index >= schemas->GetCount()) return;
        item.Caption = FromAnsi(schemas->GetSchemeName(item.Index));
        item.SubItems << FromAnsi(schemas->GetPointsText(item.Index));
    };
    lvSchemasList->OnDblClick = gui::Guarded([this] { bEditSchemaClick(); });

    gui::OnClick(bNewSchema, [this] { bNewSchemaClick(); });
    gui::OnClick(bEditSchema, [this] { bEditSchemaClick(); });
    gui::OnClick(bDeleteSchema, [this] { bDeleteSchemaClick(); });
    gui::OnClick(bAssignPoints, [this] { bAssignPointsClick(); });
    gui::OnClick(Button2, [this] { Button2Click(); });
    gui::OnClick(bClearScheme, [this] { bClearSchemeClick(); });
    // Closing with the button and closing by Esc or the title bar, through reject, both end with
    // mrClose.
    gui::OnClick(Button1, [this] { done(gui::mrClose); });
}

void TassignPointsForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow runs only on the show that opening_ reports as an opening, so its reset of the edit
    // pointers does not happen on every show event.
    if (opening_.Opens()) FormShow();
}

void TassignPointsForm::hideEvent(QHideEvent* e)
{
    // opening_ is told of the hide before the dialog's own handling.
    opening_.Hidden(e);
    QDialog::hideEvent(e);
}

void TassignPointsForm::reject() { done(gui::mrClose); }

void TassignPointsForm::FormShow()
{
    // A cell edit begun earlier does not carry over into a new opening of the window.
    editedCompetitor_ = nullptr;
    editedRun_ = nullptr;
    Refresh();
}

void TassignPointsForm::Refresh()
{
    TSportEvent* event = Event();
    // Without an open event or its schema list the schema list shows no rows.
    lvSchemasList->SetItemCount(event && event->GetPointsSchemas() ? event->GetPointsSchemas()->GetCount() : 0);
    RunChanged();
    lvSchemasList->Repaint();
}

void TassignPointsForm::RunChanged()
{
    // Without a run both lists drop to zero rows, so OnData draws nothing that points into a run.
    lvClassesList->SetItemCount(run ? run->GetClassResultsCount() : 0);
    lvCompetitorsList->SetItemCount(run ? run->GetCompetitorCount() : 0);
    lvClassesList->Repaint();
    lvCompetitorsList->Repaint();
}

void TassignPointsForm::AssignRunPoints(TRun* shown, const std::function<void()>& repaintResults)
{
    // When app::AssignRunSchemePoints reports success only the results are repainted; otherwise
    // the window opens modally on that run so points can be assigned here.
    if (app::AssignRunSchemePoints(shown, Event())) {
        if (repaintResults) repaintResults();
        return;
    }
    run = shown;
    gui::ShowModal(this);
}

void TassignPointsForm::ForgetRun(const TRun* gone)
{
    // Only the run this window shows is forgotten; null or any other run leaves it as it is.
    if (!gone || gone != run) return;
    run = nullptr;
    editedCompetitor_ = nullptr;
    editedRun_ = nullptr;
    RunChanged();
}

void TassignPointsForm::CompetitorAboutToGo(TRunCompetitor& gone)
{
    if (editedCompetitor_ == &gone) editedCompetitor_ = nullptr;
}

void TassignPointsForm::SaveEvent()
{
    if (TSportEvent* event = Event()) event->Save(AnsiString(), false);
}

// ---- schemas ----

void TassignPointsForm::bNewSchemaClick()
{
    TSportEvent* event = Event();
    if (!newSchemaDialog || !event || !event->GetPointsSchemas()) return;
    // Opening the dialog for a new schema starts with no points but leaves the name from the last
    // use.
    newSchemaDialog->points.clear();   // the name box keeps its text
    if (gui::ShowModal(newSchemaDialog) != gui::mrOk) return;
    // The event may have been closed while the dialog was open.
    event = Event();
    if (!event || !event->GetPointsSchemas()) return;
    const TSchemeChange added = event->GetPointsSchemas()->AddScheme(ToAnsi(newSchemaDialog->eName->text()), newSchemaDialog->points);
    // Every outcome is followed by Refresh; only running out of ids and a line too long for the
    // file are reported to the operator.
    if (added == TSchemeChange::NoIdLeft)
        gui::MessageBox(this, QString::fromStdU16String(kNoIdLeftText), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
    else if (added == TSchemeChange::LineTooLong)
        app::RefuseSchemeLine(this);
    Refresh();
}

void TassignPointsForm::bEditSchemaClick()
{
    TSportEvent* event = Event();
    TPointsSchemas* schemas = event ? event->GetPointsSchemas() : nullptr;
    const TPointsScheme* scheme = schemas ? schemas->GetScheme(lvSchemasList->ItemIndex()) : nullptr;
    // Nothing opens without the dialog or a selected schema; an index outside the list gives no
    // schema.
    if (!newSchemaDialog || !scheme) return;
    // The schema is held by its id: the pointer is into a list that may change meanwhile.
    const int32_t id = scheme->id;
    newSchemaDialog->eName->setText(FromAnsi(scheme->name));
    newSchemaDialog->points = scheme->points;
    if (gui::ShowModal(newSchemaDialog) != gui::mrOk) return;
    event = Event();
    schemas = event ? event->GetPointsSchemas() : nullptr;
    if (!schemas) return;
    // Only a line too long for the file is reported here; the list is refreshed in every case once
    // OK is pressed.
    if (schemas->UpdateScheme(id, ToAnsi(newSchemaDialog->eName->text()), newSchemaDialog->points) == TSchemeChange::LineTooLong)
        app::RefuseSchemeLine(this);
    Refresh();
}

void TassignPointsForm::bDeleteSchemaClick()
{
    TSportEvent* event = Event();
    TPointsSchemas* schemas = event ? event->GetPointsSchemas() : nullptr;
    const TPointsScheme* scheme = schemas ? schemas->GetScheme(lvSchemasList->ItemIndex()) : nullptr;
    if (!scheme) return;
    // The id is taken before the confirmation, since the list may change while the question is
    // open.
    const int32_t id = scheme->id;
    if (gui::MessageBox(this, QStringLiteral("Точно удалить?"), QStringLiteral("Подтверждение"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    event = Event();
    schemas = event ? event->GetPointsSchemas() : nullptr;
    if (!schemas) return;
    schemas->DeleteScheme(id);
    // The selection is cleared because its row may now be another schema after the deletion.
    lvSchemasList->ClearSelection();
    Refresh();
}

// ---- classes of the run ----

std::vector<int> TassignPointsForm::ChosenClassRows() const
{
    // Selected rows when there are any, otherwise every row: three classes with none selected give
    // {0, 1, 2}; no run gives an empty list.
    std::vector<int> rows;
    const int count = run ? run->GetClassResultsCount() : 0;
    for (int i = 0; i < count; ++i) {
        if (lvClassesList->IsSelected(i)) rows.push_back(i);
    }
    if (rows.empty()) {
        for (int i = 0; i < count; ++i) rows.push_back(i);
    }
    return rows;
}

void TassignPointsForm::lvClassesListDblClick()
{
    const int row = lvClassesList->ItemIndex();
    TSportEvent* event = Event();
    TPointsSchemas* schemas = event ? event->GetPointsSchemas() : nullptr;
    // A negative row means no class is current; the choice dialog is filled with the schema names
    // in list order, so its row matches a schema index.
    if (row < 0 || !selectPointsSchemaForm || !schemas) return;
    QListWidget* names = selectPointsSchemaForm->lbSchemasList;
    names->clear();
    for (int i = 0; i < schemas->GetCount(); ++i) names->addItem(FromAnsi(schemas->GetSchemeName(i)));
    if (gui::ShowModal(selectPointsSchemaForm) != gui::mrOk) return;
    // Everything is looked up again: the run, its class groups and the schemas may have moved on.
    event = Event();
    schemas = event ? event->GetPointsSchemas() : nullptr;
    // The class is taken from the row current now, not the one read before the dialog opened.
    TClassInfo* cls = run && event ? event->FindClassById(run->GetClassResultsId(lvClassesList->ItemIndex())) : nullptr;
    const TPointsScheme* scheme = schemas ? schemas->GetScheme(names->currentRow()) : nullptr;
    if (!cls || !scheme) return;
    cls->SetPointsSchemeId(scheme->id);
    lvClassesList->Repaint();
}

bool TassignPointsForm::lvClassesListDragOver(gui::TDragObjectEx& payload, QPoint pos)
{
    if (payload.Source != lvSchemasList) return false;
    int row = -1, column = -1;
    // Hit testing works in viewport coordinates, so the point given in the list's own coordinates
    // is mapped first; the row under the cursor becomes the only selected row and so the drop's
    // target.
    lvClassesList->SubItemHitTest(lvClassesList->viewport()->mapFrom(lvClassesList, pos), row, column);
    lvClassesList->ClearSelection();
    if (row >= 0) lvClassesList->SetItemIndex(row);
    lvClassesList->Repaint();
    // The drag is accepted whenever it comes from the schema list, even over empty space where no
    // row is hit.
    return true;
}

void TassignPointsForm::lvClassesListDragDrop(gui::TDragObjectEx& payload, QPoint)
{
    if (payload.Source != lvSchemasList) return;
    TSportEvent* event = Event();
    TPointsSchemas* schemas = event ? event->GetPointsSchemas() : nullptr;
    const TPointsScheme* scheme = schemas ? schemas->GetScheme(lvSchemasList->ItemIndex()) : nullptr;
    const int row = lvClassesList->ItemIndex();
    // The drop applies to the row DragOver made current; a class no longer in the event is
    // skipped.
    if (row < 0 || !run || !scheme) return;
    if (TClassInfo* cls = event->FindClassById(run->GetClassResultsId(row))) cls->SetPointsSchemeId(scheme->id);
    lvClassesList->Repaint();
}

void TassignPointsForm::bClearSchemeClick()
{
    TSportEvent* event = Event();
    // A current row is required, but the clearing then applies to every selected row; -1 leaves a
    // class with no schema, and the event is saved once at the end.
    if (!run || !event || lvClassesList->ItemIndex() < 0) return;
    for (int i = 0; i < run->GetClassResultsCount(); ++i) {
        if (!lvClassesList->IsSelected(i)) continue;
        if (TClassInfo* cls = event->FindClassById(run->GetClassResultsId(i))) cls->SetPointsSchemeId(-1);
    }
    SaveEvent();
    lvClassesList->Repaint();
}

void TassignPointsForm::bAssignPointsClick()
{
    if (!run) return;
    const int count = run->GetClassResultsCount();
    // With a selection, or with fewer than two classes, points go to the chosen rows without a
    // question: one class and no selection gives row 0. Each pass checks run again and saves the
    // event after each class.
    if (lvClassesList->SelCount() > 0 || count < 2) {
        for (int row : ChosenClassRows()) {
            if (!run) return;
            run->AssignClassPoints(run->GetClassResultsId(row));
            lvCompetitorsList->Repaint();
            if (refreshResults) refreshResults();
            SaveEvent();
        }
        return;
    }
    // With two or more classes and none selected, every class is recalculated only after the
    // operator confirms.
    if (gui::MessageBox(this, QStringLiteral("Переначислить очки во всех классах в заезде?"), QStringLiteral("Подтверждение"),
                        MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Every class is recalculated and saved in turn; the lists and results are repainted once
    // after the loop.
    if (!run) return;   // the run went while the question was open
    for (int row = 0; row < run->GetClassResultsCount(); ++row) {
        run->AssignClassPoints(run->GetClassResultsId(row));
        SaveEvent();
    }
    lvCompetitorsList->Repaint();
    if (refreshResults) refreshResults();
}

void TassignPointsForm::Button2Click()
{
    // The question comes before the run is checked, and clearing then follows the same rule of
    // chosen rows, saving after each class.
    if (gui::MessageBox(this, QStringLiteral("Обнулить очки?"), QStringLiteral("Подтверждение"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!run) return;
    for (int row : ChosenClassRows()) {
        if (!run) return;
        run->ClearClassPoints(run->GetClassResultsId(row));
        lvCompetitorsList->Repaint();
        if (refreshResults) refreshResults();
        SaveEvent();
    }
}

// ---- competitors of the run ----

bool TassignPointsForm::RunHolds(const TRunCompetitor* competitor) const
{
    // The competitor counts only while the run it was opened in is still the shown run and it is
    // still one of that run's competitors; otherwise the pointer may be to something gone and is
    // not used.
    if (!run || !competitor || editedRun_ != run) return false;
    for (int i = 0; i < run->GetCompetitorCount(); ++i) {
        if (run->GetCompetitor(i) == competitor) return true;
    }
    return false;
}

void TassignPointsForm::lvCompetitorsListBeforeEdit(int row, int)
{
    // Both are recorded so RunHolds can later tell whether the opened competitor still belongs to
    // the shown run.
    editedRun_ = run;
    editedCompetitor_ = run ? run->GetCompetitor(row) : nullptr;
}

void TassignPointsForm::lvCompetitorsListDataChanged(int, int column, const QString& text)
{
    // Only the points column takes input; other columns are ignored.
    if (column != kPointsColumn) return;
    const TPointsRead read = ReadPoints(ToAnsi(text));
    // A number out of range is refused with a message; any other unreadable text is dropped
    // silently.
    if (read.result == TNumberRead::OutOfRange) app::RefusePoints(this);
    // The points go to the competitor whose cell was opened, wherever a live re-sort has put it.
    if (read.result != TNumberRead::Read || !RunHolds(editedCompetitor_)) return;
    editedCompetitor_->SetPoints(read.value);
    lvCompetitorsList->Repaint();
    if (refreshResults) refreshResults();
}
