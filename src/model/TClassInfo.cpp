#include "model/TClassInfo.h"

#include "platform/cformat.h"

TClassInfo::TClassInfo(const UnicodeString& name, int32_t id) : name_(name), id_(id)
{
    MakeShortName();
}

void TClassInfo::SetName(const UnicodeString& name)
{
    name_ = name;
    if (shortNameManual_ == 0) MakeShortName();
}

void TClassInfo::SetShortName(const UnicodeString& shortName, int32_t manual)
{
    shortName_ = shortName;
    shortNameManual_ = manual;
}

UnicodeString TClassInfo::ShortNameOf(const UnicodeString& name)
{
    // An empty name gives an empty short name: a class must never fail to exist for want of one.
    if (name.empty()) return UnicodeString();
    UnicodeString shortName(1, name[0]);
    // Positions from 1 as the algorithm counts them; p >= 3 keeps a word at position 2 out.
    for (size_t p = 3; p <= name.size(); ++p) {
        if (name[p - 2] == u' ' && name[p - 1] != u' ') shortName.push_back(name[p - 1]);
    }
    return shortName;
}

void TClassInfo::MakeShortName()
{
    shortName_ = ShortNameOf(name_);
}

UnicodeString TClassInfo::GetCountText() const
{
    return platform::Cp1251ToUtf16(platform::Format("%d", count_));
}
