#include "schema/sqlite/HostRoutines.h"

// Linked as an object file into every program and plug-in that links
// quorvant_schema_routines (an archive member would be dropped, nothing
// refers to it), so that the routines are there before main() or the
// plug-in's first call.
namespace {

[[maybe_unused]] const bool registered = (schema::registerHostRoutines(), true);

} // namespace
