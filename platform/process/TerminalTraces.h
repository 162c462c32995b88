#pragma once

namespace platform {

// The traces a program prints on its terminal or journal. By default only
// the system's warnings and errors: its info and debug traces
// ("quorvant.*") are off, and a message that repeats the one before it
// (same category and text, e.g. one per box while a printer refuses) is
// counted, not printed again, until another message comes. monitor turns
// every trace on and prints each one. QT_LOGGING_RULES and QT_LOGGING_CONF
// still win over these rules. Call once, early in main, before other
// threads log.
void setUpTerminalTraces(bool monitor);

} // namespace platform
