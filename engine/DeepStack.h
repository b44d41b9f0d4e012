// Runs a search on a stack of its own, large enough for PCRE's recursive
// matcher, with a recursion limit that keeps the matcher inside that stack.
#pragma once

#include <cstddef>
#include <functional>

namespace deepstack {

// Address space reserved for one search; pages are committed only as the
// matcher touches them, and given back when the search ends.
inline constexpr std::size_t kStackBytes = std::size_t(1) << 30;

// The recursion limit that keeps PCRE's matcher inside a stack of this size.
unsigned long recursionLimitFor(std::size_t stackBytes);

// Calls work on a thread with a kStackBytes stack and waits for it, passing
// the recursion limit that stack allows. If no such thread can be made, work
// runs on the calling thread with a limit fitted to the ordinary stack.
void run(const std::function<void(unsigned long recursionLimit)> &work);

} // namespace deepstack
