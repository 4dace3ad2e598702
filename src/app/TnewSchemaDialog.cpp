/*
 * Shows and edits one points schema: a name box above a two-column list of places and their
 * points, backed by the points vector. The list is owner-data, so it asks OnData for each row. Its
 * row count is set from points when the dialog opens and again after the Places button changes the
 * count. A typed points value is checked before it is stored, and OK closes only when the name
 * passes CheckSchemeName. The app functions here show the error boxes that the points windows
 * share.
 */
#include "app/TnewSchemaDialog.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/RegistrationLists.h"
#include "controls/TEditableListView.h"
#include "engine/PointsToStr.h"
#include "model/PointsInput.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/inputs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"

namespace {

using gui::ToAnsi;

// Every refusal is the same modal error box with an OK button; only the text differs.
void Refuse(QWidget* parent, const QString& text)
{
    gui::MessageBox(parent, text, QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
}

} // namespace

namespace app {

void RefusePoints(QWidget* parent)
{
    // Both bounds are printed with no decimals, as -kMaxPointsValue and kMaxPointsValue.
    Refuse(parent, QStringLiteral("Количество очков должно быть числом от %1 до %2")
                       .arg(-kMaxPointsValue, 0, 'f', 0)
                       .arg(kMaxPointsValue, 0, 'f', 0));
}

void RefusePlaces(QWidget* parent)
{
    Refuse(parent, QStringLiteral("Количество мест в схеме не может быть больше %1").arg(kMaxPlaces));
}

void RefuseSchemeLine(QWidget* parent)
{
    Refuse(parent, QStringLiteral("Схема не сохранена: она не помещается в строку файла схем. Уменьшите количество мест."));
}

// Maps each TSchemeNameCheck result to a box. A value outside the listed cases also counts as
// refused, through the return after the switch.
bool RefuseSchemeName(QWidget* parent, const QString& name)
{
    switch (CheckSchemeName(ToAnsi(name))) {
    case TSchemeNameCheck::Ok:
        return false;
    case TSchemeNameCheck::Empty:
        Refuse(parent, QStringLiteral("Укажите название схемы"));
        return true;
    case TSchemeNameCheck::TooLong:
        Refuse(parent, QStringLiteral("Название схемы длиннее %1 символов").arg(kMaxSchemeNameBytes));
        return true;
    case TSchemeNameCheck::Reserved:
        Refuse(parent, QStringLiteral("Название схемы не может начинаться с \"LASTID:\""));
        return true;
    }
    return true;
}

} // namespace app

TnewSchemaDialog::TnewSchemaDialog(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("newSchemaDialog"));
    setWindowTitle(QStringLiteral("Схема начисления очков"));
    // As wide as the title bar needs to show the title whole; the controls span the width.
    const int w = std::max(265, gui::CaptionWidth(windowTitle()));
    resize(w, 380);
    Label1 = new QLabel(QStringLiteral("Название схемы"), this);
    Label1->setGeometry(8, 8, w - 16, 16);
    eName = new QLineEdit(this);
    eName->setObjectName(QStringLiteral("eName"));
    eName->setGeometry(8, 26, w - 16, 21);
    gui::HoldLineInput(eName, kMaxSchemaNameLength);
    lvSchema = new TEditableListView(this);
    lvSchema->setObjectName(QStringLiteral("lvSchema"));
    lvSchema->setGeometry(8, 54, w - 16, 283);
    // Owner data: rows are not stored in the view, and OnData fills each row on demand from
    // points.
    lvSchema->SetOwnerData(true);
    lvSchema->OwnerDraw = true;
    lvSchema->AddColumn(QStringLiteral("Место"), 60);
    lvSchema->AddColumn(QStringLiteral("Количество очков"), 120, gui::TAlignment::taLeftJustify, 1);
    // The in-place editor takes at most kMaxNumberLength characters, the same limit as the Places
    // query.
    gui::HoldLineInput(lvSchema->EditControl(), kMaxNumberLength);
    lvSchema->OnData = [this](gui::TListItem& item) {
        // Column 0 is the place, which is the row index plus one, so row 0 is place 1. A row past
        // the end of points shows its place with no points.
        item.Caption = QString::number(item.Index + 1);
        if (item.Index >= 0 && static_cast<size_t>(item.Index) < points.size())
            item.SubItems << QString::fromStdString(PointsToStr(points[static_cast<size_t>(item.Index)]));
    };
    lvSchema->OnDataChanged = [this](int row, int column, const QString& text, int) {
        // Guarded wraps the handler, which is then called at once. The last argument of the view's
        // callback is not used.
        gui::Guarded([&] { lvSchemaDataChanged(row, column, text); })();
    };
    Button3 = new QPushButton(QStringLiteral("Места"), this);
    Button3->setToolTip(QStringLiteral("Количество мест в схеме"));
    Button3->setGeometry(8, 345, 75, 25);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(w - 164, 345, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setGeometry(w - 83, 345, 75, 25);
    gui::OnClick(Button3, [this] { Button3Click(); });
    gui::OnClick(Button1, [this] { Button1Click(); });
    gui::OnClick(Button2, [this] { done(gui::mrCancel); });
}

void TnewSchemaDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // The base show runs first. FormShow then sets the row count from points, which the caller
    // filled before showing the dialog.
    if (opening_.Opens()) FormShow();
}

void TnewSchemaDialog::hideEvent(QHideEvent* e)
{
    // opening_ is told of the hide before the base handler runs. Together with Opens in showEvent,
    // this makes FormShow run once per opening.
    opening_.Hidden(e);
    QDialog::hideEvent(e);
}

void TnewSchemaDialog::FormShow()
{
    lvSchema->SetItemCount(static_cast<int>(points.size()));
    lvSchema->Repaint();
}

void TnewSchemaDialog::Button3Click()
{
    QString value;
    // The typed count is held to kMaxNumberLength characters, and a cancelled query changes
    // nothing.
    if (!gui::InputQuery(this, QStringLiteral("Количество мест в схеме"), QStringLiteral("Значение"), value, kMaxNumberLength))
        return;
    // SetPlacesText applies the typed count to points. OutOfRange adds the places box, and every
    // result other than Read leaves the list as it was.
    const TNumberRead read = SetPlacesText(points, ToAnsi(value));
    if (read == TNumberRead::OutOfRange) app::RefusePlaces(this);
    if (read != TNumberRead::Read) return;
    // On Read, the list takes the new size of points.
    lvSchema->SetItemCount(static_cast<int>(points.size()));
    lvSchema->Repaint();
}

void TnewSchemaDialog::lvSchemaDataChanged(int row, int column, const QString& text)
{
    // Only column 1, the points, is handled; a change reported for the place column is ignored.
    if (column != 1) return;
    const std::string typed = ToAnsi(text);
    // What is no number is refused as plainly as a number out of range, and stays in the editor.
    if (ReadPoints(typed).result != TNumberRead::Read) {
        // The box is shown first, then the editor reopens on the same cell with the refused text
        // so it can be corrected.
        app::RefusePoints(this);
        app::EditAgain(lvSchema, row, column, text);
    } else {
        (void)SetPlacePointsText(points, row, typed);
    }
    // Repainted in both cases, so the cell shows the stored points again.
    lvSchema->Repaint();
}

void TnewSchemaDialog::Button1Click()
{
    // A refused name leaves the dialog open with the name as typed.
    if (app::RefuseSchemeName(this, eName->text())) return;
    done(gui::mrOk);
}

// Esc and the close box give mrCancel, the same result as the Cancel button.
void TnewSchemaDialog::reject() { done(gui::mrCancel); }
