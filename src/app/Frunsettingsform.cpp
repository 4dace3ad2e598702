/*
 * Builds and drives the run settings dialog: fixed groups for general, timing and results
 * settings, in which the dependent fields show or hide with the chosen finish mode, qualification
 * requirement and qualifying-laps mode. A caller first prepares it with PrepareForNewRun or
 * FillFromRun. Either one stores the event whose points schemas fill the schema list. After a
 * modal show, WriteNewRun or WriteExistingRun copies the controls into a TRun. Times move between
 * the run and hour:minute pickers as milliseconds, and the label beside each picker says whether
 * its two fields mean hours and minutes or minutes and seconds. NextDefaultStart gives the start
 * time to offer for the next new run.
 */
#include "app/Frunsettingsform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <algorithm>
#include <vector>

#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/TPointsSchemas.h"
#include "model/TSportEvent.h"
#include "platform/gui/combobox.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/events.h"
#include "platform/gui/inputs.h"
#include "platform/gui/qtext.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/sysutils.h"

namespace {

// These are indices into cbFinishMode (0 is by flag) and cbQualLapsMode (3 is the comma-separated
// list). kMsPerDay turns milliseconds into a fraction of a TDateTime day.
constexpr int kFinishByLaps = 1;
constexpr int kFinishByTime = 2;
constexpr int kQualLapsListed = 3;
constexpr int kMsPerDay = 86400000;
// This is the gap added to the start when the run does not finish by time: 10 minutes is 10/1440,
// or 1/144 of a day.
constexpr double kTenMinutes = 0.006944444444444444;   // 1/144 of a day

using gui::FromAnsi;
using gui::ToAnsi;

// Parses the text's std::string form. Callers keep their own fallback whenever this returns false.
bool ToInt(const QString& text, int32_t& value) { return platform::TryStrToInt(text.toStdString(), value); }

// Only the top-left corner is placed; adjustSize fits the label's size to its text.
QLabel* Label(QWidget* parent, const QString& text, int x, int y)
{
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QComboBox* List(QWidget* parent, const QStringList& items, const QRect& place)
{
    auto* list = new gui::TComboBox(parent);
    list->addItems(items);
    list->setGeometry(place);
    return list;
}

QTimeEdit* TimePicker(QWidget* parent, const QRect& place, QTime value)
{
    auto* picker = new QTimeEdit(parent);
    // The picker shows two two-digit fields only. MinutesSecondsMs and HoursMinutesMs decide what
    // those fields mean.
    picker->setDisplayFormat(QStringLiteral("HH:mm"));
    picker->setTime(value);
    picker->setGeometry(place);
    return picker;
}

// A picker value of hours and minutes; EConvertError when the picker cannot hold it.
QTime PickerTime(int hours, int minutes)
{
    (void)platform::EncodeTime(hours, minutes, 0, 0);
    // The EncodeTime call above serves only as a range check. It throws before any QTime is built,
    // which lets FillFromRun stop before any control has changed.
    return QTime(hours, minutes);
}

// The picker's fields as the labels read them: "ММ:СС" (minutes, seconds) or "ЧЧ:ММ".
int32_t MinutesSecondsMs(const QTimeEdit* picker) { return (picker->time().hour() * 60 + picker->time().minute()) * 1000; }
// For example, a picker showing 01:30 read as hours and minutes gives (3600+1800)*1000 = 5400000
// ms. The same picker read as minutes and seconds (MinutesSecondsMs) gives (60+30)*1000 = 90000
// ms.
int32_t HoursMinutesMs(const QTimeEdit* picker) { return (picker->time().hour() * 3600 + picker->time().minute() * 60) * 1000; }

// The items of a comma-delimited text: commas and white space separate items, a double-quoted item
// may hold either; an empty item between two commas, or after a final comma, is an item.
std::vector<QString> DelimitedItems(const QString& text)
{
    std::vector<QString> items;
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Any character at or below a space counts as white space, and a position past the end is
    // never blank.
    auto blank = [&](qsizetype k) { return k < n && text[k].unicode() <= u' '; };
    while (blank(i)) ++i;
    while (i < n) {
        QString item;
        // Inside quotes a doubled quote stands for one quote, so "a""b" gives a"b. The closing
        // quote ends the item, and anything right after it starts a new item.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
        } else {
            while (i < n && text[i].unicode() > u' ' && text[i] != u',') item += text[i++];
        }
        items.push_back(item);
        while (blank(i)) ++i;
        // For example, "1,,2" gives "1", "", "2": the second comma stops the skip, and the next
        // pass reads an empty item. "1," gives "1", "" because of the final-comma check, and blank
        // text gives no items.
        if (i < n && text[i] == u',') {
            if (i + 1 == n) items.emplace_back();
            do ++i;
            while (blank(i));
        }
    }
    return items;
}

} // namespace

// dataRoot_ is the folder under which FillReportTemplates looks for Data/Reports.
TrunSettingsForm::TrunSettingsForm(const std::string& dataRoot, QWidget* owner) : QDialog(owner), dataRoot_(dataRoot)
{
    setObjectName(QStringLiteral("runSettingsForm"));
    setWindowTitle(QStringLiteral("Настройка заезда"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(432, 656);   // a dialog border: not resized

    gbCommon = new QGroupBox(QStringLiteral("Общие"), this);
    gbCommon->setGeometry(8, 4, 416, 104);
    Label(gbCommon, QStringLiteral("Название"), 12, 22);
    eRunName = new QLineEdit(gbCommon);
    eRunName->setGeometry(120, 18, 284, 21);
    gui::HoldLineInput(eRunName, kMaxNameLength);
    Label(gbCommon, QStringLiteral("Дата"), 12, 49);
    dtStartDate = new QDateEdit(gbCommon);
    dtStartDate->setCalendarPopup(true);
    dtStartDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dtStartDate->setGeometry(120, 45, 100, 21);
    Label(gbCommon, QStringLiteral("Время"), 240, 49);
    // The start pickers get their real value below, set from the current time, and the preparers
    // replace it again.
    dtStartTime = TimePicker(gbCommon, QRect(284, 45, 64, 21), QTime(0, 0));
    Label(gbCommon, QStringLiteral("Режим"), 12, 76);
    cbRunMode = List(gbCommon, {QStringLiteral("Тренировка"), QStringLiteral("Квалификация"), QStringLiteral("Гонка")},
                     QRect(120, 72, 180, 21));
    cbRunMode->setCurrentIndex(0);

    gbTiming = new QGroupBox(QStringLiteral("Хронометраж"), this);
    gbTiming->setGeometry(8, 112, 416, 158);
    Label(gbTiming, QStringLiteral("Старт"), 12, 22);
    cbStartMode = List(gbTiming, {QStringLiteral("По флагу"), QStringLiteral("По первому участнику"), QStringLiteral("По светофору")},
                       QRect(120, 18, 180, 21));
    // Index 1, starting by the first participant, is preselected.
    cbStartMode->setCurrentIndex(1);
    cbZeroLap = new QCheckBox(QStringLiteral("Первый проход - полный круг  "), gbTiming);
    cbZeroLap->setGeometry(120, 45, 280, 17);
    Label(gbTiming, QStringLiteral("Мин. время круга"), 12, 72);
    dtMinLapTime = TimePicker(gbTiming, QRect(120, 68, 64, 21), QTime(0, 3));
    Label(gbTiming, QStringLiteral("ММ:СС"), 192, 72);
    Label(gbTiming, QStringLiteral("Финиш"), 12, 100);
    cbFinishMode = List(gbTiming, {QStringLiteral("По флагу"), QStringLiteral("Кол-во кругов"), QStringLiteral("Время заезда")},
                        QRect(120, 96, 140, 21));
    cbFinishMode->setCurrentIndex(0);
    // eRunTotalLaps and dtRunDuration share one place at (268,96). ApplyFinishMode shows at most
    // one of them.
    eRunTotalLaps = new QLineEdit(QStringLiteral("1"), gbTiming);
    eRunTotalLaps->setGeometry(268, 96, 64, 21);
    gui::HoldLineInput(eRunTotalLaps, kMaxNumberLength);
    // This field and the others hidden in this group stay hidden until ApplyFinishMode runs from
    // FormShow or from a finish-mode change.
    eRunTotalLaps->hide();
    dtRunDuration = TimePicker(gbTiming, QRect(268, 96, 64, 21), QTime(0, 10));
    dtRunDuration->hide();
    lRunDuration = Label(gbTiming, QStringLiteral("ЧЧ:ММ"), 340, 100);
    lRunDuration->hide();
    lExtraLaps = Label(gbTiming, QStringLiteral("Доп. круги"), 12, 128);
    lExtraLaps->hide();
    eExtraLaps = new QLineEdit(QStringLiteral("0"), gbTiming);
    eExtraLaps->setGeometry(120, 124, 64, 21);
    gui::HoldLineInput(eExtraLaps, kMaxNumberLength);
    eExtraLaps->setToolTip(QStringLiteral("Количество дополнительных полных кругов, после истечения времени заезда"));
    eExtraLaps->hide();
    cbCloseRunImmediatelly = new QCheckBox(QStringLiteral("Сразу закрыть заезд"), gbTiming);
    cbCloseRunImmediatelly->setGeometry(200, 126, 200, 17);
    cbCloseRunImmediatelly->hide();

    gbResults = new QGroupBox(QStringLiteral("Результаты"), this);
    gbResults->setGeometry(8, 274, 416, 338);
    Label(gbResults, QStringLiteral("Зачетные круги"), 12, 22);
    cbQualLapsMode = List(gbResults,
                          {QStringLiteral("Все"), QStringLiteral("Первые N"), QStringLiteral("Кроме первых N"),
                           QStringLiteral("Перечисленные, через запятую")},
                          QRect(150, 18, 184, 21));
    cbQualLapsMode->setCurrentIndex(0);
    eQualLapsN = new QLineEdit(QStringLiteral("3"), gbResults);
    eQualLapsN->setGeometry(340, 18, 64, 21);
    gui::HoldLineInput(eQualLapsN, kMaxEventLineLength);   // N, or the laps listed with commas
    Label(gbResults, QStringLiteral("Схема начисления очков"), 12, 50);
    // The single blank item means no schema. FillPointsSchemas puts the event's schema names after
    // it.
    cbPointsSchemas = List(gbResults, {QString()}, QRect(150, 46, 170, 21));
    cbPointsSchemas->setCurrentIndex(0);
    Button3 = new QPushButton(QStringLiteral("Настроить"), gbResults);
    Button3->setGeometry(326, 45, 78, 23);
    Label(gbResults, QStringLiteral("Квалифицировать"), 12, 78);
    cbQualRequirements = List(gbResults,
                              {QStringLiteral("Всех стартовавших"), QStringLiteral("Максимальное количество участников"),
                               QStringLiteral("Максимальное время круга"), QStringLiteral("Минимальное количество кругов"),
                               QStringLiteral("% пройденной дистанции"), QStringLiteral("Всех зарегистрированных в заезде")},
                              QRect(150, 74, 254, 21));
    // Index -1 shows nothing until FillFromRun selects a run's value. While nothing is chosen,
    // ApplyQualRequirement leaves the number and time fields hidden.
    cbQualRequirements->setCurrentIndex(-1);
    cbQualRequirements->setEnabled(false);   // nothing enables it: it shows what a run holds and passes it on
    eQualNumber = new QLineEdit(QStringLiteral("20"), gbResults);
    eQualNumber->setGeometry(150, 100, 64, 21);
    gui::HoldLineInput(eQualNumber, kMaxNumberLength);
    eQualNumber->hide();
    // Key presses in this field pass through eventFilter first, which lets only digits and control
    // characters through.
    eQualNumber->installEventFilter(this);
    // This picker shares its place with eQualNumber. ApplyQualRequirement shows at most one of
    // them.
    dtQualTime = TimePicker(gbResults, QRect(150, 100, 64, 21), QTime(10, 0));
    dtQualTime->hide();
    lQualTime = Label(gbResults, QStringLiteral("ММ:СС"), 222, 104);
    lQualTime->hide();
    Label(gbResults, QStringLiteral("Сортировка"), 12, 132);
    cbSortType = List(gbResults,
                      {QStringLiteral("По лучшему кругу"), QStringLiteral("По кругам/общему времени"), QStringLiteral("По сумме кругов")},
                      QRect(150, 128, 184, 21));
    cbSortType->setCurrentIndex(0);
    Label(gbResults, QStringLiteral("Заголовок\nпротокола"), 12, 160);
    ePrintHeader = new QPlainTextEdit(gbResults);
    ePrintHeader->setLineWrapMode(QPlainTextEdit::NoWrap);
    ePrintHeader->setGeometry(150, 156, 254, 90);
    gui::HoldLinesInput(ePrintHeader, kMaxHeaderLineLength);
    Label(gbResults, QStringLiteral("Шаблон протокола"), 12, 258);
    // The list is empty until FillReportTemplates reads the template folder.
    cbReportTemplate = List(gbResults, {}, QRect(150, 254, 184, 21));
    cbSplitClasses = new QCheckBox(QStringLiteral("Разбить по классам"), gbResults);
    cbSplitClasses->setGeometry(150, 280, 200, 17);
    cbPrintDetailedLaps = new QCheckBox(QStringLiteral("Печатать все круги"), gbResults);
    cbPrintDetailedLaps->setGeometry(150, 304, 200, 17);

    // Only PrepareForNewRun shows this button. It runs the same RefuseTyped checks as OK but ends
    // with mrYes, so the caller can tell "save and add another" from a plain OK.
    bAddContinue = new QPushButton(QStringLiteral("ОК и добавить новый"), this);
    bAddContinue->setGeometry(8, 622, 150, 25);
    bAddContinue->hide();
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(268, 622, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setGeometry(349, 622, 75, 25);
    // Neither is a default button of the window: Enter in a field does not close it.
    for (QPushButton* b : {Button1, Button2, bAddContinue, Button3}) b->setAutoDefault(false);

    // Created: the start pickers show now.
    const TDateTime now = platform::Now();
    // Holds the decoded parts of now. The parts s and ms are read but not used, since the pickers
    // show hours and minutes only.
    int y, m, d, h, n, s, ms;
    platform::DecodeDate(now, y, m, d);
    platform::DecodeTime(now, h, n, s, ms);
    dtStartDate->setDate(QDate(y, m, d));
    dtStartTime->setTime(QTime(h, n));

    // Each change to the finish mode, requirement or laps-mode list re-runs its Apply method. A
    // run-mode change presets the sort order.
    gui::OnChange(cbFinishMode, [this] { cbFinishModeCloseUp(); });
    gui::OnChange(cbQualRequirements, [this] { cbQualRequirementsCloseUp(); });
    gui::OnChange(cbQualLapsMode, [this] { cbQualLapsModeChange(); });
    gui::OnChange(cbRunMode, [this] { cbRunModeChange(); });
    gui::OnClick(Button1, [this] { Button1Click(); });
    gui::OnClick(Button2, [this] { Button2Click(); });
    gui::OnClick(bAddContinue, [this] {
        if (!RefuseTyped()) done(gui::mrYes);
    });
    gui::OnClick(Button3, [this] { Button3Click(); });
}

void TrunSettingsForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Layout and focus are applied after the base show, at a point where the controls already hold
    // the values the preparers put there.
    if (opening_.Opens()) gui::Guarded([this] { FormShow(); })();
}

void TrunSettingsForm::hideEvent(QHideEvent* e)
{
    // opening_ is told of the hide before the base handler runs.
    opening_.Hidden(e);
    QDialog::hideEvent(e);
}

void TrunSettingsForm::FormShow()
{
    // The Apply calls run in this order and may each move focus. eRunName takes focus last and
    // selects its text, so typing replaces the name.
    ApplyFinishMode();
    ApplyQualRequirement();
    ApplyQualLapsMode();
    eRunName->setFocus();
    eRunName->selectAll();
}

bool TrunSettingsForm::eventFilter(QObject* watched, QEvent* e)
{
    // Only digits are typed into the qualification number; control characters pass.
    if (watched == eQualNumber && e->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(e)->text();
        // Returning true swallows the key. A key with empty text, or whose first character is
        // below 32 (Backspace, Tab), reaches the field.
        if (!text.isEmpty() && text[0].unicode() >= 32 && !(text[0] >= u'0' && text[0] <= u'9')) return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TrunSettingsForm::cbFinishModeCloseUp() { ApplyFinishMode(); }
void TrunSettingsForm::cbQualRequirementsCloseUp() { ApplyQualRequirement(); }
void TrunSettingsForm::cbQualLapsModeChange() { ApplyQualLapsMode(); }

void TrunSettingsForm::cbRunModeChange()
{
    // A race is sorted by laps and total time, practice and qualification by the best lap.
    const auto mode = static_cast<TRunMode>(cbRunMode->currentIndex());
    // The list index is cast straight to TRunMode, so the list's entries must stay in the enum's
    // order. Index -1 matches no mode and changes nothing.
    if (mode == TRunMode::Practice || mode == TRunMode::Qualification) cbSortType->setCurrentIndex(static_cast<int>(TSortMode::BestLap));
    if (mode == TRunMode::Race) cbSortType->setCurrentIndex(static_cast<int>(TSortMode::LapsAndTime));
}

// Esc and closing the window both go through done(mrCancel), so callers see the same result code
// as for the Cancel button.
void TrunSettingsForm::reject() { done(gui::mrCancel); }

void TrunSettingsForm::Button1Click()
{
    // When RefuseTyped refuses, the dialog stays open with focus on the faulty field.
    if (!RefuseTyped()) done(gui::mrOk);
}

// Returns true when the input is refused, after showing the message and focusing the field. Only
// the name is checked, plus the lap count when finishing by laps: "12" passes, while "abc" or an
// empty field is refused.
bool TrunSettingsForm::RefuseTyped()
{
    // A run without a name shows as a bare time in the event tree.
    if (eRunName->text().trimmed().isEmpty()) {
        Error(QStringLiteral("Не указано название заезда!"));
        eRunName->setFocus();
        return true;
    }
    int32_t laps = 0;
    if (cbFinishMode->currentIndex() == kFinishByLaps && !ToInt(eRunTotalLaps->text(), laps)) {
        Error(QStringLiteral("Неверно указано количество кругов!"));
        eRunTotalLaps->setFocus();
        return true;
    }
    return false;
}

void TrunSettingsForm::Button2Click() { done(gui::mrCancel); }

void TrunSettingsForm::Button3Click()
{
    // The list is rebuilt after showPointsSchemas returns, so schemas added, renamed or removed
    // there appear. Afterwards no entry is chosen, and the Write methods then store an empty
    // schema name.
    cbPointsSchemas->clear();
    cbPointsSchemas->addItem(QString());
    if (showPointsSchemas) showPointsSchemas();
    if (event_ && event_->GetPointsSchemas()) {
        const TPointsSchemas& schemas = *event_->GetPointsSchemas();
        for (int i = 0; i < schemas.GetCount(); ++i) cbPointsSchemas->addItem(FromAnsi(schemas.GetSchemeName(i)));
    }
    cbPointsSchemas->setCurrentIndex(-1);
}

void TrunSettingsForm::ApplyFinishMode()
{
    const int mode = cbFinishMode->currentIndex();
    // Index -1 (nothing chosen) leaves every field's visibility as it was.
    if (mode < 0) return;
    const bool byTime = mode == kFinishByTime;
    dtRunDuration->setVisible(byTime);
    lRunDuration->setVisible(byTime);
    eRunTotalLaps->setVisible(mode == kFinishByLaps);
    eExtraLaps->setVisible(byTime);
    lExtraLaps->setVisible(byTime);
    cbCloseRunImmediatelly->setVisible(byTime);
    // Focus moves to whichever field was just shown. The flag mode shows neither field and moves
    // no focus.
    if (mode == kFinishByLaps) eRunTotalLaps->setFocus();
    if (byTime) dtRunDuration->setFocus();
}

void TrunSettingsForm::ApplyQualRequirement()
{
    const int requirement = cbQualRequirements->currentIndex();
    if (requirement < 0) return;
    // Indices 1, 3 and 4 (maximum participants, minimum laps, % of distance) take a number, and 2
    // (maximum lap time) takes a time. Indices 0 and 5 hide both.
    const bool number = requirement == 1 || requirement == 3 || requirement == 4;
    const bool time = requirement == 2;
    eQualNumber->setVisible(number);
    dtQualTime->setVisible(time);
    lQualTime->setVisible(time);
    if (number) eQualNumber->setFocus();
    if (time) dtQualTime->setFocus();
}

void TrunSettingsForm::ApplyQualLapsMode()
{
    const int mode = cbQualLapsMode->currentIndex();
    // The N field shows for first N, all but first N, and the listed laps. It is hidden for "all"
    // and when nothing is chosen.
    eQualLapsN->setVisible(mode >= 1 && mode <= 3);
}

void TrunSettingsForm::FillReportTemplates()
{
    cbReportTemplate->clear();
    // Only files matching *.xml are listed, and they are sorted case-insensitively. When there are
    // none the index becomes -1, and the Write methods turn that empty text into default.xml.
    std::vector<std::string> files = platform::ListFolder(dataRoot_ + "/Data/Reports", "*.xml");
    QStringList names;
    for (const std::string& f : files) names << QString::fromStdString(f);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return platform::CompareTextNoCase(a.toStdU16String(), b.toStdU16String()) < 0;
    });
    cbReportTemplate->addItems(names);
    cbReportTemplate->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void TrunSettingsForm::FillPointsSchemas()
{
    cbPointsSchemas->clear();
    // The blank first entry, index 0, means no schema. When event_ is null or has no schemas, only
    // that entry is listed.
    cbPointsSchemas->addItem(QString());
    if (event_ && event_->GetPointsSchemas()) {
        const TPointsSchemas& schemas = *event_->GetPointsSchemas();
        for (int i = 0; i < schemas.GetCount(); ++i) cbPointsSchemas->addItem(FromAnsi(schemas.GetSchemeName(i)));
    }
    cbPointsSchemas->setCurrentIndex(0);
}

void TrunSettingsForm::PrepareForNewRun(TSportEvent* event, TDateTime defaultStart)
{
    // event_ is kept so that FillPointsSchemas and Button3Click can read the event's schemas.
    event_ = event;
    eRunName->setText(QStringLiteral("Новый заезд"));
    FillReportTemplates();
    FillPointsSchemas();
    int y, m, d, h, n, s, ms;
    platform::DecodeDate(defaultStart, y, m, d);
    platform::DecodeTime(defaultStart, h, n, s, ms);
    dtStartDate->setDate(QDate(y, m, d));
    dtStartTime->setTime(QTime(h, n));
    // The add-another button appears only for a new run. FillFromRun hides it again.
    bAddContinue->show();
}

void TrunSettingsForm::FillFromRun(const TRun& run, TSportEvent* event)
{
    event_ = event;
    // The pickers first: a time they cannot show stops here, before any control changed.
    const int minLap = run.GetMinLapTime(), total = run.GetTotalTime(), qualTime = run.GetQualTime();
    // For example, a minimum lap of 185000 ms gives PickerTime(3, 5), shown as 03:05, which
    // MinutesSecondsMs reads back as 185000.
    const QTime minLapShown = PickerTime(minLap / 60000, minLap % 60000 / 1000);
    // For example, a total of 5400000 ms gives hours 1 and minutes 5400 % 3600 / 60 = 30, shown as
    // 01:30. Seconds in the stored time are dropped.
    const QTime durationShown = PickerTime(total / 3600000, total / 1000 % 3600 / 60);
    // For example, a qualifying time of 600000 ms gives minutes 10 and seconds 0, the same 10:00
    // the constructor presets.
    const QTime qualShown = PickerTime(qualTime / 1000 / 60, qualTime / 1000 % 60);

    FillReportTemplates();
    const QString runTemplate = FromAnsi(run.GetReportTemplate());
    int templateIndex = -1;
    // Template names are matched case-insensitively. With no match the index stays -1, which the
    // Write methods store as default.xml.
    for (int i = 0; i < cbReportTemplate->count(); ++i) {
        if (cbReportTemplate->itemText(i).compare(runTemplate, Qt::CaseInsensitive) == 0) {
            templateIndex = i;
            break;
        }
    }
    cbReportTemplate->setCurrentIndex(templateIndex);

    cbSplitClasses->setChecked(run.GetSplitClasses() != 0);
    eRunName->setText(FromAnsi(run.GetName()));
    int y, m, d, h, n, s, ms;
    platform::DecodeDate(run.GetDate(), y, m, d);
    dtStartDate->setDate(QDate(y, m, d));
    platform::DecodeTime(run.GetTime(), h, n, s, ms);
    dtStartTime->setTime(QTime(h, n));
    // A stored value outside the list's range leaves nothing chosen, and WriteExistingRun then
    // keeps the stored value.
    auto select = [](QComboBox* list, int value) { list->setCurrentIndex(value >= 0 && value < list->count() ? value : -1); };
    select(cbRunMode, static_cast<int>(run.GetRunMode()));
    select(cbStartMode, run.GetStartMode());
    cbZeroLap->setChecked(run.GetZeroLap() != 0);
    dtMinLapTime->setTime(minLapShown);
    select(cbFinishMode, run.GetFinishMode());
    eRunTotalLaps->setText(QString::number(run.GetTotalLaps()));
    dtRunDuration->setTime(durationShown);
    select(cbQualRequirements, run.GetQualReq());
    eQualNumber->setText(QString::number(run.GetQualNum()));
    dtQualTime->setTime(qualShown);
    select(cbSortType, static_cast<int>(run.GetSortMode()));
    ePrintHeader->setPlainText(FromAnsi(run.GetPrintHeader()));
    eExtraLaps->setText(QString::number(run.GetExtraLaps()));
    select(cbQualLapsMode, run.GetQualLapsMode());
    cbPrintDetailedLaps->setChecked(run.GetPrintDetailedLaps() != 0);
    // In listed mode the laps show comma-joined, for example 2,4,6, which DelimitedItems splits
    // again on write. In the other modes the field shows the lap count.
    if (cbQualLapsMode->currentIndex() == kQualLapsListed) {
        QStringList laps;
        for (int i = 0; i < run.GetQualLapsListCount(); ++i) laps << QString::number(run.GetQualLapsListItem(i));
        eQualLapsN->setText(laps.join(u','));
    } else {
        eQualLapsN->setText(QString::number(run.GetQualLapsCount()));
    }
    FillPointsSchemas();
    const QString schema = FromAnsi(run.GetPointsSchemaName());
    // The search starts at 1 to skip the blank entry and matches case exactly. An unknown name
    // leaves the blank entry chosen, and it is written back as an empty name.
    for (int i = 1; i < cbPointsSchemas->count(); ++i) {
        if (cbPointsSchemas->itemText(i) == schema) {
            cbPointsSchemas->setCurrentIndex(i);
            break;
        }
    }
    cbCloseRunImmediatelly->setChecked(run.GetCloseImmediately() != 0);
    bAddContinue->hide();
}

std::string TrunSettingsForm::RunName() const { return ToAnsi(eRunName->text()); }

TDateTime TrunSettingsForm::StartDate() const
{
    const QDate d = dtStartDate->date();
    // Only the date part is encoded. StartTime supplies the time of day separately.
    return platform::EncodeDate(d.year(), d.month(), d.day());
}

TDateTime TrunSettingsForm::StartTime() const
{
    const QTime t = dtStartTime->time();
    // Seconds and milliseconds are always zero, because the picker holds hours and minutes only.
    return platform::EncodeTime(t.hour(), t.minute(), 0, 0);
}

void TrunSettingsForm::Error(const QString& text)
{
    gui::MessageBox(this, text, QStringLiteral("Ошибка"), MB_OK | MB_ICONERROR);
}

void TrunSettingsForm::ReadQualLaps(TRun& run)
{
    // The mode is read from the run itself, so both Write methods set QualLapsMode before calling
    // this. For mode 0 the stored list and count stay untouched.
    const int mode = run.GetQualLapsMode();
    if (mode == 0) return;
    if (mode == kQualLapsListed) {
        run.ClearQualLapsList();
        // Each item must be a whole number. At the first item that is not, an error is shown and
        // reading stops.
        for (const QString& item : DelimitedItems(eQualLapsN->text())) {
            int32_t lap = 0;
            if (!ToInt(item, lap)) {
                Error(QStringLiteral("Ошибка при вводе перечня зачетных кругов!"));
                return;
            }
            run.AddQualLapsListItem(lap);
        }
        return;
    }
    run.ClearQualLapsList();
    int32_t count = 0;
    if (!ToInt(eQualLapsN->text(), count)) {
        Error(QStringLiteral("Ошибка при вводе количества зачетных кругов!"));
        // A count that is not a whole number is stored as 1 after the error message.
        count = 1;
    }
    run.SetQualLapsCount(count);
}

void TrunSettingsForm::WriteNewRun(TRun& run)
{
    int32_t number = 0;
    // A list without a chosen entry writes nothing: the run keeps its initial value, never -1.
    auto index = [](const QComboBox* list, const std::function<void(int)>& set) {
        // Only a chosen entry is written, through the setter passed in.
        if (list->currentIndex() >= 0) set(list->currentIndex());
    };
    run.SetZeroLap(cbZeroLap->isChecked() ? 1 : 0);
    run.SetPrintHeader(ToAnsi(ePrintHeader->toPlainText()));
    // An empty template text, whether from no files or nothing chosen, is stored as default.xml.
    run.SetReportTemplate(cbReportTemplate->currentText().isEmpty() ? std::string("default.xml") : ToAnsi(cbReportTemplate->currentText()));
    run.SetDate(StartDate());
    run.SetTime(StartTime());
    index(cbRunMode, [&](int v) { run.SetRunMode(static_cast<TRunMode>(v)); });
    index(cbStartMode, [&](int v) { run.SetStartMode(v); });
    run.SetPrintDetailedLaps(cbPrintDetailedLaps->isChecked() ? 1 : 0);
    run.SetPointsSchemaName(ToAnsi(cbPointsSchemas->currentText()));
    // The minimum lap picker reads as minutes and seconds.
    run.SetMinLapTime(MinutesSecondsMs(dtMinLapTime));
    index(cbFinishMode, [&](int v) { run.SetFinishMode(v); });
    // A non-numeric extra-laps text stores 0 here, while WriteExistingRun keeps the stored value
    // instead.
    run.SetExtraLaps(ToInt(eExtraLaps->text(), number) ? number : 0);
    if (ToInt(eRunTotalLaps->text(), number)) run.SetTotalLaps(number);
    run.SetTotalTime(HoursMinutesMs(dtRunDuration));
    run.SetQualReq(cbQualRequirements->currentIndex());
    if (ToInt(eQualNumber->text(), number)) run.SetQualNum(number);
    run.SetQualTime(MinutesSecondsMs(dtQualTime));
    index(cbSortType, [&](int v) { run.SetSortMode(static_cast<TSortMode>(v)); });
    // The two boxes the dialog shows for a new run too.
    run.SetSplitClasses(cbSplitClasses->isChecked() ? 1 : 0);
    run.SetCloseImmediately(cbCloseRunImmediatelly->isChecked() ? 1 : 0);
    // The laps mode must be set before ReadQualLaps, which reads it back from the run.
    index(cbQualLapsMode, [&](int v) { run.SetQualLapsMode(v); });
    ReadQualLaps(run);
}

void TrunSettingsForm::WriteExistingRun(TRun& run)
{
    int32_t number = 0;
    // A list without a chosen entry (a stored value it has no entry for) keeps the stored value.
    auto index = [](const QComboBox* list, const std::function<void(int)>& set) {
        if (list->currentIndex() >= 0) set(list->currentIndex());
    };
    run.SetPrintHeader(ToAnsi(ePrintHeader->toPlainText()));
    run.SetReportTemplate(cbReportTemplate->currentText().isEmpty() ? std::string("default.xml") : ToAnsi(cbReportTemplate->currentText()));
    run.SetSplitClasses(cbSplitClasses->isChecked() ? 1 : 0);
    // The run's name is written here from the field. WriteNewRun does not set the name.
    run.SetName(ToAnsi(eRunName->text()));
    run.SetDate(StartDate());
    run.SetTime(StartTime());
    index(cbRunMode, [&](int v) { run.SetRunMode(static_cast<TRunMode>(v)); });
    index(cbStartMode, [&](int v) { run.SetStartMode(v); });
    run.SetPrintDetailedLaps(cbPrintDetailedLaps->isChecked() ? 1 : 0);
    run.SetZeroLap(cbZeroLap->isChecked() ? 1 : 0);
    run.SetMinLapTime(MinutesSecondsMs(dtMinLapTime));
    index(cbFinishMode, [&](int v) { run.SetFinishMode(v); });
    run.SetCloseImmediately(cbCloseRunImmediatelly->isChecked() ? 1 : 0);
    run.SetPointsSchemaName(ToAnsi(cbPointsSchemas->currentText()));
    if (ToInt(eRunTotalLaps->text(), number)) run.SetTotalLaps(number);
    run.SetTotalTime(HoursMinutesMs(dtRunDuration));
    index(cbQualRequirements, [&](int v) { run.SetQualReq(v); });
    if (ToInt(eQualNumber->text(), number)) run.SetQualNum(number);
    if (ToInt(eExtraLaps->text(), number)) run.SetExtraLaps(number);
    // As in WriteNewRun, the mode is set before ReadQualLaps reads it from the run.
    index(cbQualLapsMode, [&](int v) { run.SetQualLapsMode(v); });
    ReadQualLaps(run);
    run.SetQualTime(MinutesSecondsMs(dtQualTime));
    index(cbSortType, [&](int v) { run.SetSortMode(static_cast<TSortMode>(v)); });
}

TDateTime TrunSettingsForm::NextDefaultStart() const
{
    // For example, a 10:00 start with a by-time finish of 00:30 adds 1800000 / 86400000 ≈ 0.0208
    // day and gives 10:30. For any other finish mode the result is 10:10.
    const double start = StartDate().Val + StartTime().Val;
    if (cbFinishMode->currentIndex() == kFinishByTime) return TDateTime(start + static_cast<double>(HoursMinutesMs(dtRunDuration)) / kMsPerDay);
    return TDateTime(start + kTenMinutes);
}
