/*
 * Looks up a field of /proc/self/status on each call, and resets the kernel's peak through
 * /proc/self/clear_refs.
 */
#include "ResidentMemory.h"

#include <fstream>
#include <string>

namespace residentmemory {

namespace {

std::size_t statusBytes(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field))
            return std::stoull(line.substr(field.size())) * 1024;
    return 0;
}

} // namespace

std::size_t residentBytes()
{
    return statusBytes("VmRSS:");
}

std::size_t peakResidentBytes()
{
    return statusBytes("VmHWM:");
}

bool resetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    // Forces the write now, so that a refusal by the kernel shows in the returned state.
    clear.flush();
    return bool(clear);
}

} // namespace residentmemory
