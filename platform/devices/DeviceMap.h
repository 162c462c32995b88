#pragma once

#include <QString>

namespace platform {

// Where a workstation's serial device names ("COM3") live on this system.
//
// A name COMn resolves to the entry COMn of the device folder when there is
// one (usually a symlink to /dev/ttyUSB0 or similar; followed to its target,
// so that every program locks the same device), else to /dev/ttyS(n-1). An
// entry that points nowhere resolves to a path that does not exist: a mapped
// but unplugged device is missing, it does not fall back to a built-in port.
// Any other name is looked up in the folder too; otherwise an absolute path
// stays as given and a bare name ("ttyUSB0") is taken under /dev.
//
// The folder is $QUORVANT_DEVICE_DIR when set, else the setting
// "devices/folder" (default /etc/quorvant/devices). Both are read on every
// call, so a changed mapping applies at the next open. Thread-safe.
class DeviceMap
{
public:
    static QString folder();
    // The path to open for name; "" for a blank name.
    static QString resolve(const QString &name);
};

} // namespace platform
