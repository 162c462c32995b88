/*
 * Creates the process's one label lock on first use.
 */
#include "labels/job/TFixCriticalSection.h"

TFixCriticalSection &TFixCriticalSection::instancia()
{
    static TFixCriticalSection trava;
    return trava;
}
