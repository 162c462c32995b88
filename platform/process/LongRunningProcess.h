#pragma once

namespace platform {

// Settings of the C library for a process that runs a line all shift; call
// once at the start of main, before any thread starts. Both spare a system
// call or more on every box, measured as a large share of the reading
// thread's time:
// - freed memory stays with the process up to a few megabytes instead of
//   going back to the system after nearly every box (each return cost a
//   flush of every core's address cache and the page faults to take it back);
// - with no TZ in the environment, the time zone file is read once (TZ is set
//   to ":/etc/localtime", which names the same zone) instead of being looked
//   up again for every local time conversion. A zone changed on the machine
//   is seen after a restart.
void prepareForLongRun();

} // namespace platform
