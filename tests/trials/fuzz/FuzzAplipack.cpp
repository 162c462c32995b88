// The Aplipack positional record.
#include "FuzzInput.h"
#include "conveyor/CanalAplipack.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    try {
        (void)CanalAplipack::LeRegistro(QString::fromLatin1(in.rest()).trimmed());
    } catch (const std::exception &) {
        // Not a number: the reading thread ends on it, as documented.
    }
    return 0;
}
