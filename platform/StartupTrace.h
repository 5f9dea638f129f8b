#pragma once
// Start-up timestamps for profiling: with BRIKKAMO_TRACE_STARTUP=1 each call
// prints the milliseconds since the process started and the step's name (and
// value, when not negative) to stderr, with the calling thread's processor
// time and the process's resident memory; otherwise it does nothing.

void TraceStartup(const char* step, int value = -1);
