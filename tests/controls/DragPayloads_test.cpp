/*
 * Checks that AsCompetitorDrag and AsFreeCompetitorDrag recognise a drag payload by its actual
 * class and not by the name it reports, and that a drag of selected rows out of a real list
 * reaches a drop target as one free-competitor payload. The parameterised suite builds each
 * payload fresh and compares both recognisers against the case's expected flags. The drag test
 * sets the list's OnStartDrag to fill the payload from the selected rows and registers an accept
 * check and a drop handler on a sibling widget. It then drives press, move and release with QTest
 * and reads back what the drop handler copied.
 */
#include "controls/DragPayloads.h"

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <memory>

#include "controls/TEditableListView.h"
// after the list control, which it uses
#include "ListFixture.h"

using testsupport::ShownWindow;

namespace {

// A payload of another window that borrows a competitor payload's class name.
class Impostor : public gui::TDragObjectEx {
public:
    // Reporting the registered competitor's name means a recogniser that compared names would
    // accept this payload, while the case that uses it expects both recognisers to return null.
    QString ClassName() const override { return TCompetitorDragObject::Name(); }
};

struct RecogniseCase {
    const char* name;
    // A factory rather than a payload, so each run owns a new object through unique_ptr.
    std::function<std::unique_ptr<gui::TDragObjectEx>()> make;
    bool competitor, freeCompetitor;
};

class DragPayloadKind : public ::testing::TestWithParam<RecogniseCase> {};

TEST_P(DragPayloadKind, IsRecognisedByItsClassOnly)
{
    auto payload = GetParam().make();
    // Registered is only a competitor and Free only a free competitor, so neither type is taken
    // for the other.
    EXPECT_EQ(AsCompetitorDrag(*payload) != nullptr, GetParam().competitor);
    EXPECT_EQ(AsFreeCompetitorDrag(*payload) != nullptr, GetParam().freeCompetitor);
}

// The last lambda names each generated test after the case's name field, so a failure reads as,
// for example, "Payloads/DragPayloadKind.IsRecognisedByItsClassOnly/Free".
INSTANTIATE_TEST_SUITE_P(
    Payloads, DragPayloadKind,
    ::testing::Values(
        RecogniseCase{"Registered", [] { return std::make_unique<TCompetitorDragObject>(); }, true, false},
        RecogniseCase{"Free", [] { return std::make_unique<TFreeCompetitorDragObject>(); }, false, true},
        RecogniseCase{"PlainControl", [] { return std::make_unique<gui::TDragControlObject>(); }, false, false},
        RecogniseCase{"ForeignClassWithTheSameName", [] { return std::make_unique<Impostor>(); }, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Two selected rows dragged from a real list onto another widget arrive as one payload in row order.
class DragPayloadDrag : public ::testing::Test, public ListFixture<TEditableListView> {};

TEST_F(DragPayloadDrag, SelectedRowsTravelInRowOrderToTheDropTarget)
{
    list->AddColumn(QStringLiteral("No"), 60);
    list->AddColumn(QStringLiteral("Pilot"), 140);
    list->MultiSelect = true;
    list->DragMode = gui::TDragMode::dmAutomatic;
    // Rows are walked in index order, so the selection order below does not matter: rows 1 and 3
    // give ids 101 and 103 and their column 1 texts "Pilot 2" and "Pilot 4", since the fixture
    // numbers its rows from 1.
    list->OnStartDrag = [this](gui::TListView*, std::unique_ptr<gui::TDragObjectEx>& object) {
        auto p = std::make_unique<TFreeCompetitorDragObject>();
        for (int row = 0; row < list->ItemCount(); ++row)
            if (list->IsSelected(row)) p->Add(100 + row, data[static_cast<size_t>(row)][1].toStdU16String());
        p->sourceList = list;
        object = std::move(p);
    };
    // The target covers window y 250 to 300, over the lower part of the list, and it is created
    // after the list so it stacks above it.
    QWidget target(window.Widget());
    target.setGeometry(0, 250, 520, 50);
    target.show();
    std::vector<int32_t> ids;
    std::vector<UnicodeString> names;
    QWidget* source = nullptr;
    // The accept check takes only free-competitor payloads, and the drop handler copies the
    // payload's fields into locals that are captured by reference, so the expectations can read
    // them after the drag ends.
    gui::SetDropTarget(&target, {[](gui::TDragObjectEx& p, QPoint) { return AsFreeCompetitorDrag(p) != nullptr; },
                                 [&](gui::TDragObjectEx& p, QPoint) {
                                     TFreeCompetitorDragObject* free = AsFreeCompetitorDrag(p);
                                     ids = free->pilotIds;
                                     names = free->names;
                                     source = free->sourceList;
                                 }});
    list->SetSelected(3, true);
    list->SetSelected(1, true);
    ShownWindow::Settle();
    // The press lands on row 1, one of the selected rows, away from its text.
    const QPoint from = Blank(1, 1);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Active() confirms that this small move has started the automatic drag.
    QTest::mouseMove(list->viewport(), from + QPoint(0, 12));
    ASSERT_TRUE(gui::TDragSession::Active());
    // Window point (40, 270) lies inside the target's rectangle. It is mapped into viewport
    // coordinates because the QTest events are sent to the viewport.
    const QPoint onTarget = list->viewport()->mapFrom(window.Widget(), QPoint(40, 270));
    QTest::mouseMove(list->viewport(), onTarget);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, onTarget);
    EXPECT_FALSE(gui::TDragSession::Active());
    EXPECT_EQ(ids, (std::vector<int32_t>{101, 103}));
    EXPECT_EQ(names, (std::vector<UnicodeString>{u"Pilot 2", u"Pilot 4"}));
    EXPECT_EQ(source, list);
}

} // namespace
