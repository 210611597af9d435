/*
 * Asks the allocator to return freed memory to the system on Windows and glibc, then handles
 * pending events.
 */
#include "gui/widgets/ClearMemoryHelper.h"

#include "gui/widgets/Pump.h"

#include <QtGlobal>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

void ClearMemory()
{
#if defined(Q_OS_WIN)
    SetProcessWorkingSetSize(GetCurrentProcess(), SIZE_T(-1), SIZE_T(-1));
#elif defined(__GLIBC__)
    malloc_trim(0);
#endif
    ui::ProcessMessagesNow();
}
