#pragma once

#include <QString>

// The folder of the local settings file, private to the user (the temporary
// folder is shared by every user of the machine): the runtime folder
// XDG_RUNTIME_DIR when it is set, absolute and the user's own with no rights
// for others; else "quorvant-<uid>" in the temporary folder (TMPDIR
// honoured), created 0700. Then "QUORVANT/", created when missing; always
// ends with '/'. Throws std::runtime_error when the folder cannot be created
// or the per-user folder exists but is not private to the user.
QString DiretorioTemporario();
