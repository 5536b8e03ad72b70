// Sets standard error aside while it lives and then writes back what was written to it
// meanwhile, less the lines that start with a given prefix. For libraries that print their
// own complaints where the caller reports the failure itself: ALSA prints eight lines when
// there is no sound card, and the mixer's caller says it in one. Other lines written in the
// meantime (from any thread) are kept, only written a little later. Main thread.
#pragma once

#include <cstdio>
#include <string>

namespace engine {

class StderrFilter {
public:
    explicit StderrFilter(std::string droppedPrefix);
    ~StderrFilter();
    StderrFilter(const StderrFilter&) = delete;
    StderrFilter& operator=(const StderrFilter&) = delete;

private:
    std::string m_DroppedPrefix;
    int m_Saved = -1;
    std::FILE* m_Held = nullptr;
};

}  // namespace engine
