#pragma once

#include <QString>

namespace platform {

// Where a workstation's serial device names ("COM3") live on this system.
//
// With a device folder, a name COMn is the entry COMn of that folder
// (usually a symlink to /dev/ttyUSB0 or similar; followed to its target, so
// that every program locks the same device). An entry that is missing or
// points nowhere resolves to a path inside the folder that does not exist: the
// device is down until its link is there, and never falls back to a built-in
// port. Only without a device folder is COMn /dev/ttyS(n-1). Any other name
// is looked up in the folder too; otherwise an absolute path stays as given
// and a bare name ("ttyUSB0") is taken under /dev.
//
// The folder is $QUORVANT_DEVICE_DIR when set, else the setting
// "devices/folder" when the settings file has it (empty: no folder), else
// /etc/quorvant/devices when that folder exists. Both are read on every
// call, so a changed mapping applies at the next open. Thread-safe.
class DeviceMap
{
public:
    // The device folder; empty when there is none.
    static QString folder();
    // The path to open for name; "" for a blank name.
    static QString resolve(const QString &name);
};

} // namespace platform
