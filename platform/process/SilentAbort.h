#pragma once

#include "platform/process/PlatformExport.h"

#include <stdexcept>

namespace platform {

// Abandons an operation after the operator has been told why: the
// application's exception handler records it but shows nothing more.
class PLATFORM_EXPORT SilentAbort : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
