// The plug-in's three entry points, the only symbols it exports. The host
// calls them in its main thread, after creating its QApplication:
// DBSync once (or again to re-attach), Ex_F_ProducaoAutomatizada any number of
// times, LibExit once before unloading. Database errors propagate to the host
// as platform::DatabaseError.
#include "library/LibraryApplication.h"

#include <QApplication>
#include <cstdint>
#include <memory>

#define QUORVANT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::unique_ptr<LibraryApplication> &application()
{
    static std::unique_ptr<LibraryApplication> app;
    return app;
}

// The load steps need the host's QApplication: they run when the library is
// loaded if it exists, else on the first call.
LibraryApplication &loaded()
{
    if (!application())
        application() = std::make_unique<LibraryApplication>();
    return *application();
}

__attribute__((constructor)) void onLoad()
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        loaded();
}

} // namespace

QUORVANT_EXPORT void DBSync(int32_t ignored1, int32_t databaseHandle, int32_t ignored3)
{
    loaded().DBSync(ignored1, databaseHandle, ignored3);
}

QUORVANT_EXPORT void Ex_F_ProducaoAutomatizada(int32_t ignored, uint8_t modal)
{
    loaded().Ex_F_ProducaoAutomatizada(ignored, modal);
}

QUORVANT_EXPORT void LibExit()
{
    if (application()) {
        application()->LibExit();
        application().reset();
    }
}
