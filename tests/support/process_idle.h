// Waiting for a program under test to catch up with the input sent to it:
// it has handled everything once it sleeps and uses no CPU time over
// several looks in a row.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

// Flushes the display connection d (XSync) unless d is null, then waits until process pid
// sleeps with its CPU time unchanged over five looks 10 ms apart, or has
// ended, or timeout_seconds pass; returns false only on the timeout.
bool wait_idle(Display *d, pid_t pid, double timeout_seconds = 60);

// Resident memory of a process in KiB (VmRSS), or -1.
long resident_kb(pid_t pid);
