// The registry operations of the event: classes and registered competitors.
#include <algorithm>
#include <set>

#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TPointsSchemas.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/sysutils.h"

namespace {

// Class and competitor texts are kept as UTF-16, while the event's callers pass and receive 8-bit
// code page 1251 text. These two helpers convert between them.
UnicodeString Wide(const AnsiString& text)
{
    return platform::Cp1251ToUtf16(text);
}

AnsiString Narrow(const UnicodeString& text)
{
    return platform::Utf16ToCp1251(text);
}

UnicodeString WideNumber(int32_t n)
{
    return Wide(platform::Format("%d", n));
}

const char* const kUnknownClass = "UNKNWN";

// Only blanks and tabs count as blank. For example, an empty text or "  \t" has no other
// character, so it is refused as a class name.
bool HasNonBlank(const AnsiString& text)
{
    return text.find_first_not_of(" \t") != AnsiString::npos;
}

} // namespace

bool TSportEvent::ReadRegistryNumber(const AnsiString& text, int32_t& number)
{
    // A start or transponder number below 0 names nobody: refused like a text that is no number.
    return platform::TryStrToInt(text, number) && number >= 0;
}

bool TSportEvent::IsClassName(const AnsiString& text) { return HasNonBlank(text); }

// ---- classes ----

int32_t TSportEvent::AddClass(const AnsiString& name)
{
    // From 0 up, so -1 ("Без класса") never names a new class.
    std::set<int32_t> taken;
    for (const auto& cls : classes_) taken.insert(cls->GetId());
    // Ids start at 0 and skip every id a present class holds.
    const std::optional<int32_t> id = TakeNewRecordId(nextClassId_, 0, taken);
    if (!id) {
        RefuseForNoIdLeft();
        // The failure value -1 is the same as the "no class" id, so a caller cannot use it as a
        // new class.
        return -1;
    }
    classes_.push_back(std::make_unique<TClassInfo>(Wide(name), *id));
    return *id;
}

bool TSportEvent::RefuseForNoIdLeft() const
{
    // The box is shown over owner_, and false is returned so callers can hand the result straight
    // back.
    platform::MessageBoxTo(owner_, kNoIdLeftText, u"Ошибка", MB_OK | MB_ICONERROR);
    return false;
}

TClassInfo* TSportEvent::GetClass(int index) const
{
    if (static_cast<unsigned>(index) >= classes_.size()) return nullptr;
    return classes_[index].get();
}

TClassInfo* TSportEvent::FindClassById(int32_t id) const
{
    // The first class with the id is returned, even when two share it. FindCompetitorById does not
    // do this.
    for (const auto& c : classes_)
        if (c->GetId() == id) return c.get();
    return nullptr;
}

int TSportEvent::SortClasses()
{
    // Classes are sorted by id from high to low, and the last index is returned. For ids 0, 3, 1
    // the order becomes 3, 1, 0 and the result is 2. Nothing is saved.
    std::sort(classes_.begin(), classes_.end(), [](const auto& a, const auto& b) { return a->GetId() > b->GetId(); });
    return static_cast<int>(classes_.size()) - 1;
}

void TSportEvent::MakeUniqueShortName(int index)
{
    // There is no range check here, so index must name an existing class.
    TClassInfo* cls = classes_[index].get();
    // The short name is kept as 8-bit text on its way, so it holds only what the code page can.
    const UnicodeString base = Wide(Narrow(cls->GetShortName()));
    UnicodeString candidate = base;
    int32_t counter = 2;
    // After each rename the scan restarts from the first class, because the new candidate may
    // clash with one already passed. For example, base "A" with others holding "A" and "A2" goes
    // A, then A2, then A3.
    for (bool clash = true; clash;) {
        clash = false;
        for (size_t i = 0; i < classes_.size(); ++i) {
            if (static_cast<int>(i) != index && classes_[i]->GetShortName() == candidate) {
                candidate = base + WideNumber(counter++);
                clash = true;
                break;
            }
        }
    }
    cls->SetShortName(candidate, 0);
}

int32_t TSportEvent::SetClassField(int index, const AnsiString& text, int column, int schemeIndex)
{
    TClassInfo* cls = GetClass(index);
    if (!cls) return -1;
    // Column 1 is the name, 2 the short name and 4 the points scheme. Any other column changes
    // nothing but is still saved and returns the id.
    switch (column) {
    case 1:
        // A class without a name could not be told apart in any list: the old name stays.
        if (!IsClassName(text)) {
            platform::MessageBoxTo(owner_, u"Не указано название класса!", u"Ошибка", MB_OK | MB_ICONERROR);
            return -1;
        }
        cls->SetName(Wide(text));
        // After a new name, the current short name is made unique against the other classes.
        MakeUniqueShortName(index);
        break;
    case 2:
        // A typed short name is kept as typed, even if another class has it. An empty one is
        // rebuilt from the class and then made unique.
        if (!text.empty()) {
            cls->SetShortName(Wide(text), 1);
        } else {
            cls->MakeShortName();
            MakeUniqueShortName(index);
        }
        break;
    case 4: {
        // Callers pass a line of the scheme list; another index is no edit at all.
        TPointsScheme* scheme = pointsSchemas_->GetScheme(schemeIndex);
        if (!scheme) return -1;
        cls->SetPointsSchemeId(scheme->id);
        break;
    }
    default:
        break;
    }
    // Every edit that gets this far is saved at once. The refusals above return -1 before saving.
    Save(AnsiString(), false);
    return cls->GetId();
}

int32_t TSportEvent::DeleteClass(int index)
{
    TClassInfo* cls = GetClass(index);
    if (!cls) return -1;
    const int32_t id = cls->GetId();
    // Competitors whose class id named this class keep it, so GetClassName shows kUnknownClass for
    // them afterwards.
    classes_.erase(classes_.begin() + index);
    Save(AnsiString(), false);
    return id;
}

AnsiString TSportEvent::GetClassName(int32_t id) const
{
    // Id -1 means no class and gives an empty text. An id no class holds gives kUnknownClass.
    if (id == -1) return AnsiString();
    const TClassInfo* cls = FindClassById(id);
    return cls ? Narrow(cls->GetName()) : AnsiString(kUnknownClass);
}

AnsiString TSportEvent::GetClassShortName(int32_t id) const
{
    if (id == -1) return AnsiString();
    const TClassInfo* cls = FindClassById(id);
    return cls ? Narrow(cls->GetShortName()) : AnsiString(kUnknownClass);
}

// ---- competitors ----

bool TSportEvent::AddCompetitor()
{
    // A run's entry keeps its registry id when the registry could not be read: a new competitor
    // never takes it, or the entry would be taken for him and written into the event file.
    std::set<int32_t> taken = RegistryIdsOfRunEntries();
    for (const auto& c : competitors_) taken.insert(c->GetId());
    // Ids start at 0 and skip both registry ids and the ids held by run entries.
    const std::optional<int32_t> id = TakeNewRecordId(nextCompetitorId_, 0, taken);
    if (!id) return RefuseForNoIdLeft();
    // The new record gets only its id. Every other field is what TCompetitorInfo gives by default.
    competitors_.push_back(std::make_unique<TCompetitorInfo>(*id));
    return true;
}

TCompetitorInfo* TSportEvent::GetCompetitor(int index) const
{
    if (static_cast<unsigned>(index) >= competitors_.size()) return nullptr;
    return competitors_[index].get();
}

int TSportEvent::IndexOfCompetitor(int32_t id) const
{
    for (size_t i = 0; i < competitors_.size(); ++i)
        if (competitors_[i]->GetId() == id) return static_cast<int>(i);
    return -1;
}

TCompetitorInfo* TSportEvent::FindCompetitorById(int32_t id) const
{
    TCompetitorInfo* found = nullptr;
    int matches = 0;
    for (const auto& c : competitors_) {
        if (c->GetId() == id) {
            found = c.get();
            ++matches;
        }
    }
    // An id held by two records counts as no match. With records 5, 5 and 7, id 5 gives null and
    // id 7 gives its record.
    return matches == 1 ? found : nullptr;
}

TCompetitorInfo* TSportEvent::FindCompetitorByTransponder(int32_t transponder) const
{
    TCompetitorInfo* found = nullptr;
    int matches = 0;
    for (const auto& c : competitors_) {
        // This check works like the id search: a transponder registered to two competitors finds
        // neither of them.
        if (c->GetTransponder() == transponder) {
            found = c.get();
            ++matches;
        }
    }
    return matches == 1 ? found : nullptr;
}

int32_t TSportEvent::SetCompetitorField(int index, const AnsiString& text, int column, int classIndex)
{
    TCompetitorInfo* competitor = GetCompetitor(index);
    if (!competitor) return -1;
    int32_t number = 0;
    switch (column) {
    case 1:
        // A text that is no number, or is below 0, keeps the old number. The edit still falls
        // through to the save.
        if (ReadRegistryNumber(text, number))
            competitor->SetNumber(number);
        else
            platform::MessageBoxTo(owner_, u"Неверно указан стартовый номер!", u"Ошибка", MB_OK | MB_ICONERROR);
        break;
    case 2:
        competitor->SetName(Wide(text));
        break;
    case 3:
        competitor->SetModel(Wide(text));
        break;
    case 4: {
        // Callers pass a line of the class list; another index is no edit at all.
        const TClassInfo* cls = GetClass(classIndex);
        if (!cls) return -1;
        competitor->SetClassId(cls->GetId());
        break;
    }
    case 5:
        if (ReadRegistryNumber(text, number)) {
            competitor->SetTransponder(number);
            // The check runs after the new value is stored, so the edited competitor is counted
            // among the holders.
            CheckTransponderDuplicates(number, owner_);
        } else {
            platform::MessageBoxTo(owner_, u"Неверно указан номер датчика!", u"Ошибка", MB_OK | MB_ICONERROR);
        }
        break;
    default:
        break;
    }
    Save(AnsiString(), false);
    return competitor->GetId();
}

void TSportEvent::CheckTransponderDuplicates(int32_t transponder, HWND parent) const
{
    UnicodeString list;
    int count = 0;
    for (const auto& c : competitors_) {
        if (c->GetTransponder() != transponder) continue;
        ++count;
        // Each holder is listed as "start number - name" on a line of its own.
        list += WideNumber(c->GetNumber()) + u" - " + c->GetName() + u"\r\n";
    }
    // A warning appears only when at least two competitors share the transponder, the edited one
    // included.
    if (count < 2) return;
    const UnicodeString text = u"Датчик № " + WideNumber(transponder) + u" зарегистрирован для участников:\r\n\r\n" + list +
                               u"\r\nОдновременное участние в заезде с одинаковыми датчиками недопустимо";
    platform::MessageBoxTo(parent, text.c_str(), u"Внимание!", MB_OK | MB_ICONWARNING);
}

void TSportEvent::SortCompetitors(int column)
{
    using C = const std::unique_ptr<TCompetitorInfo>&;
    // Sorting by number also breaks ties in the model and class orders below.
    auto byNumber = [](C a, C b) { return a->GetNumber() < b->GetNumber(); };
    switch (column) {
    case 1:
        std::sort(competitors_.begin(), competitors_.end(), byNumber);
        break;
    case 2:
        std::sort(competitors_.begin(), competitors_.end(),
                  [](C a, C b) { return platform::CompareTextNoCase(a->GetName(), b->GetName()) < 0; });
        break;
    case 3:
        std::sort(competitors_.begin(), competitors_.end(), [&](C a, C b) {
            const int r = platform::CompareTextNoCase(a->GetModel(), b->GetModel());
            return r != 0 ? r < 0 : byNumber(a, b);
        });
        break;
    case 4:
        std::sort(competitors_.begin(), competitors_.end(), [&](C a, C b) {
            // Classes go by ascending id, so competitors without a class (-1) come first, and
            // within a class by start number.
            if (a->GetClassId() != b->GetClassId()) return a->GetClassId() < b->GetClassId();
            return byNumber(a, b);
        });
        break;
    case 5:
        // Only the transponder is compared, so competitors with equal transponders may come out in
        // any order.
        std::sort(competitors_.begin(), competitors_.end(), [](C a, C b) { return a->GetTransponder() < b->GetTransponder(); });
        break;
    default:
        break;
    }
    // The sort is saved even for a column that sorted nothing.
    Save(AnsiString(), false);
}
