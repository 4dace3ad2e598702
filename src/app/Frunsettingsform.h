#pragma once
// The run settings dialog: name, start, modes, start and finish rules, minimum lap time, qualifying
// laps, qualification requirement, sort order, print header, report template and points schema of one
// run. The groups-and-runs editor prepares it (a new run, or filled from a run), shows it modally and,
// after OK, has it write its values into the run. Its controls keep their values between uses.
// GUI thread only.
#include <QDialog>
#include <functional>
#include <string>

#include "platform/datetime.h"
#include "platform/gui/events.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimeEdit;
class TRun;
class TSportEvent;

class TrunSettingsForm : public QDialog {
public:
    // dataRoot: the data root ("…/Varnetik"), whose "Data/Reports" holds the report templates.
    explicit TrunSettingsForm(const std::string& dataRoot, QWidget* owner = nullptr);

    // A new run: "Новый заезд", the lists rebuilt, the start pickers at defaultStart and "ОК и добавить
    // новый" shown; everything else as the previous use left it.
    void PrepareForNewRun(TSportEvent* event, TDateTime defaultStart);
    // The controls from an existing run. Throws EConvertError when a picker cannot show a stored time
    // (24 minutes or more for the lap and qualifying times, 24 hours for the duration).
    void FillFromRun(const TRun& run, TSportEvent* event);
    // Writes the dialog into a run just created with the dialog's name.
    void WriteNewRun(TRun& run);
    // Writes the dialog into the run it was filled from; what cannot be read keeps the run's value.
    void WriteExistingRun(TRun& run);
    // The start proposed for the next new run after one written with the dialog as it stands.
    TDateTime NextDefaultStart() const;
    // The name typed, in the model's text.
    std::string RunName() const;

    // Opens the points schemas dialog in its schemas-only form; set by the program.
    std::function<void()> showPointsSchemas;

    // Handlers.
    void FormShow();
    void cbFinishModeCloseUp();
    void cbQualRequirementsCloseUp();
    void cbQualLapsModeChange();
    void cbRunModeChange();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    QGroupBox* gbCommon;
    QGroupBox* gbTiming;
    QGroupBox* gbResults;
    QLineEdit* eRunName;
    QDateEdit* dtStartDate;
    QTimeEdit* dtStartTime;
    QComboBox* cbRunMode;
    QComboBox* cbStartMode;
    QCheckBox* cbZeroLap;
    QTimeEdit* dtMinLapTime;
    QComboBox* cbFinishMode;
    QLineEdit* eRunTotalLaps;
    QTimeEdit* dtRunDuration;
    QLabel* lRunDuration;
    QLineEdit* eExtraLaps;
    QLabel* lExtraLaps;
    QCheckBox* cbCloseRunImmediatelly;
    QComboBox* cbQualLapsMode;
    QLineEdit* eQualLapsN;
    QComboBox* cbPointsSchemas;
    QPushButton* Button3;
    QComboBox* cbQualRequirements;
    QLineEdit* eQualNumber;
    QTimeEdit* dtQualTime;
    QLabel* lQualTime;
    QComboBox* cbSortType;
    QPlainTextEdit* ePrintHeader;
    QComboBox* cbReportTemplate;
    QCheckBox* cbSplitClasses;
    QCheckBox* cbPrintDetailedLaps;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* bAddContinue;

    // The close box and Esc give Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    gui::TOpening opening_;   // FormShow runs once per opening
    void FillReportTemplates();
    void FillPointsSchemas();
    void ApplyFinishMode();
    void ApplyQualRequirement();
    void ApplyQualLapsMode();
    // Reads the qualifying laps text after QUALLAPSMODE was written.
    void ReadQualLaps(TRun& run);
    void Error(const QString& text);
    // True, after a message, when the name is empty or the lap count of a run finished by laps is
    // no whole number: the dialog then stays open with what was typed.
    bool RefuseTyped();
    TDateTime StartDate() const;
    TDateTime StartTime() const;

    std::string dataRoot_;
    TSportEvent* event_ = nullptr;   // the event of the current use, for the points schemas
};
