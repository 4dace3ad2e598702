/*
 * Tests the gui dialog functions in two ways. While a testsupport::ScriptedResponder exists, each
 * dialog is answered from its queue and recorded, so a test checks both the Windows-style result
 * and the request's kind, text, caption and flags. Other tests let the real Qt box open and drive
 * it from a zero-delay QTimer. The timer fires once the box's modal loop is running and finds the
 * box as the active modal widget. EndDialogs closes the open dialogs and answers later ones as Esc
 * would.
 */
#include "platform/gui/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"

namespace {

using gui::TDialogKind;
using testsupport::ScriptedResponder;

TEST(Dialogs, MessageBoxIsAnsweredAndShowsWhatWasAsked)
{
    ScriptedResponder responder;
    // IDYES is returned unchanged; the box's text, caption and flags are recorded for the checks
    // below.
    responder.Queue(IDYES);
    EXPECT_EQ(gui::MessageBox(nullptr, QStringLiteral("Удалить заезд?"), QStringLiteral("Подтверждение"),
                              MB_YESNO | MB_ICONQUESTION),
              IDYES);
    ASSERT_EQ(responder.Asked().size(), 1u);
    const gui::TDialogRequest& asked = responder.Asked()[0];
    EXPECT_EQ(asked.Kind, TDialogKind::MessageBox);
    EXPECT_EQ(asked.Text, QStringLiteral("Удалить заезд?"));
    EXPECT_EQ(asked.Caption, QStringLiteral("Подтверждение"));
    // IconOf and ButtonsOf split the flags into their icon bits and button bits, so each part can
    // be compared on its own.
    EXPECT_EQ(gui::IconOf(asked.Flags), MB_ICONQUESTION);
    EXPECT_EQ(gui::ButtonsOf(asked.Flags), MB_YESNO);
}

TEST(Dialogs, InputBoxGivesTheTextOrTheDefault)
{
    ScriptedResponder responder;
    responder.Queue(IDOK, QStringLiteral("12"));
    // The second call is cancelled, and InputBox then returns its default "1" rather than an empty
    // text.
    responder.Queue(IDCANCEL);
    EXPECT_EQ(gui::InputBox(nullptr, QStringLiteral("Номер"), QStringLiteral("Введите номер"), QStringLiteral("1")),
              QStringLiteral("12"));
    EXPECT_EQ(gui::InputBox(nullptr, QStringLiteral("Номер"), QStringLiteral("Введите номер"), QStringLiteral("1")),
              QStringLiteral("1"));
    ASSERT_EQ(responder.Asked().size(), 2u);
    EXPECT_EQ(responder.Asked()[0].Kind, TDialogKind::InputBox);
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Введите номер"));
    // Value records the default the box was opened with.
    EXPECT_EQ(responder.Asked()[0].Value, QStringLiteral("1"));
}

TEST(Dialogs, FileDialogsChangeTheNameOnlyWhenConfirmed)
{
    ScriptedResponder responder;
    responder.Queue(IDOK, QStringLiteral("/tmp/results.xlsx"));
    // The cancel answers the open dialog below, which must then leave the name as it was.
    responder.Queue(IDCANCEL);
    QString name = QStringLiteral("results.xlsx");
    // Confirmed, so the name is replaced with the path the responder gave.
    EXPECT_TRUE(gui::SaveFileDialog(nullptr, QStringLiteral("Экспорт"), QStringLiteral("Excel (*.xlsx)|*.xlsx"), name));
    EXPECT_EQ(name, QStringLiteral("/tmp/results.xlsx"));
    EXPECT_FALSE(gui::OpenFileDialog(nullptr, QStringLiteral("Открыть"), QString(), name));
    EXPECT_EQ(name, QStringLiteral("/tmp/results.xlsx"));
    EXPECT_EQ(responder.Asked()[0].Kind, TDialogKind::SaveFile);
    EXPECT_EQ(responder.Asked()[0].Filter, QStringLiteral("Excel (*.xlsx)|*.xlsx"));
    EXPECT_EQ(responder.Asked()[1].Kind, TDialogKind::OpenFile);
}

TEST(Dialogs, ModalWindowIsFilledInByTheResponderAndGivesItsResult)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Настройки"));
    auto* edit = new QLineEdit(&dialog);
    ScriptedResponder responder;
    // A queued callable receives the request itself. Window is the dialog being shown, so the
    // callable can fill in the dialog's fields before choosing the result.
    responder.Queue([](const gui::TDialogRequest& r) {
        r.Window->findChild<QLineEdit*>()->setText(QStringLiteral("COM2"));
        return gui::TDialogAnswer{gui::mrOk, QString()};
    });
    EXPECT_EQ(gui::ShowModal(&dialog), gui::mrOk);
    EXPECT_EQ(edit->text(), QStringLiteral("COM2"));
    // The caption recorded for a modal window is its window title.
    EXPECT_EQ(responder.Asked()[0].Caption, QStringLiteral("Настройки"));
}

// A stop signal while a box stands over a modal window: both end as their Esc ends them, and
// whatever the ending program still asks is answered so at once, neither shown nor put to the
// responder.
TEST(Dialogs, EndingAnswersTheOpenDialogsAndEveryLaterOneAsTheirEsc)
{
    struct ShownAgain {
        // The destructor calls EndDialogs(false) on scope exit, however the test ends, so dialogs
        // are shown again after this test.
        ~ShownAgain() { gui::EndDialogs(false); }
    } shownAgain;
    QDialog window;
    int boxResult = -1;
    // The outer timer fires inside ShowModal's loop and opens the box; the inner one fires inside
    // the box's own loop, so EndDialogs runs while both are open.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { gui::EndDialogs(); });
        boxResult = gui::MessageBox(&window, QStringLiteral("Сохранить?"), QStringLiteral("Подтверждение"),
                                    MB_YESNOCANCEL | MB_ICONQUESTION);
    });
    EXPECT_EQ(gui::ShowModal(&window), QDialog::Rejected);
    // Esc on a Yes/No/Cancel box gives IDCANCEL, and the window beneath it ends rejected and
    // hidden.
    EXPECT_EQ(boxResult, IDCANCEL);
    EXPECT_FALSE(window.isVisible());

    // With the program ending, nothing reaches this responder. Yes/No is answered IDNO and OK
    // IDOK. The input query and the file dialog are refused without touching their text, the modal
    // window gives mrCancel, and the popup menu chooses no action.
    ScriptedResponder responder;
    EXPECT_EQ(gui::MessageBox(nullptr, QStringLiteral("?"), QString(), MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(gui::MessageBox(nullptr, QStringLiteral("!"), QString(), MB_OK | MB_ICONERROR), IDOK);
    QString value = QStringLiteral("1");
    EXPECT_FALSE(gui::InputQuery(nullptr, QString(), QString(), value));
    EXPECT_EQ(value, QStringLiteral("1"));
    QString name;
    EXPECT_FALSE(gui::SaveFileDialog(nullptr, QString(), QString(), name));
    EXPECT_EQ(gui::ShowModal(&window), gui::mrCancel);
    EXPECT_FALSE(window.isVisible());
    QMenu menu;
    menu.addAction(QStringLiteral("Удалить"));
    EXPECT_EQ(gui::PopupMenu(&menu, QPoint()), nullptr);
    EXPECT_TRUE(responder.Asked().empty());
}

// The real box, clicked by the test once it is up: its buttons give the Windows results.
struct RealBoxCase {
    const char* name;
    uint32_t flags;
    QMessageBox::StandardButton click;  // NoButton: closed by Esc
    int expected;
};
void PrintTo(const RealBoxCase& c, std::ostream* os) { *os << c.name; }

// Escape gives IDNO on a Yes/No box and IDCANCEL on an OK/Cancel box, as the two escape rows show.
const RealBoxCase kRealBoxes[] = {
    {"ok", MB_OK | MB_ICONERROR, QMessageBox::Ok, IDOK},
    {"yes", MB_YESNO | MB_ICONQUESTION, QMessageBox::Yes, IDYES},
    {"no", MB_YESNO | MB_ICONWARNING, QMessageBox::No, IDNO},
    {"escape_on_yes_no_is_no", MB_YESNO, QMessageBox::NoButton, IDNO},
    {"escape_on_ok_cancel_is_cancel", MB_OKCANCEL, QMessageBox::NoButton, IDCANCEL},
    {"cancel_of_three", MB_YESNOCANCEL, QMessageBox::Cancel, IDCANCEL},
};

class RealMessageBox : public ::testing::TestWithParam<RealBoxCase> {};

TEST_P(RealMessageBox, GivesTheWindowsResult)
{
    const RealBoxCase& c = GetParam();
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString yesText;
    // With zero delay the callback runs once MessageBox's modal loop is running, and by then the
    // box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // An ASSERT inside the lambda only returns from the lambda; the failure is still recorded
        // for the test.
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            yesText = yes->text().remove(QLatin1Char('&'));
        if (c.click == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(c.click)->click();
    });
    EXPECT_EQ(gui::MessageBox(nullptr, QStringLiteral("text"), QStringLiteral("caption"), c.flags), c.expected);
    // The icon bits of the flags map to Qt icons: error to Critical, question to Question, warning
    // to Warning, and none to NoIcon.
    const QMessageBox::Icon expectedIcon = gui::IconOf(c.flags) == MB_ICONERROR      ? QMessageBox::Critical
                                           : gui::IconOf(c.flags) == MB_ICONQUESTION ? QMessageBox::Question
                                           : gui::IconOf(c.flags) == MB_ICONWARNING  ? QMessageBox::Warning
                                                                                     : QMessageBox::NoIcon;
    EXPECT_EQ(icon, expectedIcon);
    if (gui::ButtonsOf(c.flags) == MB_YESNO) {
        EXPECT_EQ(yesText, QStringLiteral("Да")) << "Qt's own button texts are Russian";
    }
}

// The title bar shows the whole caption: the box is as wide as the caption in the bold title font
// beside the title bar's icon and buttons, however short its text.
TEST(Dialogs, AMessageBoxIsWideEnoughForItsCaption)
{
    const QString caption = QStringLiteral("Требуется подтверждение");
    QImage picture;
    int width = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Lets the box finish its layout before its width is read.
        QApplication::processEvents();
        width = box->width();
        // The grab is saved under VARNETIK_SCREENS_DIR, which is created first if needed; the test
        // only checks that the picture is as wide as the box.
        picture = box->grab().toImage();
        QDir().mkpath(QStringLiteral(VARNETIK_SCREENS_DIR));
        picture.save(QStringLiteral(VARNETIK_SCREENS_DIR "/message_box_caption.png"));
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(gui::MessageBox(nullptr, QStringLiteral("Точно?"), caption, MB_YESNO | MB_ICONQUESTION), IDNO);
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const QFontMetrics metrics(font);
    // A title bar is taken as the bold title font's height plus 8. The box must fit the caption's
    // advance plus four of these, which is the room allowed for the title bar's icon and buttons.
    const int titleBar = metrics.height() + 8;
    EXPECT_GE(width, metrics.horizontalAdvance(caption) + 4 * titleBar) << "the box is " << width << " px wide";
    EXPECT_EQ(picture.width(), width);
}

// An input box too: its title bar shows the whole caption ("Количество мест в схеме").
TEST(Dialogs, AnInputBoxIsWideEnoughForItsCaption)
{
    const QString caption = QStringLiteral("Количество мест в схеме");
    QStringList cut;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QApplication::processEvents();
        // CutCaptions lists the captions shown cut short within the box; none are expected.
        cut = testsupport::CutCaptions(box);
        testsupport::SaveScreen(box, QStringLiteral("input_box_caption"));
        // Esc cancels the box, so InputQuery returns false and leaves value as it was.
        QTest::keyClick(box, Qt::Key_Escape);
    });
    QString value = QStringLiteral("10");
    EXPECT_FALSE(gui::InputQuery(nullptr, caption, QStringLiteral("Значение"), value));
    EXPECT_EQ(value, QStringLiteral("10"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Boxes, RealMessageBox, ::testing::ValuesIn(kRealBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
