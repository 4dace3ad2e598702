// The registry operations of the event: classes, short names, competitors, column edits, lookups.
#include <gtest/gtest.h>

#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TPointsSchemas.h"
#include "model/TSportEvent.h"
#include "platform/strings.h"
#include "support/event_fixture.h"
#include "support/registered_competitor.h"
#include "support/texts.h"

using testsupport::A;
using testsupport::EventTest;
using testsupport::U;

namespace {

// Exercises the event's registry. On the class side it covers derived, typed and uniquified short
// names, the class columns, and sorting and deleting classes. On the competitor side it covers
// ids, column edits, transponder lookups, duplicate warnings and sorting. The fixture counts saves
// in files.saves and records message boxes in window.Boxes(), so each test checks both the data
// and whether the edit was saved or reported. Competitors get ids rising from 0 in the order they
// are added.
class RegistryTest : public EventTest {
protected:
    // Adds a competitor and sets its columns without the save counting.
    TCompetitorInfo* Competitor(int32_t number, const char* name, int32_t transponder)
    {
        return testsupport::Register(*event, {.number = number, .name = name, .transponder = transponder});
    }

};

} // namespace

// ---- classes ----

TEST_F(RegistryTest, AddClassDerivesButDoesNotUniquifyShortNames)
{
    for (int i = 0; i < 3; ++i) EXPECT_EQ(event->AddClass(A("Новый Класс")), i);
    // Each class gets the initials of its two words, though all three now share the same short
    // name.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(event->GetClass(i)->GetShortName(), U("НК"));
    EXPECT_EQ(files.saves, 0);

    // Renaming to the same name makes the short name unique, suffix always on the base.
    EXPECT_EQ(event->SetClassField(1, A("Новый Класс"), 1, 0), 1);
    // Classes 0 and 2 still hold "НК", so class 1 gets suffix 2. Class 2 then finds "НК" and "НК2"
    // taken and gets 3, while class 0 keeps the bare base.
    EXPECT_EQ(event->GetClass(1)->GetShortName(), U("НК2"));
    EXPECT_EQ(event->SetClassField(2, A("Новый Класс"), 1, 0), 2);
    EXPECT_EQ(event->GetClass(2)->GetShortName(), U("НК3"));
    EXPECT_EQ(event->GetClass(0)->GetShortName(), U("НК"));
    // Each accepted SetClassField call saves once.
    EXPECT_EQ(files.saves, 2);
}

TEST_F(RegistryTest, UniqueShortNamesCompareCaseSensitively)
{
    event->AddClass(A("Новый класс"));
    // The second argument 1 marks the short name as typed by hand.
    event->GetClass(0)->SetShortName(U("нк"), 1);
    event->AddClass(A("Новый Класс"));
    event->SetClassField(1, A("Новый Класс"), 1, 0);
    // The derived "НК" differs from "нк" only by case, so it counts as free and gets no suffix.
    EXPECT_EQ(event->GetClass(1)->GetShortName(), U("НК"));
}

TEST_F(RegistryTest, UniqueShortNameSkipsEveryTakenSuffix)
{
    event->AddClass(A("Open Kart"));
    event->AddClass(A("Other"));
    event->GetClass(1)->SetShortName(u"OK2", 1);
    event->AddClass(A("Open Kart"));
    event->SetClassField(2, A("Open Kart"), 1, 0);
    // "OK" is taken by class 0 and "OK2" by class 1, so the search goes on to 3.
    EXPECT_EQ(event->GetClass(2)->GetShortName(), u"OK3");
}

TEST_F(RegistryTest, ShortNameColumnTypedByHandOrAutomatic)
{
    event->AddClass("Formula A");
    event->AddClass("Formula B");
    // Column 2 is the short name. A typed value is stored as is and marked manual, without a
    // uniqueness check, so both classes end up as "X".
    event->SetClassField(0, "X", 2, 0);
    event->SetClassField(1, "X", 2, 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(event->GetClass(i)->GetShortName(), u"X");
        EXPECT_EQ(event->GetClass(i)->GetShortNameManual(), 1);
    }
    // Automatic again: the derived name clashes with a short name typed for the other class.
    event->GetClass(0)->SetName(u"Formula Basic");
    event->GetClass(1)->SetShortName(u"FB", 1);
    // Empty text in column 2 switches back to automatic. "Formula Basic" derives "FB", which class
    // 1 typed, so class 0 gets "FB2".
    event->SetClassField(0, "", 2, 0);
    EXPECT_EQ(event->GetClass(0)->GetShortName(), u"FB2");
    EXPECT_EQ(event->GetClass(0)->GetShortNameManual(), 0);
}

TEST_F(RegistryTest, RenameKeepsAHandTypedShortNameOnceThenDerives)
{
    event->AddClass("Open");
    event->SetClassField(0, "OPN", 2, 0);
    // A rename keeps the typed "OPN" but clears the manual mark, so the next rename derives "MO"
    // from "Mega Open".
    event->SetClassField(0, "Super Open", 1, 0);
    EXPECT_EQ(event->GetClass(0)->GetShortName(), u"OPN");
    EXPECT_EQ(event->GetClass(0)->GetShortNameManual(), 0);
    event->SetClassField(0, "Mega Open", 1, 0);
    EXPECT_EQ(event->GetClass(0)->GetShortName(), u"MO");
}


TEST_F(RegistryTest, ShortNameKeepsOnlyWhatTheCodePageHolds)
{
    event->AddClass("Open");
    event->GetClass(0)->SetName(u"\u4e2d Open");
    // Each word gives its initial; the first word's initial has no code page form and comes out as
    // '?'.
    event->SetClassField(0, "", 2, 0);
    EXPECT_EQ(event->GetClass(0)->GetShortName(), u"?O");
}

// One refused SetClassField call: the class index, the column, and the scheme index passed as the
// last argument.
struct ClassFieldRefusal {
    const char* name;
    int index;
    int column;
    int schemeIndex;
};
// Names the case in test listings.
void PrintTo(const ClassFieldRefusal& c, std::ostream* os) { *os << c.name; }

class ClassFieldRefusalTest : public RegistryTest, public ::testing::WithParamInterface<ClassFieldRefusal> {};

TEST_P(ClassFieldRefusalTest, ChangesAndSavesNothing)
{
    event->AddClass("Open");
    event->GetPointsSchemas()->AddScheme("Race", {25, 18});
    // The text "New" would rename the class if it were accepted; -1 means nothing changed.
    EXPECT_EQ(event->SetClassField(GetParam().index, "New", GetParam().column, GetParam().schemeIndex), -1);
    EXPECT_EQ(event->GetClass(0)->GetName(), u"Open");
    EXPECT_EQ(event->GetClass(0)->GetPointsSchemeId(), -1);
    EXPECT_EQ(files.saves, 0);
}

// With one class and one scheme, index 1 and scheme index 1 are both past the end. The scheme
// index is checked for column 4, the points scheme column.
INSTANTIATE_TEST_SUITE_P(Cases, ClassFieldRefusalTest,
                         ::testing::Values(ClassFieldRefusal{"IndexAtCount", 1, 1, 0},
                                           ClassFieldRefusal{"NegativeIndex", -1, 1, 0},
                                           ClassFieldRefusal{"SchemeIndexOutside", 0, 4, 1},
                                           ClassFieldRefusal{"NegativeSchemeIndex", 0, 4, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, PointsSchemeColumnTakesTheIdOfTheSchemeAtTheIndex)
{
    event->AddClass("Open");
    event->GetPointsSchemas()->AddScheme("Heat", {3});
    event->GetPointsSchemas()->AddScheme("Final", {25});
    // Column 4 reads the last argument as an index into the event's schemas and stores that
    // scheme's id; the call returns the class index.
    EXPECT_EQ(event->SetClassField(0, "", 4, 1), 0);
    EXPECT_EQ(event->GetClass(0)->GetPointsSchemeId(), event->GetPointsSchemas()->GetScheme(1)->id);
    EXPECT_EQ(files.saves, 1);
    // Another column changes nothing but still saves.
    EXPECT_EQ(event->SetClassField(0, "Zzz", 3, 0), 0);
    EXPECT_EQ(event->GetClass(0)->GetName(), u"Open");
    EXPECT_EQ(files.saves, 2);
}

TEST_F(RegistryTest, SortClassesPutsTheHighestIdFirst)
{
    // With no classes, SortClasses returns -1.
    EXPECT_EQ(event->SortClasses(), -1);
    for (const char* n : {"A", "B", "C"}) event->AddClass(n);
    // Three classes give 2, and the ids end up in falling order: 2, 1, 0.
    EXPECT_EQ(event->SortClasses(), 2);
    EXPECT_EQ(event->GetClass(0)->GetId(), 2);
    EXPECT_EQ(event->GetClass(1)->GetId(), 1);
    EXPECT_EQ(event->GetClass(2)->GetId(), 0);
    // GetClass takes an index and gives null past either end.
    EXPECT_EQ(event->GetClass(3), nullptr);
    EXPECT_EQ(event->GetClass(-1), nullptr);
    EXPECT_EQ(files.saves, 0);
}

TEST_F(RegistryTest, DeletedClassReadsUnknownForItsCompetitors)
{
    event->AddClass(A("Супер Спорт"));
    event->AddClass("Open");
    Competitor(1, "Ivanov", 5)->SetClassId(0);
    // These lookups take a class id and return code page text; id -1 matches no class and gives
    // empty text.
    EXPECT_EQ(event->GetClassName(0), A("Супер Спорт"));
    EXPECT_EQ(event->GetClassShortName(0), A("СС"));
    EXPECT_EQ(event->GetClassName(-1), "");
    EXPECT_EQ(event->GetClassShortName(-1), "");

    // DeleteClass takes an index: index 0 removes the class with id 0 and saves once.
    EXPECT_EQ(event->DeleteClass(0), 0);
    EXPECT_EQ(files.saves, 1);
    // The competitor keeps class id 0, which now names no class, so both lookups fall back to
    // "UNKNWN".
    EXPECT_EQ(event->GetCompetitor(0)->GetClassId(), 0);
    EXPECT_EQ(event->GetClassName(0), "UNKNWN");
    EXPECT_EQ(event->GetClassShortName(0), "UNKNWN");
    EXPECT_EQ(event->FindClassById(0), nullptr);
    // "Open" (id 1) moves up to index 0.
    EXPECT_EQ(event->GetClass(0)->GetName(), u"Open");

    // Only index 0 is left, so index 1 is refused even though a class with id 1 exists; refusals
    // save nothing.
    EXPECT_EQ(event->DeleteClass(1), -1);
    EXPECT_EQ(event->DeleteClass(-1), -1);
    EXPECT_EQ(files.saves, 1);
}

// ---- competitors ----

TEST_F(RegistryTest, NewCompetitorsTakeRisingIdsAndDefaults)
{
    event->AddCompetitor();
    event->AddCompetitor();
    EXPECT_EQ(event->GetCompetitorCount(), 2);
    const TCompetitorInfo* c = event->GetCompetitor(1);
    // A new competitor has number 0, no class (-1) and transponder 0.
    EXPECT_EQ(c->GetId(), 1);
    EXPECT_EQ(c->GetNumber(), 0);
    EXPECT_EQ(c->GetClassId(), -1);
    EXPECT_EQ(c->GetTransponder(), 0);
    // IndexOfCompetitor maps an id to its list index, or -1 for an unknown id.
    EXPECT_EQ(event->IndexOfCompetitor(1), 1);
    EXPECT_EQ(event->IndexOfCompetitor(7), -1);
    EXPECT_EQ(event->GetCompetitor(2), nullptr);
    EXPECT_EQ(event->GetCompetitor(-1), nullptr);
    EXPECT_EQ(files.saves, 0);
}

// One lookup case: how many competitors hold transponder 7, and whether a match is expected.
struct TransponderLookup {
    const char* name;
    int holders; // competitors holding transponder 7
    bool found;
};
// Names the case in test listings.
void PrintTo(const TransponderLookup& c, std::ostream* os) { *os << c.name; }

class TransponderLookupTest : public RegistryTest, public ::testing::WithParamInterface<TransponderLookup> {};

TEST_P(TransponderLookupTest, AnswersOnlyAnUnambiguousMatch)
{
    // A holder of another transponder is present in every case, so "None" is a miss among other
    // entries, not an empty registry.
    Competitor(1, "Other", 3);
    for (int i = 0; i < GetParam().holders; ++i) Competitor(10 + i, "Holder", 7);
    TCompetitorInfo* found = event->FindCompetitorByTransponder(7);
    // Only exactly one holder counts as found; none or two holders give null.
    EXPECT_EQ(found != nullptr, GetParam().found);
    if (found) {
        EXPECT_EQ(found->GetTransponder(), 7);
    }
    TRunRegistryEntry entry;
    // FindRegisteredByTransponder follows the same rule and reports it through its bool result.
    EXPECT_EQ(event->FindRegisteredByTransponder(7, entry), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Matches, TransponderLookupTest,
                         ::testing::Values(TransponderLookup{"None", 0, false}, TransponderLookup{"One", 1, true},
                                           TransponderLookup{"Two", 2, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, RunsSeeTheRegisteredCompetitorInTheCodePage)
{
    event->AddClass("Open");
    TCompetitorInfo* c = Competitor(12, "Иванов Пётр", 77);
    c->SetModel(U("Лада"));
    c->SetClassId(0);
    TRunRegistryEntry entry;
    // The entry gets the competitor's fields with texts in the code page; A() turns the UTF-8
    // literals into that same code page text.
    ASSERT_TRUE(event->FindRegisteredById(c->GetId(), entry));
    EXPECT_EQ(entry.id, c->GetId());
    EXPECT_EQ(entry.number, 12);
    EXPECT_EQ(entry.name, A("Иванов Пётр"));
    EXPECT_EQ(entry.model, A("Лада"));
    EXPECT_EQ(entry.classId, 0);
    EXPECT_EQ(entry.transponder, 77);
    // An unknown id gives false from one lookup and null from the other.
    EXPECT_FALSE(event->FindRegisteredById(99, entry));
    EXPECT_EQ(event->FindCompetitorById(99), nullptr);
}

// One SetCompetitorField call on a competitor with number 5 and transponder 100, and what both
// fields hold afterwards.
struct CompetitorFieldCase {
    const char* name;
    int column;
    const char* text;    // UTF-8, converted to the code page
    int32_t number;      // expected afterwards
    int32_t transponder; // expected afterwards
    const char* box;     // expected error text, or nullptr
};
// Names the case in test listings.
void PrintTo(const CompetitorFieldCase& c, std::ostream* os) { *os << c.name; }

class CompetitorFieldTest : public RegistryTest, public ::testing::WithParamInterface<CompetitorFieldCase> {};

TEST_P(CompetitorFieldTest, KeepsTheOldValueOnABadNumber)
{
    TCompetitorInfo* c = Competitor(5, "Ivanov", 100);
    // With a valid index the call returns the competitor's id, whether or not the text parses.
    EXPECT_EQ(event->SetCompetitorField(0, A(GetParam().text), GetParam().column, 0), c->GetId());
    EXPECT_EQ(c->GetNumber(), GetParam().number);
    EXPECT_EQ(c->GetTransponder(), GetParam().transponder);
    EXPECT_EQ(files.saves, 1); // saved even after an error box
    const auto boxes = window.Boxes();
    // A bad value shows exactly one error box and leaves the field as it was.
    if (GetParam().box) {
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, U(GetParam().box));
        EXPECT_EQ(boxes[0].caption, u"Ошибка");
        EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONERROR);
    } else {
        EXPECT_TRUE(boxes.empty());
    }
}

// Start numbers must be whole, not negative, and fit in 32 bits, so "-4", "12a", "" and
// "3000000000" (above 2147483647) are refused. Transponders are refused when negative, fractional
// or empty. Column 6 changes nothing and shows no box.
INSTANTIATE_TEST_SUITE_P(
    Columns, CompetitorFieldTest,
    ::testing::Values(
        CompetitorFieldCase{"Number", 1, "12", 12, 100, nullptr},
        CompetitorFieldCase{"NumberZero", 1, "0", 0, 100, nullptr},
        CompetitorFieldCase{"NegativeNumber", 1, "-4", 5, 100, "Неверно указан стартовый номер!"},
        CompetitorFieldCase{"NegativeTransponder", 5, "-5", 5, 100, "Неверно указан номер датчика!"},
        CompetitorFieldCase{"NumberWithLetter", 1, "12a", 5, 100, "Неверно указан стартовый номер!"},
        CompetitorFieldCase{"EmptyNumber", 1, "", 5, 100, "Неверно указан стартовый номер!"},
        CompetitorFieldCase{"NumberTooLarge", 1, "3000000000", 5, 100, "Неверно указан стартовый номер!"},
        CompetitorFieldCase{"Transponder", 5, "4711", 5, 4711, nullptr},
        CompetitorFieldCase{"TransponderFraction", 5, "47.5", 5, 100, "Неверно указан номер датчика!"},
        CompetitorFieldCase{"EmptyTransponder", 5, "", 5, 100, "Неверно указан номер датчика!"},
        CompetitorFieldCase{"UnknownColumn", 6, "9", 5, 100, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistryTest, BlankClassNameIsRefusedAndKeepsTheOldName)
{
    event->AddClass("Open");
    for (const char* blank : {"", "  \t"}) {
        // Empty and whitespace-only names are both refused with -1 and one error box each.
        EXPECT_EQ(event->SetClassField(0, blank, 1, 0), -1) << '"' << blank << '"';
        EXPECT_EQ(event->GetClass(0)->GetName(), u"Open");
    }
    // Refused names save nothing.
    EXPECT_EQ(files.saves, 0);
    const auto boxes = window.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, U("Не указано название класса!"));
    EXPECT_EQ(boxes[0].caption, u"Ошибка");
    EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONERROR);
}

TEST_F(RegistryTest, TextAndClassColumns)
{
    event->AddClass("Open");
    event->AddClass("Pro");
    Competitor(1, "x", 0);
    event->SetCompetitorField(0, A("Сидоров"), 2, 0);
    event->SetCompetitorField(0, A("ВАЗ-2101"), 3, 0);
    // For column 4 the last argument is an index into the class list: index 1 is "Pro", with id 1.
    event->SetCompetitorField(0, "", 4, 1);
    const TCompetitorInfo* c = event->GetCompetitor(0);
    EXPECT_EQ(c->GetName(), U("Сидоров"));
    EXPECT_EQ(c->GetModel(), U("ВАЗ-2101"));
    EXPECT_EQ(c->GetClassId(), 1);
    // Each of the three edits saved once.
    EXPECT_EQ(files.saves, 3);
    // A class index outside the list is no edit.
    EXPECT_EQ(event->SetCompetitorField(0, "", 4, 2), -1);
    EXPECT_EQ(c->GetClassId(), 1);
    EXPECT_EQ(files.saves, 3);
}

TEST_F(RegistryTest, CompetitorIndexOutsideTheListSavesNothing)
{
    Competitor(1, "x", 0);
    // Index 1 is past the only competitor and -1 is before it; neither call saves or shows a box.
    EXPECT_EQ(event->SetCompetitorField(1, "12", 1, 0), -1);
    EXPECT_EQ(event->SetCompetitorField(-1, "12", 1, 0), -1);
    EXPECT_EQ(files.saves, 0);
    EXPECT_TRUE(window.Boxes().empty());
}

TEST_F(RegistryTest, DuplicateTransponderWarnsWithEveryHolderInListOrder)
{
    Competitor(5, "Иванов", 7);
    Competitor(3, "Петров", 1);
    Competitor(9, "Сидоров", 2);
    // Competitor 1 takes transponder 7, which competitor 0 already holds.
    event->SetCompetitorField(1, "7", 5, 0);
    const auto boxes = window.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The warning lists each holder as "number - name" in list order, not with the edited
    // competitor first.
    EXPECT_EQ(boxes[0].text, U("Датчик № 7 зарегистрирован для участников:\r\n\r\n"
                               "5 - Иванов\r\n"
                               "3 - Петров\r\n"
                               "\r\nОдновременное участние в заезде с одинаковыми датчиками недопустимо"));
    EXPECT_EQ(boxes[0].caption, u"Внимание!");
    EXPECT_EQ(boxes[0].flags, MB_OK | MB_ICONWARNING);
    // The warning does not undo the edit: both competitors keep 7.
    EXPECT_EQ(event->GetCompetitor(0)->GetTransponder(), 7);
    EXPECT_EQ(event->GetCompetitor(1)->GetTransponder(), 7);
}

TEST_F(RegistryTest, TransponderZeroIsCheckedLikeAnyOther)
{
    Competitor(1, "A", 0);
    Competitor(2, "B", 0);
    Competitor(3, "C", 5);
    // Setting C to 0 while A and B already hold 0 makes three holders; 0 gets no exemption.
    event->SetCompetitorField(2, "0", 5, 0);
    const auto boxes = window.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find(u"1 - A\r\n2 - B\r\n3 - C\r\n"), UnicodeString::npos);
}

TEST_F(RegistryTest, CheckWithOneHolderShowsNothing)
{
    Competitor(1, "A", 4);
    // One holder, or none for transponder 8, is not a duplicate and shows no box.
    event->CheckTransponderDuplicates(4, window.Handle());
    event->CheckTransponderDuplicates(8, window.Handle());
    EXPECT_TRUE(window.Boxes().empty());
}

struct SortCase {
    const char* name;
    int column;
    std::vector<int32_t> ids; // competitor ids in the expected order
};
// Names the case in test listings.
void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SortCompetitorsTest : public RegistryTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortCompetitorsTest, SortsByTheColumnKeyAndSaves)
{
    // id: number, name, model, class, transponder
    const testsupport::RegisteredCompetitor rows[] = {
        {30, "борисов", "Лада", 1, 300}, // id 0
        {10, "Ёлкин", "лада", -1, 100},  // id 1
        {20, "Алексеев", "Ауди", 1, 50}, // id 2
        {5, "", "Лада", 0, 200},         // id 3
    };
    // Registers the rows in order, so their ids are 0 to 3.
    for (const testsupport::RegisteredCompetitor& r : rows) testsupport::Register(*event, r);
    event->SortCompetitors(GetParam().column);
    std::vector<int32_t> ids;
    for (int i = 0; i < event->GetCompetitorCount(); ++i) ids.push_back(event->GetCompetitor(i)->GetId());
    EXPECT_EQ(ids, GetParam().ids);
    // Every column saves once, including 0 and the unknown one that keep the order.
    EXPECT_EQ(files.saves, 1);
}

// Model compares without case, so "Лада" and "лада" tie and fall back to number after "Ауди": 5
// (id 3), 10 (id 1), 30 (id 0). Class puts -1 first, then 0, then class 1 by number, 20 before 30.
// Names put the empty one first and "Ёлкин" last.
INSTANTIATE_TEST_SUITE_P(Columns, SortCompetitorsTest,
                         ::testing::Values(SortCase{"RowNumberColumnKeepsOrder", 0, {0, 1, 2, 3}},
                                           SortCase{"StartNumber", 1, {3, 1, 2, 0}},
                                           SortCase{"NameIgnoringCaseEmptyFirst", 2, {3, 2, 0, 1}},
                                           SortCase{"ModelThenNumber", 3, {2, 3, 1, 0}},
                                           SortCase{"ClassThenNumber", 4, {1, 3, 2, 0}},
                                           SortCase{"Transponder", 5, {2, 1, 3, 0}},
                                           SortCase{"UnknownColumn", 6, {0, 1, 2, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });
