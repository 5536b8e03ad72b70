// Stack traces for log entries: the return addresses of the calling thread's stack, taken
// cheaply (no symbol is looked up while capturing, so a caller that does not want the trace
// pays for the unwinding only), and named when the text is asked for: function, source file
// and line from the DWARF data of the program and its libraries (libdw of elfutils), or the
// module and offset where a library has none (Symbolizer). Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class StackTrace {
public:
    // The calling thread's frames, innermost first, from the caller of Capture().
    static StackTrace Capture();
    // How many captures this process has taken: lets a test show that a path takes none.
    static std::uint64_t CapturesTaken();

    const std::vector<std::uintptr_t>& Frames() const { return m_Frames; }
    bool Empty() const { return m_Frames.empty(); }

    // One frame a line, innermost first: "function at file:line", "function in module" when
    // the module has no line table, "0xaddress" when nothing is known. Frames whose source
    // file ends with one of `skipSources` are left out while they are innermost (the log's
    // own functions, so that the first line names the function that logged).
    std::string ToString(const std::vector<std::string>& skipSources = {}) const;

private:
    std::vector<std::uintptr_t> m_Frames;
};

}  // namespace engine
