/*
 * Holds a default event-files instance and an installed pointer; EventFiles answers the installed
 * one while it is set.
 */
#include "model/IEventFiles.h"

#include "model/TEventFiles.h"

namespace {

TEventFiles gEventFiles;
IEventFiles* gInstalled = nullptr;

} // namespace

IEventFiles& EventFiles()
{
    return gInstalled ? *gInstalled : gEventFiles;
}

IEventFiles* SetEventFiles(IEventFiles* files)
{
    IEventFiles* old = gInstalled;
    gInstalled = files;
    return old;
}
