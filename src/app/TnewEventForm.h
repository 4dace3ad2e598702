#pragma once
// The event data dialog: the header of an event, filled from it and taken back into it by the main
// window.
#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TSportEvent;

class TnewEventForm : public QDialog {
public:
    explicit TnewEventForm(QWidget* owner = nullptr);

    void Fill(const TSportEvent& event);
    void FillBlank(double today);
    // Dates, organiser, place, chief, arbiter, secretary and marshals 0 to 2; the name only with withName.
    void TakeInto(TSportEvent& event, bool withName) const;
    std::string EventName() const;   // eEventName in the system code page

    QPlainTextEdit* eEventName;
    QPlainTextEdit* eOrganizators;
    QLineEdit* eEventPlace;
    QDateEdit* dtStartDate;
    QDateEdit* dtEndDate;
    QPlainTextEdit* eRaceChief;
    QPlainTextEdit* eRaceMainArbiter;
    QPlainTextEdit* eRaceMainSecr;
    QPlainTextEdit* eRaceMarshall1;
    QPlainTextEdit* eRaceMarshall2;
    QPlainTextEdit* eRaceMarshall3;
    QPushButton* Button1;
    QPushButton* Button2;
};
