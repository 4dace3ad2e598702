/*
 * Builds the starting-grid dialog and connects its widgets to `editor`, the TStartingGridEditor
 * that holds the source runs and the grid. The opener sets `targetRun` and shows the dialog. The
 * first show event of each opening runs FormShow, which hands the run and its group's runs to
 * `editor.Open`. Both lists are owner-data lists that ask `editor` for each row through their
 * OnData callbacks. Each button calls one editor method and then recounts the grid with ShowGrid.
 * Every close passes through `done`, which calls `editor.Close` before the dialog ends.
 */
#include "reportwindows/TstartingGridForm.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/TEditableListView.h"
#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/gui/align.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/graphics.h"
#include "platform/gui/inputs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"
#include "reports/StartingGridReport.h"
#include "reportwindows/TRadioGroup.h"
#include "reportwindows/TprintGridPreview.h"

namespace {

// Side of every button picture in pixels. The drawing functions below use fixed coordinates on
// this 48-pixel square (arrow tip at 42, middle at 24), so a new size needs new coordinates.
constexpr int kPicture = 48;
constexpr int kGap = 4;

using gui::FromAnsi;

// The pictures of the dialog's buttons by their index in buttonImages.
enum TGridPicture { gpDown, gpUp, gpInsertEmpty, gpDeleteEmpty, gpResetNames, gpPrint, gpUseResults };

// Outline and fill shared by the arrow pictures, so the up, down and results arrows look alike.
const QColor kOutline(40, 40, 40);
const QColor kArrow(30, 110, 220);

// Every picture is drawn through here, so all of them share the kPicture size that FillPictures
// also gives the image list.
QPixmap Draw(const std::function<void(QPainter&)>& paint) { return gui::DrawPicture(kPicture, paint); }

// A thick arrow along the vertical middle, pointing down (or up).
void VerticalArrow(QPainter& p, bool down)
{
    QPainterPath path;
    // The direction is chosen by swapping tip and tail: down puts the tip at y 42 and the tail at
    // 6, up the reverse. The head's base stays at 24 in both, with barbs at x 8 and 40 and the
    // shaft from 17 to 31.
    const double tip = down ? 42 : 6, base = down ? 24 : 24, tail = down ? 6 : 42;
    path.moveTo(24, tip);
    path.lineTo(8, base);
    path.lineTo(17, base);
    path.lineTo(17, tail);
    path.lineTo(31, tail);
    path.lineTo(31, base);
    path.lineTo(40, base);
    path.closeSubpath();
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kArrow);
    p.drawPath(path);
}

// Rows of a list: a grid place as a framed row, the middle one dashed (an empty place).
void GridRows(QPainter& p, bool emptyMiddle)
{
    p.setBrush(Qt::white);
    // Three rows 10 pixels high and 13 apart, at y 6, 19 and 32; only the middle one (r == 1) can
    // be dashed.
    for (int r = 0; r < 3; ++r) {
        p.setPen(QPen(kOutline, 1.5, r == 1 && emptyMiddle ? Qt::DashLine : Qt::SolidLine));
        p.drawRect(QRectF(6, 6 + r * 13, 26, 10));
    }
}

// A filled disc in the lower right corner (26 to 44) with a white minus; `plus` adds the vertical
// stroke to make a plus.
void Sign(QPainter& p, bool plus, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QRectF(26, 26, 18, 18));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(30, 35), QPointF(40, 35));
    if (plus) p.drawLine(QPointF(35, 30), QPointF(35, 40));
}

void InsertEmpty(QPainter& p)
{
    GridRows(p, true);
    Sign(p, true, QColor(40, 150, 60));
}

void DeleteEmpty(QPainter& p)
{
    GridRows(p, true);
    Sign(p, false, QColor(200, 50, 40));
}

void ResetNames(QPainter& p)
{
    // Lines of names, crossed out.
    p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap));
    // Four name lines at y 10, 19, 28 and 37; odd rows end at x 30 and even rows at 38, so the
    // lines look like text of uneven length.
    for (int r = 0; r < 4; ++r) p.drawLine(QPointF(8, 10 + r * 9), QPointF(r % 2 ? 30 : 38, 10 + r * 9));
    p.setPen(QPen(QColor(200, 50, 40), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 24), QPointF(42, 44));
    p.drawLine(QPointF(42, 24), QPointF(22, 44));
}

void Printer(QPainter& p)
{
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 5, 20, 14));   // the sheet going in
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(5, 17, 38, 18), 3, 3);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(12, 29, 24, 14));  // the printed sheet
    p.setPen(QPen(kOutline, 1));
    for (int r = 0; r < 3; ++r) p.drawLine(QPointF(15, 33 + r * 3.5), QPointF(33, 33 + r * 3.5));
}

void UseResults(QPainter& p)
{
    // A results list with an arrow to the right, into the grid.
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 8, 18, 32));
    p.setPen(QPen(kOutline, 1));
    for (int r = 0; r < 5; ++r) p.drawLine(QPointF(7, 14 + r * 5), QPointF(19, 14 + r * 5));
    QPainterPath arrow;
    arrow.moveTo(45, 24);
    arrow.lineTo(31, 12);
    arrow.lineTo(31, 19);
    arrow.lineTo(24, 19);
    arrow.lineTo(24, 29);
    arrow.lineTo(31, 29);
    arrow.lineTo(31, 36);
    arrow.closeSubpath();
    p.setPen(QPen(kOutline, 1.5));
    p.setBrush(kArrow);
    p.drawPath(arrow);
}

// The order of the Add calls must match TGridPicture, because each button fetches its picture by
// enum index: gpDown is 0 and gets the down arrow, gpUseResults is 6. Reordering one without the
// other swaps the icons.
void FillPictures(gui::TImageList& list)
{
    list.SetSize(kPicture, kPicture);
    list.Add(Draw([](QPainter& p) { VerticalArrow(p, true); }));
    list.Add(Draw([](QPainter& p) { VerticalArrow(p, false); }));
    list.Add(Draw(InsertEmpty));
    list.Add(Draw(DeleteEmpty));
    list.Add(Draw(ResetNames));
    list.Add(Draw(Printer));
    list.Add(Draw(UseResults));
}

// The icon is 40 pixels inside a 48-pixel button. An empty hint leaves the button without a
// tooltip, as for the print button.
QToolButton* PictureButton(QWidget* parent, const char* name, const QString& hint, const gui::TImageList& pictures, int picture)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(kPicture, kPicture);
    button->setIconSize(QSize(kPicture - 8, kPicture - 8));
    button->setIcon(QIcon(pictures.Picture(picture)));
    if (!hint.isEmpty()) button->setToolTip(hint);
    return button;
}

// The list holds no rows of its own: it keeps a row count set by SetItemCount and asks its OnData
// callback for each row it shows.
TEditableListView* ListIn(QWidget* parent, const char* name)
{
    auto* list = new TEditableListView(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->SetOwnerData(true);
    list->OwnerDraw = true;
    list->RowSelect = true;
    list->GridLines = true;
    return list;
}

} // namespace

TstartingGridForm::TstartingGridForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("startingGridForm"));
    setWindowTitle(QStringLiteral("Стартовая решетка"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    resize(728, 713);
    // The pictures must exist before the PictureButton calls below, which read them by index.
    FillPictures(buttonImages);

    auto* layout = new gui::TAlignLayout(this);
    layout->setContentsMargins(kGap, kGap, kGap, kGap);

    GroupBox1 = new QGroupBox(QStringLiteral("Исходные данные"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    layout->Add(GroupBox1, gui::TAlign::alLeft, 262);
    auto* sourceLayout = new gui::TAlignLayout(GroupBox1);
    sourceLayout->setContentsMargins(kGap, 16, kGap, kGap);
    lvSourceList = ListIn(GroupBox1, "lvSourceList");
    lvSourceList->MultiSelect = true;
    lvSourceList->AddColumn(QStringLiteral("#"), 30);
    lvSourceList->AddColumn(QStringLiteral("Имя"), 200);
    sourceLayout->Add(lvSourceList, gui::TAlign::alClient);
    pmSourceRuns = new QMenu(this);
    pmSourceRuns->setObjectName(QStringLiteral("pmSourceRuns"));
    mUseResults = pmSourceRuns->addAction(QStringLiteral("Использовать результаты"));
    mUseResults->setObjectName(QStringLiteral("mUseResults"));
    connect(mUseResults, &QAction::triggered, this, gui::Guarded([this] { mUseResultsClick(); }));
    lvSourceList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position is in viewport coordinates, so it is mapped to global coordinates before
    // the menu pops up there.
    connect(lvSourceList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { gui::PopupMenu(pmSourceRuns, lvSourceList->viewport()->mapToGlobal(pos)); });

    // Button6 stands between the two panels, level with the lists' tops.
    auto* middle = new QWidget(this);
    // The column is 56 pixels wide (48 plus a 4-pixel gap on each side). Button6 is placed in it
    // by hand rather than by a layout.
    layout->Add(middle, gui::TAlign::alLeft, kPicture + 2 * kGap);
    Button6 = PictureButton(middle, "Button6", QStringLiteral("Удалить незаполненные"), buttonImages, gpUseResults);
    // y 140 is a fixed offset from the column's top; it does not follow resizing.
    Button6->move(kGap, 140);

    GroupBox2 = new QGroupBox(QStringLiteral("Стартовая ведомость"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    layout->Add(GroupBox2, gui::TAlign::alClient);
    auto* gridLayout = new gui::TAlignLayout(GroupBox2);
    gridLayout->setContentsMargins(kGap, 16, kGap, kGap);

    auto* variantRow = new QWidget(GroupBox2);
    auto* variantLayout = new QHBoxLayout(variantRow);
    variantLayout->setContentsMargins(0, 0, 0, 0);
    rgGridVariant = new TRadioGroup(QStringLiteral("Вариант сетки"),
                                    {QStringLiteral("Прямая"), QStringLiteral("Перевернутая"), QStringLiteral("Перевернуть первые N")},
                                    variantRow);
    rgGridVariant->setObjectName(QStringLiteral("rgGridVariant"));
    // Starts on the same variant that `variant_` starts with, so the first click on another item
    // is seen as a change.
    rgGridVariant->SetItemIndex(TStartingGridEditor::gvStraight);
    variantLayout->addWidget(rgGridVariant, 1);
    auto* nColumn = new QVBoxLayout;
    nColumn->addStretch();
    // N starts at 8 and stays disabled until "Перевернуть первые N" is chosen in
    // rgGridVariantClick.
    eReverseN = new QLineEdit(QStringLiteral("8"), variantRow);
    eReverseN->setObjectName(QStringLiteral("eReverseN"));
    eReverseN->setFixedWidth(48);
    gui::HoldLineInput(eReverseN, kMaxNumberLength);
    eReverseN->setEnabled(false);
    nColumn->addWidget(eReverseN);
    nColumn->addSpacing(6);
    variantLayout->addLayout(nColumn);
    variantLayout->addStretch(1);
    gridLayout->Add(variantRow, gui::TAlign::alTop, 84);

    auto* buttons = new QWidget(GroupBox2);
    gridLayout->Add(buttons, gui::TAlign::alRight, kPicture + 2 * kGap);
    auto* buttonColumn = new QVBoxLayout(buttons);
    buttonColumn->setContentsMargins(kGap, kGap, kGap, kGap);
    buttonColumn->setSpacing(kGap);
    bPrintStartGrid = PictureButton(buttons, "bPrintStartGrid", QString(), buttonImages, gpPrint);
    Button1 = PictureButton(buttons, "Button1", QStringLiteral("Сдвинуть выше"), buttonImages, gpUp);
    Button2 = PictureButton(buttons, "Button2", QStringLiteral("Сдвинуть ниже"), buttonImages, gpDown);
    Button5 = PictureButton(buttons, "Button5", QStringLiteral("Сбросить имена"), buttonImages, gpResetNames);
    Button3 = PictureButton(buttons, "Button3", QStringLiteral("Вставить пустое место"), buttonImages, gpInsertEmpty);
    Button4 = PictureButton(buttons, "Button4", QStringLiteral("Удалить пустое место"), buttonImages, gpDeleteEmpty);
    // The column order comes from this list, not from the order the buttons were created in:
    // print, up, down, reset, insert, delete.
    for (QToolButton* b : {bPrintStartGrid, Button1, Button2, Button5, Button3, Button4}) buttonColumn->addWidget(b);
    buttonColumn->addStretch();

    lvStartingGrid = ListIn(GroupBox2, "lvStartingGrid");
    lvStartingGrid->AddColumn(QStringLiteral("Поз."), 40);
    lvStartingGrid->AddColumn(QStringLiteral("№"), 50, gui::TAlignment::taRightJustify);
    lvStartingGrid->AddColumn(QStringLiteral("Имя"), 200);
    gridLayout->Add(lvStartingGrid, gui::TAlign::alClient);

    // Called for each visible row. An index outside SourceRuns leaves the item blank. The caption
    // is the 1-based row number, so index 0 shows "1".
    lvSourceList->OnData = [this](gui::TListItem& item) {
        const std::vector<TRun*>& sources = editor.SourceRuns();
        if (item.Index < 0 || item.Index >= static_cast<int>(sources.size())) return;
        item.Caption = QString::number(item.Index + 1);
        item.SubItems << FromAnsi(sources[static_cast<size_t>(item.Index)]->GetName());
    };
    // A null grid entry is an empty place, shown as "--" and "Пусто". A competitor that `editor`
    // no longer holds gets only its position caption.
    lvStartingGrid->OnData = [this](gui::TListItem& item) {
        const std::vector<TRunCompetitor*>& grid = editor.Grid();
        if (item.Index < 0 || item.Index >= static_cast<int>(grid.size())) return;
        item.Caption = QString::number(item.Index + 1);
        const TRunCompetitor* c = grid[static_cast<size_t>(item.Index)];
        if (!c)
            item.SubItems << QStringLiteral("--") << QStringLiteral("Пусто");
        else if (editor.TargetHolds(c))   // never read one the run no longer holds
            item.SubItems << FromAnsi(c->GetNumberText()) << FromAnsi(c->GetName());
    };
    lvSourceList->OnDblClick = gui::Guarded([this] { lvSourceListDblClick(); });

    rgGridVariant->OnClick = [this] { rgGridVariantClick(); };
    gui::OnChange(eReverseN, [this] { eReverseNChange(); });
    gui::OnClick(Button6, [this] { Button6Click(); });
    gui::OnClick(bPrintStartGrid, [this] { bPrintStartGridClick(); });
    gui::OnClick(Button1, [this] { Button1Click(); });
    gui::OnClick(Button2, [this] { Button2Click(); });
    gui::OnClick(Button5, [this] { Button5Click(); });
    gui::OnClick(Button3, [this] { Button3Click(); });
    gui::OnClick(Button4, [this] { Button4Click(); });
    // A run, a competitor or the event that goes while the dialog is open leaves the lists.
    editor.changed = [this] {
        ShowSources();
        ShowGrid();
    };
}

// The opening_ gate lets FormShow run only on the first show event of an opening, not on every
// show event Qt sends while the dialog stays open.
void TstartingGridForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (opening_.Opens()) gui::Guarded([this] { FormShow(); })();
}

// Telling opening_ about the hide makes the next show count as a new opening.
void TstartingGridForm::hideEvent(QHideEvent* e)
{
    opening_.Hidden(e);
    QDialog::hideEvent(e);
}

// QDialog's accept, reject and window close all end in done, so FormClose runs on every way out,
// before the base class ends the dialog.
void TstartingGridForm::done(int result)
{
    gui::Guarded([this] { FormClose(); })();
    QDialog::done(result);
}

void TstartingGridForm::ShowGrid()
{
    // KeepHeldEntries runs first so that the row count below reads the grid as the editor leaves
    // it.
    editor.KeepHeldEntries();
    lvStartingGrid->SetItemCount(static_cast<int>(editor.Grid().size()));
    lvStartingGrid->Repaint();
}

void TstartingGridForm::ShowSources()
{
    // A source run went: the rows below it moved up, so no selection stays on them.
    if (lvSourceList->ItemCount() != static_cast<int>(editor.SourceRuns().size())) lvSourceList->ClearSelection();
    lvSourceList->SetItemCount(static_cast<int>(editor.SourceRuns().size()));
    lvSourceList->Repaint();
}

void TstartingGridForm::FormShow()
{
    std::vector<TRun*> groupRuns;
    // The event is asked for only when both a run and the currentEvent callback are set; otherwise
    // groupRuns stays empty.
    TSportEvent* event = targetRun && currentEvent ? currentEvent() : nullptr;
    // Only the first group that has the target run supplies its runs (the `break` ends the
    // search); later groups are not looked at.
    for (int g = 0; event && g < event->GetGroupCount(); ++g) {
        Dravik::TGroup* group = event->GetGroup(g);
        if (!group->HasRun(targetRun)) continue;
        for (int r = 0; r < group->GetRunsCount(); ++r) groupRuns.push_back(group->GetRun(r));
        break;
    }
    editor.Open(targetRun, groupRuns);
    // The opener's run is taken over by the editor, which lets go of it when it goes.
    targetRun = nullptr;
    // The grid as opened is what the variants apply to: it shows no variant yet.
    ShowStraight();
    if (TRun* run = editor.Target()) setWindowTitle(QStringLiteral("Стартовая решетка - ") + FromAnsi(run->GetName()));
    // The rows selected at the last showing stay selected.
    lvSourceList->SetItemCount(static_cast<int>(editor.SourceRuns().size()));
    lvSourceList->Repaint();
    ShowGrid();
}

void TstartingGridForm::FormClose() { editor.Close(); }

void TstartingGridForm::lvSourceListDblClick() { mUseResultsClick(); }

void TstartingGridForm::Button6Click() { mUseResultsClick(); }

// The query keeps the text typed. A place out of range shows the allowed range (for 12 results,
// "от 1 до 12") and asks again. Cancel returns no value.
std::optional<int> TstartingGridForm::AskFirstPlace(int resultCount)
{
    QString text = QStringLiteral("1");
    while (gui::InputQuery(this, QStringLiteral("Ввод"), QStringLiteral("Введите начальную позицию исходных результатов"), text,
                            kMaxNumberLength)) {
        int place = 0;
        if (TStartingGridEditor::ReadFirstPlace(text.toStdString(), resultCount, place)) return place;
        gui::MessageBox(this, QStringLiteral("Укажите место от 1 до %1").arg(resultCount), QStringLiteral("Ошибка"),
                        MB_OK | MB_ICONERROR);
    }
    return std::nullopt;
}

void TstartingGridForm::mUseResultsClick()
{
    // The selected rows are gathered in source-list order, top to bottom.
    std::vector<TRun*> selected;
    const std::vector<TRun*>& sources = editor.SourceRuns();
    for (int row = 0; row < static_cast<int>(sources.size()); ++row)
        if (lvSourceList->IsSelected(row)) selected.push_back(sources[static_cast<size_t>(row)]);
    // The editor gets the current variant and the raw N text. It calls AskFirstPlace only when it
    // needs a first place, and it receives the number of results.
    const auto outcome = editor.UseResults(selected, rgGridVariant->ItemIndex(), eReverseN->text().toStdString(),
                                           [this](int resultCount) { return AskFirstPlace(resultCount); });
    // Only a Partial outcome is reported. The grid is recounted whatever the outcome was.
    if (outcome == TStartingGridEditor::TUseResults::Partial)
        gui::MessageBox(this, QStringLiteral("Не допускается частичное заполнение"), QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
    ShowGrid();
}

void TstartingGridForm::rgGridVariantClick()
{
    const int variant = rgGridVariant->ItemIndex();
    if (variant == variant_) return;   // the item already chosen, picked again
    variant_ = variant;
    // N can be edited only while "Перевернуть первые N" is the chosen variant.
    eReverseN->setEnabled(variant == TStartingGridEditor::gvReverseFirstN);
    editor.ApplyVariant(variant, eReverseN->text().toStdString());
    ShowGrid();
}

void TstartingGridForm::eReverseNChange()
{
    // A changed N applies at once; a text that is no number yet (being typed) leaves the grid.
    if (variant_ != TStartingGridEditor::gvReverseFirstN) return;
    editor.ApplyVariant(variant_, eReverseN->text().toStdString());
    ShowGrid();
}

void TstartingGridForm::ShowStraight()
{
    variant_ = TStartingGridEditor::gvStraight;
    rgGridVariant->SetItemIndex(variant_);
    eReverseN->setEnabled(false);
}

void TstartingGridForm::Button1Click()
{
    // MoveUp returns the entry's new row, or a negative value when nothing moved; only a real move
    // shifts the selection and resets the variant.
    const int moved = editor.MoveUp(lvStartingGrid->getSelectedItem());
    if (moved >= 0) {
        lvStartingGrid->SelectItem(moved, 0);
        ShowStraight();   // the grid as moved is the base now
    }
    ShowGrid();
}

void TstartingGridForm::Button2Click()
{
    // Same as Button1Click in the other direction: the selection follows the moved entry and the
    // variant returns to "Прямая".
    const int moved = editor.MoveDown(lvStartingGrid->getSelectedItem());
    if (moved >= 0) {
        lvStartingGrid->SelectItem(moved, 0);
        ShowStraight();
    }
    ShowGrid();
}

void TstartingGridForm::Button3Click()
{
    editor.InsertEmpty(lvStartingGrid->getSelectedItem());
    ShowGrid();
}

void TstartingGridForm::Button4Click()
{
    editor.DeleteEmpty(lvStartingGrid->getSelectedItem());
    ShowGrid();
}

void TstartingGridForm::Button5Click()
{
    // Any answer other than Yes, including closing the box, leaves the names as they are.
    if (gui::MessageBox(this, QStringLiteral("Точно очистить?"), QStringLiteral("Подтверждение"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    editor.ResetNames();
    ShowGrid();
}

void TstartingGridForm::bPrintStartGridClick()
{
    TRun* run = editor.Target();
    // Printing needs both a target run and a preview window. The grid order is stored into the run
    // before the report reads the run.
    if (run && printGridPreview) {
        editor.StoreGridOrder();
        run->SetUseRunDate(1);
        printGridPreview->Run = run;
        printGridPreview->drawnRun = run;
        // The report draws from `run` itself, so it prints the order that StoreGridOrder wrote.
        printGridPreview->DrawProc = [run](TPrintPreview* preview) { reports::PrintStartingGrid(*run, preview); };
        gui::ShowModal(printGridPreview);
    }
    // The editor closes once the preview is closed, whatever happened to the run meanwhile.
    done(gui::mrOk);
}
