#include "platform/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace {

double BootMs() {
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// The process's start on the boot clock; the kernel keeps it in clock ticks,
// so the offset is coarse (10 ms) while the steps between calls are exact.
double ProcessStartMs() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return BootMs();
    char line[1024] = {};
    const bool read = std::fgets(line, sizeof line, f) != nullptr;
    std::fclose(f);
    const char* p = read ? std::strrchr(line, ')') : nullptr;  // the name may hold spaces
    if (!p) return BootMs();
    unsigned long long ticks = 0;
    // Field 22 (starttime) is the 20th after the name's closing parenthesis.
    for (int field = 3; field <= 22 && p; ++field) {
        p = std::strchr(p + 1, ' ');
        if (field == 22 && p) ticks = std::strtoull(p + 1, nullptr, 10);
    }
    return double(ticks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// The second of the numbers a /proc file starts with; -1 when it cannot be read.
double SecondNumber(const char* path) {
    std::FILE* f = std::fopen(path, "r");
    if (!f) return -1;
    unsigned long long first = 0, second = 0;
    const bool read = std::fscanf(f, "%llu %llu", &first, &second) == 2;
    std::fclose(f);
    return read ? double(second) : -1;
}

// The process's resident memory, from the kernel's page counts.
double ResidentMb() {
    const double pages = SecondNumber("/proc/self/statm");
    return pages < 0 ? -1 : pages * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// How long the calling thread has waited, runnable, for a processor: the part
// of a step's wall time that was the scheduler's rather than a wait of its own.
double QueuedMs() {
    const double ns = SecondNumber("/proc/thread-self/schedstat");
    return ns < 0 ? -1 : ns / 1e6;
}

}  // namespace

void TraceStartup(const char* step, int value) {
    static const bool on = [] {
        const char* v = std::getenv("BRIKKAMO_TRACE_STARTUP");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    if (!on) return;
    static std::mutex lock;  // the soundfont loader traces from its own thread
    std::lock_guard<std::mutex> guard(lock);
    static const double start = ProcessStartMs();
    // The calling thread's own processor time beside the wall clock: a step
    // whose wall time runs ahead of it waited (disk, a worker, the scheduler).
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    const double cpuMs = double(cpu.tv_sec) * 1000.0 + double(cpu.tv_nsec) / 1e6;
    const double now = BootMs() - start;
    const double queued = QueuedMs();
    if (value < 0)
        std::fprintf(stderr, "startup %8.1f ms (thread %6.1f, queued %5.1f, resident %5.1f MB)  %s\n", now,
                     cpuMs, queued, ResidentMb(), step);
    else
        std::fprintf(stderr, "startup %8.1f ms (thread %6.1f, queued %5.1f, resident %5.1f MB)  %s %d\n", now,
                     cpuMs, queued, ResidentMb(), step, value);
}
