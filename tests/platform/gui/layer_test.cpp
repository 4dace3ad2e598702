// The small services of the GUI layer: clipboard, timers, status bar panels, image lists, align and
// splitters, the tree, the event semantics, exceptions in handlers, the drag session.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <stdexcept>

#include "platform/gui/align.h"
#include "platform/gui/application.h"
#include "platform/gui/clipboard.h"
#include "platform/gui/drag.h"
#include "platform/gui/events.h"
#include "platform/gui/imagelist.h"
#include "platform/gui/listview.h"
#include "platform/gui/panel.h"
#include "platform/gui/statusbar.h"
#include "platform/gui/timer.h"
#include "platform/gui/tree.h"
#include "platform/gui/window_bridge.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"

namespace {

using testsupport::ShownWindow;

TEST(Clipboard, HoldsText)
{
    gui::SetClipboardText(QStringLiteral("1\tИванов\t1:02.345"));
    EXPECT_EQ(gui::ClipboardText(), QStringLiteral("1\tИванов\t1:02.345"));
}

TEST(Timer, TickCallsOnTimerOnlyWhileEnabled)
{
    // Tick calls OnTimer at once while the timer is enabled, without waiting for the interval; a
    // new timer starts enabled.
    gui::TTimer timer(nullptr, 500);
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.Tick();
    timer.SetEnabled(false);
    timer.Tick();
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(timer.Interval(), 500);
}

TEST(StatusBar, OwnerDrawnPanelsAreDrawnByTheWindow)
{
    ShownWindow window(QSize(400, 60));
    auto* bar = new gui::TStatusBar(window.Widget());
    bar->setGeometry(0, 0, 400, 24);
    bar->AddPanel(100).Text = QStringLiteral("Готов");
    // Only this owner-drawn panel, index 1, is passed to OnDrawPanel; the bar draws the other
    // panels itself.
    bar->AddPanel(120, gui::TStatusPanelStyle::psOwnerDraw);
    bar->AddPanel(50);
    std::vector<int> drawn;
    bar->OnDrawPanel = [&](gui::TStatusBar*, int panel, gui::TPaintCanvas& canvas, const QRect& r) {
        drawn.push_back(panel);
        canvas.BrushColor = 0x0000FF;  // a lost retranslator
        canvas.FillRect(r);
    };
    bar->show();
    const QImage image = testsupport::Render(bar);
    EXPECT_EQ(drawn, std::vector<int>{1});
    // 0x0000FF has red in its low byte. The painted panel shows it at its centre, while the text
    // panel beside it stays unpainted.
    EXPECT_EQ(testsupport::PixelAt(image, bar->PanelRect(1).center()), 0x0000FF);
    EXPECT_NE(testsupport::PixelAt(image, bar->PanelRect(0).center() + QPoint(30, 0)), 0x0000FF);
    EXPECT_EQ(bar->PanelRect(2).right(), 400 - 2) << "the last panel takes the rest";
    EXPECT_GT(testsupport::CountColour(image, bar->PanelRect(0), gui::clBlack), 0) << "text panel";
    testsupport::SaveScreen(bar, QStringLiteral("status_bar"));
}

TEST(ImageList, GreyedPicturesForDisabledEntries)
{
    // Pictures are 4 by 4, and Add returns each picture's index, 0 for the first.
    gui::TImageList images(4, 4);
    QPixmap red(4, 4);
    red.fill(Qt::red);
    EXPECT_EQ(images.Add(red), 0);
    // Greyed pixels have equal red, green and blue.
    const QColor greyed = images.Greyed(0).toImage().pixelColor(1, 1);
    EXPECT_EQ(greyed.red(), greyed.green());
    EXPECT_EQ(greyed.green(), greyed.blue());
    // An index with no picture gives a null pixmap.
    EXPECT_TRUE(images.Picture(1).isNull());
}

TEST(ImageList, TransparentColourIsMaskedOut)
{
    gui::TImageList images(2, 1);
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, gui::ToQColor(gui::clBlue));
    picture.setPixelColor(1, 0, gui::ToQColor(gui::clLime));
    // Pixels of exactly the given colour become fully transparent, and the other pixels stay
    // opaque.
    images.AddMasked(QPixmap::fromImage(picture), gui::clBlue);
    const QImage masked = images.Picture(0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(masked.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(masked.pixelColor(1, 0).alpha(), 255);
}

TEST(Align, TopBottomLeftRightThenClient)
{
    ShownWindow window(QSize(400, 300));
    auto* layout = new gui::TAlignLayout(window.Widget());
    auto make = [&] { return new QWidget(window.Widget()); };
    QWidget *top = make(), *bottom = make(), *left = make(), *right = make(), *client = make();
    // Whatever order they are added in, controls are placed by their alignment. Top and bottom
    // come first, across the whole width. Left and right then take the height between them, and
    // the client gets what remains.
    layout->Add(client, gui::TAlign::alClient);
    layout->Add(top, gui::TAlign::alTop, 40);
    layout->Add(bottom, gui::TAlign::alBottom, 20);
    layout->Add(left, gui::TAlign::alLeft, 100);
    layout->Add(right, gui::TAlign::alRight, 50);
    // A splitter 4 wide, placed just past the alLeft control of the layout, which it resizes.
    auto* splitter = new gui::TSplitter(window.Widget(), layout, gui::TAlign::alLeft, 4);
    // In 400 by 300, top takes 40 and bottom 20, leaving 240 of height from y 40. Left takes x 0
    // to 100, the splitter 100 to 104, and right 350 to 400, so the client runs from 104 to 350,
    // 246 wide.
    layout->setGeometry(QRect(0, 0, 400, 300));
    EXPECT_EQ(top->geometry(), QRect(0, 0, 400, 40));
    EXPECT_EQ(bottom->geometry(), QRect(0, 280, 400, 20));
    EXPECT_EQ(left->geometry(), QRect(0, 40, 100, 240));
    EXPECT_EQ(splitter->geometry(), QRect(100, 40, 4, 240));
    EXPECT_EQ(right->geometry(), QRect(350, 40, 50, 240));
    EXPECT_EQ(client->geometry(), QRect(104, 40, 246, 240));

    // Pressing at x 2 and moving to x 32 drags by 30, so left grows to 130 and the client starts
    // at 134, 216 wide.
    QTest::mousePress(splitter, Qt::LeftButton, Qt::NoModifier, QPoint(2, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(32, 100), splitter->mapToGlobal(QPointF(32, 100)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(splitter, &move);
    EXPECT_EQ(left->width(), 130);
    EXPECT_EQ(client->geometry(), QRect(134, 40, 216, 240));
}

TEST(ListView, TheHeaderStandsAboveTheRowsWhenTheListWasBuiltInsideAHiddenWindow)
{
    // A plain QWidget is used rather than ShownWindow, so the list is built while its window is
    // still hidden.
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* list = new gui::TListView(&window);
    layout->addWidget(list);
    list->AddColumn(QStringLiteral("No"), 60);
    list->AddColumn(QStringLiteral("Pilot"), 400);
    window.resize(300, 200);
    window.show();
    ShownWindow::Settle();
    EXPECT_GT(list->Header()->height(), 0);
    // The header's last row plus one is the viewport's first row: the two touch without
    // overlapping.
    EXPECT_EQ(list->Header()->geometry().bottom() + 1, list->viewport()->geometry().top());
}

TEST(Panel, ColourCaptionAndAlignedChildrenInsideTheBevel)
{
    ShownWindow window(QSize(300, 200));
    auto* panel = new gui::TPanel(window.Widget());
    panel->setGeometry(0, 0, 300, 200);
    panel->SetColor(0x00E212);
    panel->SetCaption(QStringLiteral("Нет заезда"));
    auto* top = new QWidget(panel);
    panel->Layout()->Add(top, gui::TAlign::alTop, 30);
    panel->show();
    ShownWindow::Settle();
    // Aligned children sit inside the one-unit bevel, starting at (1, 1) and 300 - 2 wide.
    EXPECT_EQ(top->geometry(), QRect(1, 1, 298, 30));
    const QImage image = testsupport::Render(panel);
    // A point near the bottom shows the panel colour, and the caption's black appears below the
    // top child.
    EXPECT_EQ(testsupport::PixelAt(image, QPoint(10, 190)), 0x00E212);
    EXPECT_GT(testsupport::CountColour(image, QRect(0, 31, 300, 168), gui::clBlack), 0) << "the caption";
}

TEST(Tree, NodesCarryDataAndEditsPassThroughTheWindow)
{
    ShownWindow window;
    auto* tree = new gui::TTreeView(window.Widget());
    tree->setGeometry(0, 0, 300, 200);
    tree->show();
    int group = 7, run = 8;
    gui::TTreeNode* g = tree->AddChild(nullptr, QStringLiteral("Группа"), &group);
    gui::TTreeNode* r = tree->AddChild(g, QStringLiteral("Заезд 1"), &run);
    // Data returns the pointer stored with the node.
    EXPECT_EQ(gui::TTreeView::Data(r), &run);
    EXPECT_EQ(gui::TTreeView::Data(g), &group);
    // The handler takes the text by reference, and whatever it leaves there is what the node
    // keeps.
    tree->OnEdited = [](gui::TTreeNode*, QString& text) { text = text.trimmed(); };
    tree->SetSelected(r);
    tree->EditNode(r);
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("  Финал  "));
    QTest::keyClick(editor, Qt::Key_Return);
    ShownWindow::Settle();  // the view commits the editor's text from its queue
    EXPECT_EQ(r->text(0), QStringLiteral("Финал"));

    // Read-only: EditNode opens no editor, so either none is found or the earlier one is hidden.
    tree->SetReadOnly(true);
    tree->EditNode(g);
    ShownWindow::Settle();
    auto* second = tree->findChild<QLineEdit*>();
    EXPECT_TRUE(second == nullptr || !second->isVisible());
}

TEST(Events, ComboChangeFiresOnUserActionOnly)
{
    ShownWindow window;
    auto* combo = new QComboBox(window.Widget());
    combo->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    combo->show();
    std::vector<int> seen;
    gui::OnChange(combo, [&] { seen.push_back(combo->currentIndex()); });
    // Setting the index from code, even to -1, fires nothing.
    combo->setCurrentIndex(2);
    combo->setCurrentIndex(-1);
    EXPECT_TRUE(seen.empty());
    combo->setCurrentIndex(0);
    combo->setFocus();
    // The Down key moves the index from 0 to 1 as a user action, so the handler runs once and sees
    // index 1.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(Events, CheckBoxClickFiresAlsoWhenCodeSetsIt)
{
    ShownWindow window;
    auto* check = new QCheckBox(window.Widget());
    check->show();
    int clicks = 0;
    gui::OnClick(check, [&] { ++clicks; });
    // Unlike the combo, a change of state made by code fires the click. Setting the same state
    // again does not, and the mouse click makes the second.
    check->setChecked(true);
    check->setChecked(true);  // no change, no click
    QTest::mouseClick(check, Qt::LeftButton, Qt::NoModifier, check->rect().center());
    EXPECT_EQ(clicks, 2);
}

TEST(Events, MemoChangeAndExit)
{
    ShownWindow window;
    auto* memo = new QPlainTextEdit(window.Widget());
    auto* other = new QLineEdit(window.Widget());
    memo->show();
    other->show();
    int changes = 0, exits = 0;
    gui::OnChange(memo, [&] { ++changes; });
    gui::OnExit(memo, [&] { ++exits; });
    // Setting the text from code counts as a change.
    memo->setPlainText(QStringLiteral("Комментарий"));
    EXPECT_EQ(changes, 1);
    memo->setFocus();
    // Lets this focus change be delivered before the next one.
    ShownWindow::Settle();
    other->setFocus();
    ShownWindow::Settle();
    // Focus leaving the memo for the other edit fires the exit once.
    EXPECT_EQ(exits, 1);
}

// A dialog prepares itself when it opens, not when it comes back from being minimised or is sent a
// show event again; closing it ends the opening.
TEST(Events, ADialogOpensOncePerShowing)
{
    class Dialog : public QDialog {
    public:
        int shows = 0, prepared = 0;

    protected:
        void showEvent(QShowEvent* e) override
        {
            QDialog::showEvent(e);
            ++shows;
            // Opens() is true only for the first show of an opening; later show events of the same
            // opening return false.
            if (opening_.Opens()) ++prepared;
        }
        void hideEvent(QHideEvent* e) override
        {
            // Each hide is passed on, so that after a close the next show counts as a new opening,
            // while after minimising it does not.
            opening_.Hidden(e);
            QDialog::hideEvent(e);
        }

    private:
        gui::TOpening opening_;
    };
    ShownWindow window;
    Dialog dialog;
    dialog.show();
    ShownWindow::Settle();
    EXPECT_EQ(dialog.prepared, 1);
    // Minimising and restoring sends a second show event, and ShowAgain sends a third, but
    // prepared stays 1.
    testsupport::MinimiseAndRestore(&dialog);
    EXPECT_EQ(dialog.shows, 2) << "restoring shows the dialog again";
    testsupport::ShowAgain(&dialog);
    EXPECT_EQ(dialog.shows, 3);
    EXPECT_EQ(dialog.prepared, 1);
    // done() closes the dialog and ends this opening, so the next show prepares it again.
    dialog.done(QDialog::Accepted);
    dialog.show();
    ShownWindow::Settle();
    EXPECT_EQ(dialog.prepared, 2) << "the next opening";
    dialog.hide();
}

TEST(Exceptions, AnExceptionInAHandlerIsShownAndTheProgramGoesOn)
{
    ShownWindow window;
    auto* button = new QPushButton(window.Widget());
    button->show();
    int clicks = 0;
    // Only the first click throws. Its message is shown in an error box that the responder
    // answers, and the second click is still handled.
    gui::OnClick(button, [&] {
        if (++clicks == 1)
            throw std::runtime_error("Файл занят");
    });
    testsupport::ScriptedResponder responder;
    responder.Queue(IDOK);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Файл занят"));
    EXPECT_EQ(gui::IconOf(responder.Asked()[0].Flags), MB_ICONERROR);
}

TEST(Exceptions, AnExceptionInAWindowsMessageHandlerIsShownAndTheNextMessageArrives)
{
    QWidget window;
    std::vector<uintptr_t> handled;
    // The handler receives each message posted to the bridge's handle; its second argument is the
    // message's first parameter, used here to tell the two apart.
    gui::TWindowBridge bridge(&window, [&](uint32_t, uintptr_t w, intptr_t) {
        handled.push_back(w);
        if (w == 1)
            throw std::runtime_error("Нет связи");
    });
    testsupport::ScriptedResponder responder;
    responder.Queue(IDOK);
    // Both messages are queued before either is handled. processEvents delivers them in order, and
    // the throw on the first does not stop the second.
    platform::PostMessageTo(bridge.Handle(), 5024, 1, 0);
    platform::PostMessageTo(bridge.Handle(), 5024, 2, 0);
    QApplication::processEvents();
    EXPECT_EQ(handled, (std::vector<uintptr_t>{1, 2}));
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Нет связи"));
}

TEST(Exceptions, AnExceptionWhileTheWindowsAreCreatedIsShownAndEndsTheProgram)
{
    testsupport::ScriptedResponder responder;
    responder.Queue(IDOK);
    // The test program's application object is taken to be a gui::TApplication.
    auto* app = static_cast<gui::TApplication*>(QCoreApplication::instance());
    // Run calls the startup function. An exception from it is shown, and Run returns 1.
    EXPECT_EQ(app->Run([] { throw std::runtime_error("Нет папки данных"); }), 1);
    ASSERT_EQ(responder.Asked().size(), 1u);
    EXPECT_EQ(responder.Asked()[0].Text, QStringLiteral("Нет папки данных"));
}

// A drag payload whose ClassName() returns the name it was built with.
class Named : public gui::TDragObjectEx {
public:
    explicit Named(QString n) : name(std::move(n)) {}
    QString ClassName() const override { return name; }
    QString name;
};

TEST(DragSession, TheTargetSeesThePayloadsClassAndMayRefuseIt)
{
    ShownWindow window(QSize(300, 200));
    auto* target = new QWidget(window.Widget());
    target->setGeometry(100, 0, 100, 100);
    auto* inner = new QWidget(target);
    inner->setGeometry(10, 10, 20, 20);
    target->show();
    QStringList dropped;
    // The first function decides whether the target accepts a payload; the second receives the
    // dropped payload and its position.
    gui::SetDropTarget(target, {[](gui::TDragObjectEx& p, QPoint) { return p.ClassName() == "TPassingItemDragObject"; },
                                [&](gui::TDragObjectEx& p, QPoint pos) {
                                    dropped << p.ClassName() + QStringLiteral("@%1,%2").arg(pos.x()).arg(pos.y());
                                }});
    // A point 5 by 5 into the inner child, which is not a target itself, so the drag is offered to
    // the target that contains it.
    const QPoint overInner = inner->mapToGlobal(QPoint(5, 5));
    gui::TDragSession::Begin(std::make_unique<Named>(QStringLiteral("TCompetitorDragObject")));
    // The target refuses this payload: moving and dropping both return false, and the refused drop
    // ends the session.
    EXPECT_FALSE(gui::TDragSession::MoveTo(overInner));
    EXPECT_FALSE(gui::TDragSession::DropAt(overInner));
    EXPECT_FALSE(gui::TDragSession::Active());
    gui::TDragSession::Begin(std::make_unique<Named>(QStringLiteral("TPassingItemDragObject")));
    EXPECT_FALSE(gui::TDragSession::MoveTo(window.Widget()->mapToGlobal(QPoint(20, 150)))) << "no target there";
    EXPECT_TRUE(gui::TDragSession::MoveTo(overInner));
    EXPECT_TRUE(gui::TDragSession::DropAt(overInner));
    // The position is in the target's coordinates: the inner child's offset of (10, 10) plus the 5
    // by 5 gives 15,15.
    EXPECT_EQ(dropped, QStringList{QStringLiteral("TPassingItemDragObject@15,15")});
}

} // namespace
