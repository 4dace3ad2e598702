#pragma once
// The RMonitor settings dialog: the serial port and its baud rate. Its two editable lists are the
// store of these settings for the whole run of the program: the main window fills them from the
// configuration file, shows the dialog modally (gui::ShowModal) and, after OK, hands their texts to
// the RMonitor feed; after Cancel nothing is applied and the lists keep what was typed or chosen.
// GUI thread only.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TrMonitorSettingsForm : public QDialog {
public:
    explicit TrMonitorSettingsForm(QWidget* owner = nullptr);

    QPushButton* Button1;   // "OK"
    QPushButton* Button2;   // "Отмена"
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QComboBox* cbPortName;
    QComboBox* cbBaudrate;

private:
    void Button1Click();
    void Button2Click();
};
