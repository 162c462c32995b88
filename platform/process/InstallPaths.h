#pragma once

#include <QString>

namespace platform {

// Where an installed program finds what it loads at run time. A build keeps
// everything beside the programs; the package puts the programs in /usr/bin
// and the plug-in, the tag client and the platform libraries in a private
// library folder (both are searched, the program's own folder first).
class InstallPaths
{
public:
    // The path of the library file `name` (a bare name or a relative path):
    // beside the running program when it is there, else in the private
    // library folder when it is there, else beside the program (so that the
    // caller's "not found" names the usual place). An absolute name is kept.
    static QString library(const QString &name);
    // The private library folder of an installed package.
    static QString privateLibraryDir();
    // The system-wide settings file (e.g. /etc/quorvant/quorvant.ini).
    static QString systemSettingsFile();
};

} // namespace platform
