/*
 * Edits an event's header in a modal dialog: name, organisers, place, start and end dates, race
 * chief, main arbiter, main secretary and three marshals. The caller either loads a TSportEvent
 * with Fill or empties the fields with FillBlank, then shows the dialog. After OK, the caller
 * copies the fields back with TakeInto, and EventName reads the name alone. Multi-line fields pass
 * through the memo helpers, which convert between the model's line text and the editors' text.
 * Dates pass through a whole-day count from kDayZero, and every widget sits at fixed coordinates
 * rather than in a layout.
 */
#include "app/TnewEventForm.h"

#include <QDateEdit>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "engine/TextLimits.h"
#include "model/TSportEvent.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/inputs.h"
#include "platform/gui/qtext.h"
#include "platform/strings.h"

namespace {

// Day 0 of the model's date numbers: a model date dt stands for this day plus dt whole days.
const QDate kDayZero(1899, 12, 30);

// Memo lines as the model keeps them (CR LF between lines).
std::string MemoText(const QPlainTextEdit* memo) { return gui::ToAnsiLines(memo->toPlainText()); }
// The counterpart of MemoText: the model's text goes into the editor through
// FromAnsiLinesDroppingCr.
void SetMemo(QPlainTextEdit* memo, const std::string& cp1251) { memo->setPlainText(gui::FromAnsiLinesDroppingCr(cp1251)); }
// Only whole days count, because the cast truncates toward zero: 45.75 gives kDayZero plus 45
// days, and the time of day is dropped.
QDate ToDate(double dt) { return kDayZero.addDays(static_cast<qint64>(dt)); }
// The inverse of ToDate, and its result is a whole number: a date 45 days after kDayZero gives
// 45.0. A time of day that Fill dropped is therefore not written back by TakeInto.
double FromDate(const QDate& d) { return static_cast<double>(kDayZero.daysTo(d)); }

} // namespace

TnewEventForm::TnewEventForm(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("newEventForm"));
    setWindowTitle(QStringLiteral("Данные гонки"));
    // A fixed size that fits the fixed geometry laid out below.
    resize(529, 508);
    setFont(QFont(QStringLiteral("Tahoma"), 8));   // the main window's font; a dialog does not inherit it
    // top is the y of the current row. After each row it grows by that row's height plus an
    // 8-pixel gap, so a 50-high memo moves it by 58.
    int top = 8;
    auto label = [this](const QString& text, int x, int y) { (new QLabel(text, this))->move(x, y); };
    // Makes a non-wrapping plain-text editor at a fixed place and holds each of its lines to
    // kMaxEventLineLength. wholeLimit is passed on to HoldLinesInput, and it stays -1 for every
    // memo except the marshals'.
    auto memo = [this](const char* name, int x, int y, int w, int h, int wholeLimit = -1) {
        auto* m = new QPlainTextEdit(this);
        m->setObjectName(QString::fromLatin1(name));
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setGeometry(x, y, w, h);
        // Each line is a line of the event file.
        gui::HoldLinesInput(m, kMaxEventLineLength, wholeLimit);
        return m;
    };
    label(QStringLiteral("Название"), 8, top);
    eEventName = memo("eEventName", 130, top, 390, 50);
    top += 58;
    label(QStringLiteral("Организаторы"), 8, top);
    eOrganizators = memo("eOrganizators", 130, top, 390, 60);
    top += 68;
    label(QStringLiteral("Место проведения"), 8, top);
    eEventPlace = new QLineEdit(this);
    eEventPlace->setObjectName(QStringLiteral("eEventPlace"));
    eEventPlace->setGeometry(130, top, 390, 21);
    gui::HoldLineInput(eEventPlace, kMaxEventLineLength);
    top += 29;
    label(QStringLiteral("Начало"), 8, top);
    dtStartDate = new QDateEdit(this);
    dtStartDate->setObjectName(QStringLiteral("dtStartDate"));
    dtStartDate->setGeometry(130, top, 120, 21);
    label(QStringLiteral("Окончание"), 270, top);
    dtEndDate = new QDateEdit(this);
    dtEndDate->setObjectName(QStringLiteral("dtEndDate"));
    dtEndDate->setGeometry(370, top, 120, 21);
    // Both date editors get a calendar popup and show day.month.year, for example 05.03.2024 style
    // text.
    for (QDateEdit* d : {dtStartDate, dtEndDate}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    top += 29;
    label(QStringLiteral("Руководитель гонки"), 8, top);
    eRaceChief = memo("eRaceChief", 130, top, 390, 40);
    top += 48;
    label(QStringLiteral("Главный судья"), 8, top);
    eRaceMainArbiter = memo("eRaceMainArbiter", 130, top, 390, 40);
    top += 48;
    label(QStringLiteral("Главный секретарь"), 8, top);
    eRaceMainSecr = memo("eRaceMainSecr", 130, top, 390, 40);
    top += 48;
    QPlainTextEdit** marshals[] = {&eRaceMarshall1, &eRaceMarshall2, &eRaceMarshall3};
    const char* marshalNames[] = {"eRaceMarshall1", "eRaceMarshall2", "eRaceMarshall3"};
    // Three marshal columns stand 172 pixels apart (x = 8, 180, 352), each 164 wide. The two-line
    // label takes the first 30 pixels and the memo sits below it, so this row moves top by 100 =
    // 30 + 60 + 10.
    for (int i = 0; i < 3; ++i) {
        label(QStringLiteral("Спортивный\nкомиссар"), 8 + i * 172, top);
        // A marshal is stored on one line, its lines joined with blanks: the whole holds the limit.
        *marshals[i] = memo(marshalNames[i], 8 + i * 172, top + 30, 164, 60, kMaxEventLineLength);
    }
    top += 100;
    Button1 = new QPushButton(QStringLiteral("Сохранить"), this);
    Button1->setGeometry(330, top, 90, 25);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setGeometry(430, top, 90, 25);
    // Save and Cancel end the modal run with mrOk or mrCancel; the caller decides whether to take
    // anything from the fields.
    gui::OnClick(Button1, [this] { done(gui::mrOk); });
    gui::OnClick(Button2, [this] { done(gui::mrCancel); });
}

// Loads every field from the event, with the marshals read by index 0 to 2. Nothing is written to
// the event here.
void TnewEventForm::Fill(const TSportEvent& event)
{
    SetMemo(eEventName, event.GetName());
    SetMemo(eOrganizators, event.GetOrganizer());
    eEventPlace->setText(gui::FromAnsi(event.GetPlace()));
    dtStartDate->setDate(ToDate(event.GetStartDate()));
    dtEndDate->setDate(ToDate(event.GetEndDate()));
    SetMemo(eRaceChief, event.GetRaceChief());
    SetMemo(eRaceMainArbiter, event.GetMainArbiter());
    SetMemo(eRaceMainSecr, event.GetMainSecretary());
    SetMemo(eRaceMarshall1, event.GetMarshal(0));
    SetMemo(eRaceMarshall2, event.GetMarshal(1));
    SetMemo(eRaceMarshall3, event.GetMarshal(2));
}

// Empties every text field and puts both dates on today, which is given in the same day numbering
// as the model's dates.
void TnewEventForm::FillBlank(double today)
{
    for (QPlainTextEdit* m : {eEventName, eOrganizators, eRaceChief, eRaceMainArbiter, eRaceMainSecr, eRaceMarshall1,
             eRaceMarshall2, eRaceMarshall3})
        m->clear();
    eEventPlace->clear();
    dtStartDate->setDate(ToDate(today));
    dtEndDate->setDate(ToDate(today));
}

std::string TnewEventForm::EventName() const { return MemoText(eEventName); }

// With withName false the event keeps its name. Both dates are set together in one call, and every
// other field is overwritten from the dialog.
void TnewEventForm::TakeInto(TSportEvent& event, bool withName) const
{
    if (withName) event.SetName(EventName());
    event.SetDates(FromDate(dtStartDate->date()), FromDate(dtEndDate->date()));
    event.SetOrganizer(MemoText(eOrganizators));
    event.SetPlace(gui::ToAnsi(eEventPlace->text()));
    event.SetRaceChief(MemoText(eRaceChief));
    event.SetMainArbiter(MemoText(eRaceMainArbiter));
    event.SetMainSecretary(MemoText(eRaceMainSecr));
    event.SetMarshal(0, MemoText(eRaceMarshall1));
    event.SetMarshal(1, MemoText(eRaceMarshall2));
    event.SetMarshal(2, MemoText(eRaceMarshall3));
}
