/*
 * Turns code addresses into names through a libdwfl session that is opened on demand and closed by
 * a background thread. Describe() answers from its cache first; a miss opens a session if none is
 * open, looks the address up and stores the result. Session, cache and timing fields are guarded
 * by m_Mutex, which Open(), Report(), EndSession() and Lookup() expect their caller to hold.
 */
#include "engine/log/Symbolizer.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string_view>
#include <thread>

namespace engine {
namespace {

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler returns a malloc'ed buffer, hence std::free. A name it rejects, such as a
    // plain C function's, is returned unchanged.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

// Source paths as the compiler saw them; the build's "../" prefix says nothing to a reader.
std::string ShortPath(std::string_view path) {
    while (path.starts_with("../")) path.remove_prefix(3);
    return std::string(path);
}

// A session keeps a pointer to its callbacks.
const Dwfl_Callbacks* Callbacks() {
    static const Dwfl_Callbacks callbacks = [] {
        Dwfl_Callbacks made{};
        made.find_elf = dwfl_linux_proc_find_elf;
        made.find_debuginfo = dwfl_standard_find_debuginfo;
        return made;
    }();
    return &callbacks;
}

}  // namespace

Symbolizer& Symbolizer::Instance() {
    static Symbolizer* instance = new Symbolizer();
    return *instance;
}

Symbolizer::Frame Symbolizer::Describe(std::uintptr_t pc) {
    std::lock_guard lock(m_Mutex);
    auto cached = m_Frames.find(pc);
    if (cached != m_Frames.end()) return cached->second;
    if (!m_Dwfl) Open();
    // Cache hits return before this, so they do not prolong the session. A releaser just started
    // by Open() cannot read the time before it is set, as the lock is still held.
    m_LastUse = std::chrono::steady_clock::now();
    Frame frame = Lookup(pc);
    // One rescan per session, so that addresses outside every module do not each trigger another.
    if (frame.function.empty() && frame.source.empty() && !m_Refreshed) {
        // A library loaded after the modules were reported.
        m_Refreshed = true;
        Report();
        frame = Lookup(pc);
    }
    // Failed lookups are cached too and are not repeated.
    m_Frames.emplace(pc, frame);
    return frame;
}

bool Symbolizer::HoldsDebugData() {
    std::lock_guard lock(m_Mutex);
    return m_Dwfl != nullptr;
}

void Symbolizer::ReleaseDebugData() {
    {
        std::lock_guard lock(m_Mutex);
        EndSession();
    }
    malloc_trim(0);
}

void Symbolizer::SetQuietTime(std::chrono::milliseconds quiet) {
    std::lock_guard lock(m_Mutex);
    m_Quiet = quiet;
    // Wakes the releaser to recompute its deadline, so a shorter time takes effect at once.
    m_Changed.notify_all();
}

void Symbolizer::Open() {
    m_Dwfl = dwfl_begin(Callbacks());
    m_Refreshed = false;
    Report();
    if (!m_ReleaserStarted) {
        m_ReleaserStarted = true;
        // Detached: it only ever waits, and the symbolizer it serves is never destroyed.
        std::thread([this] { ReleaseWhenQuiet(); }).detach();
    }
    m_Changed.notify_all();
}

void Symbolizer::Report() {
    if (!m_Dwfl) return;
    // Modules not reported again before dwfl_report_end() are dropped from the session.
    dwfl_report_begin(m_Dwfl);
    dwfl_linux_proc_report(m_Dwfl, getpid());
    dwfl_report_end(m_Dwfl, nullptr, nullptr);
}

void Symbolizer::EndSession() {
    if (!m_Dwfl) return;
    dwfl_end(m_Dwfl);
    m_Dwfl = nullptr;
}

void Symbolizer::ReleaseWhenQuiet() {
    std::unique_lock lock(m_Mutex);
    for (;;) {
        if (!m_Dwfl) {
            m_Changed.wait(lock);
            continue;
        }
        // Recomputed after every wake-up: with 250 ms and a last use at 1000, it wakes at 1250; if
        // an address was looked up at 1200, it waits on until 1450.
        auto due = m_LastUse + m_Quiet;
        if (std::chrono::steady_clock::now() < due) {
            m_Changed.wait_until(lock, due);
            continue;
        }
        EndSession();
        // The session's heap blocks are free now but glibc keeps them mapped; hand the whole
        // pages back, outside the lock so that naming need not wait for it.
        lock.unlock();
        malloc_trim(0);
        // Another thread may have opened a new session meanwhile, so the loop starts again from
        // the m_Dwfl check.
        lock.lock();
    }
}

Symbolizer::Frame Symbolizer::Lookup(std::uintptr_t pc) {
    Frame frame;
    if (!m_Dwfl) return frame;
    Dwfl_Module* module = dwfl_addrmodule(m_Dwfl, pc);
    if (!module) return frame;
    if (const char* name = dwfl_module_addrname(module, pc)) frame.function = Demangle(name);
    if (Dwfl_Line* line = dwfl_module_getsrc(module, pc)) {
        int lineNumber = 0;
        if (const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
            frame.source = ShortPath(file) + ":" + std::to_string(lineNumber);
            frame.hasLine = true;
        }
    }
    if (!frame.hasLine) {
        const char* moduleName =
            dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (moduleName) frame.source = moduleName;
    }
    return frame;
}

}  // namespace engine
