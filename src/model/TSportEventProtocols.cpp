// The protocol definitions of the event.
#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"

TComplexProtocol* TSportEvent::AddProtocol(const AnsiString& name)
{
    // Each protocol is held by a unique_ptr, so the returned pointer survives later additions and
    // stays valid until DeleteProtocol erases that entry.
    protocols_.push_back(std::make_unique<TComplexProtocol>(this));
    TComplexProtocol* protocol = protocols_.back().get();
    protocol->SetName(name);
    return protocol;
}

TComplexProtocol* TSportEvent::GetProtocol(int index) const
{
    if (static_cast<unsigned>(index) >= protocols_.size()) return nullptr;
    return protocols_[index].get();
}

AnsiString TSportEvent::GetProtocolName(int index) const
{
    const TComplexProtocol* protocol = GetProtocol(index);
    return protocol ? protocol->GetName() : AnsiString();
}

void TSportEvent::SetProtocolName(int index, const AnsiString& name)
{
    if (TComplexProtocol* protocol = GetProtocol(index)) protocol->SetName(name);
}

void TSportEvent::DeleteProtocol(int index)
{
    if (!GetProtocol(index)) return;
    // An invalid index returns before anything changes. A valid one is erased and the event is
    // saved at once, which AddProtocol does not do.
    protocols_.erase(protocols_.begin() + index);
    Save(AnsiString(), false);
}
