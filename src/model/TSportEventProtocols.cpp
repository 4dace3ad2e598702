// The protocol definitions of the event.
#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"

TComplexProtocol* TSportEvent::AddProtocol(const AnsiString& name)
{
    auto* protocol = new TComplexProtocol(this);
    protocol->SetName(name);
    protocols_.push_back(protocol);
    return protocol;
}

TComplexProtocol* TSportEvent::GetProtocol(int index) const
{
    if (static_cast<unsigned>(index) >= protocols_.size()) return nullptr;
    return protocols_[index];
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
    TComplexProtocol* protocol = GetProtocol(index);
    if (!protocol) return;
    protocols_.erase(protocols_.begin() + index);
    delete protocol;
    Save(AnsiString(), false);
}
