#pragma once

// A bound on the memory and processor time a test of a truncated or looping file may take.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace Quorvane::Folioprint::Testing {

// While it lives, the process may map at most `megabytes` more data than it had and use at most `seconds`
// more processor time. A reader that grows without end then fails its test at once instead of after the
// machine has run out of memory: an allocation past the bound fails (a sanitized build stops there, others
// see a null or std::bad_alloc), and a loop that no longer grows is ended by SIGXCPU. Not a measure of
// speed: both bounds lie far above what such a test needs. Windows has no such limits; there it does nothing.
class ResourceBound {
  public:
    explicit ResourceBound(size_t megabytes = 256, uint64_t seconds = 20) {
#if !defined(_WIN32)
        if (getrlimit(RLIMIT_DATA, &data_) == 0) {
            Lower(RLIMIT_DATA, data_, DataInUse() + static_cast<rlim_t>(megabytes) * 1024 * 1024);
        }
        rusage usage{};
        if (getrlimit(RLIMIT_CPU, &cpu_) == 0 && getrusage(RUSAGE_SELF, &usage) == 0) {
            const auto used = static_cast<rlim_t>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec);
            Lower(RLIMIT_CPU, cpu_, used + 1 + static_cast<rlim_t>(seconds));
        }
#else
        static_cast<void>(megabytes);
        static_cast<void>(seconds);
#endif
    }
    ~ResourceBound() {
#if !defined(_WIN32)
        setrlimit(RLIMIT_DATA, &data_);
        setrlimit(RLIMIT_CPU, &cpu_);
#endif
    }
    ResourceBound(const ResourceBound&) = delete;
    ResourceBound& operator=(const ResourceBound&) = delete;

  private:
#if !defined(_WIN32)
    // The soft limit becomes `limit` unless it is lower already.
    static void Lower(int resource, const rlimit& old, rlim_t limit) {
        if (old.rlim_cur != RLIM_INFINITY && old.rlim_cur <= limit) {
            return;
        }
        rlimit bounded = old;
        bounded.rlim_cur = old.rlim_max != RLIM_INFINITY && old.rlim_max < limit ? old.rlim_max : limit;
        setrlimit(resource, &bounded);
    }
    // The bytes of data the process has mapped (what RLIMIT_DATA counts), from /proc; 0 where there is none.
    static rlim_t DataInUse() {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("VmData:", 0) == 0) {
                return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;  // in kB
            }
        }
        return 0;
    }

    rlimit data_{RLIM_INFINITY, RLIM_INFINITY};
    rlimit cpu_{RLIM_INFINITY, RLIM_INFINITY};
#endif
};

}  // namespace Quorvane::Folioprint::Testing
