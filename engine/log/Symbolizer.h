// Names code addresses for stack traces: function, source file and line from the DWARF data of
// the program and its libraries (libdw of elfutils), or the module where a library has none.
// Thread-safe; one per process, never destroyed (threads may log while the process exits).
// The debug data a session reads is large (tens of megabytes for a build with debug
// information, much of it decompressed on the heap), while traces are named rarely: so a
// session ends once no address has been named for a quiet time, its memory goes back to the
// system, and the next address opens a new one. Names already found are kept.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

typedef struct Dwfl Dwfl;

namespace engine {

class Symbolizer {
public:
    struct Frame {
        std::string function;  // demangled; empty when unknown
        std::string source;    // "file:line", or the module's name; empty when unknown
        bool hasLine = false;
    };

    static Symbolizer& Instance();

    Frame Describe(std::uintptr_t pc);

    // Whether a session (the debug data) is open now.
    bool HoldsDebugData();
    // Ends the session now; the next uncached address opens a new one.
    void ReleaseDebugData();
    // How long a session stays open after it last named an address (a quarter of a second
    // unless set): warnings that come together share one session.
    void SetQuietTime(std::chrono::milliseconds quiet);

private:
    Symbolizer() = default;
    void Open();
    void Report();
    void EndSession();
    Frame Lookup(std::uintptr_t pc);
    void ReleaseWhenQuiet();

    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    Dwfl* m_Dwfl = nullptr;
    bool m_Refreshed = false;
    bool m_ReleaserStarted = false;
    std::chrono::milliseconds m_Quiet{250};
    std::chrono::steady_clock::time_point m_LastUse;
    std::unordered_map<std::uintptr_t, Frame> m_Frames;
};

}  // namespace engine
