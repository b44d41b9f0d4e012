// This process's memory as the kernel counts it, read from /proc/self/status;
// for the benchmark and the soak run, which need no display for it.
#pragma once

#include <cstddef>

namespace residentmemory {

// The resident set of this process now (VmRSS), in bytes.
std::size_t residentBytes();
// The peak resident set of this process so far (VmHWM), in bytes.
std::size_t peakResidentBytes();
// Starts the peak afresh from what is resident now; false if the kernel
// does not allow it.
bool resetPeakResident();

} // namespace residentmemory
