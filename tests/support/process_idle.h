// Waiting for a program under test to catch up with the input sent to it.
// The program alone sleeping is not enough: it sleeps as well while it waits
// for a reply from a busy X server, or while the server has not yet carried
// out the drawing the program sent, and on a desktop a window manager may
// still be on its way to the program with an event. So the program counts as
// done once it, the X server and the window managers (every process the test
// has started) all sleep and use no CPU time over several looks in a row.
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

// Flushes the display connection d (XSync) unless d is null, then waits
// until process pid and every other living descendant of the test process
// sleep with their CPU time unchanged over five looks 10 ms apart, or pid
// has ended, or timeout_seconds pass; returns false only on the timeout.
bool wait_idle(Display *d, pid_t pid, double timeout_seconds = 60);

// The CPU time a living process has used so far, user and system, on all its
// threads, in seconds; -1 once it is gone.
double cpu_seconds(pid_t pid);

// Resident memory of a process in KiB (VmRSS), or -1.
long resident_kb(pid_t pid);

// The bytes a process has read so far through read and its kin, from files,
// pipes and sockets alike (rchar of /proc/PID/io), or -1.
long long bytes_read(pid_t pid);
