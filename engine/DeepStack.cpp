#include "DeepStack.h"

#include <pcre.h>
#include <pthread.h>

namespace deepstack {

unsigned long recursionLimitFor(std::size_t stackBytes)
{
    // PCRE answers this special call with minus the size of one frame of its
    // matcher, as compiled into the library we are linked against.
    static const std::size_t frameBytes = [] {
        const int frame = -pcre_exec(nullptr, nullptr, nullptr, -999, -999, 0, nullptr, 0);
        return frame > 0 ? std::size_t(frame) : std::size_t(1000);
    }();
    // Half the stack for the frames PCRE counts leaves room for recursions
    // that need a little more and for everything around them.
    return static_cast<unsigned long>(stackBytes / 2 / frameBytes);
}

namespace {

using Work = std::function<void(unsigned long)>;

void *onDeepStack(void *work)
{
    (*static_cast<const Work *>(work))(recursionLimitFor(kStackBytes));
    return nullptr;
}

// The main thread's stack on Linux is normally 8 MiB; assume less than that
// is left by the time a search starts.
constexpr std::size_t kFallbackStackBytes = std::size_t(2) << 20;

} // namespace

void run(const Work &work)
{
    pthread_attr_t attributes;
    pthread_t thread;
    bool started = false;
    if (pthread_attr_init(&attributes) == 0) {
        started = pthread_attr_setstacksize(&attributes, kStackBytes) == 0
                  && pthread_create(&thread, &attributes, onDeepStack, const_cast<Work *>(&work)) == 0;
        pthread_attr_destroy(&attributes);
    }
    if (started)
        pthread_join(thread, nullptr);
    else
        work(recursionLimitFor(kFallbackStackBytes));
}

} // namespace deepstack
