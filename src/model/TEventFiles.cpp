#include "model/TEventFiles.h"

#include "model/TSportEvent.h"

// The formats of both files come with their reader and writer; until then an event keeps only
// what it holds in memory.
void TEventFiles::Load(TSportEvent&) {}

void TEventFiles::Save(TSportEvent&, bool) {}
