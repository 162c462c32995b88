#include "platform/process/LongRunningProcess.h"

#include <QByteArray>
#include <malloc.h>
#include <time.h>

namespace platform {

void prepareForLongRun()
{
    // Fixed thresholds (glibc would otherwise move them as it goes): blocks
    // up to 1 MB come from the heap, and a heap gives memory back only once
    // 1 MB at its top is free.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 20);
    if (!qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", ":/etc/localtime");
        tzset();
    }
}

} // namespace platform
