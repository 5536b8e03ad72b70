#include "engine/log/StackTrace.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace engine {
namespace {

struct Frame {
    std::string function;  // demangled; empty when unknown
    std::string source;    // "file:line", or the module's name; empty when unknown
    bool hasLine = false;
};

std::string Demangle(const char* name) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                          &std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(name);
}

// Source paths as the compiler saw them; the build's "../" prefix says nothing to a reader.
std::string ShortPath(std::string_view path) {
    while (path.starts_with("../")) path.remove_prefix(3);
    return std::string(path);
}

// The process's modules as libdw sees them, and the frames already named. Built on first
// use, never destroyed: threads may log while the process exits.
class Symbolizer {
public:
    static Symbolizer& Instance() {
        static Symbolizer* instance = new Symbolizer();
        return *instance;
    }

    Frame Describe(std::uintptr_t pc) {
        std::lock_guard lock(m_Mutex);
        auto cached = m_Frames.find(pc);
        if (cached != m_Frames.end()) return cached->second;
        Frame frame = Lookup(pc);
        if (frame.function.empty() && frame.source.empty() && !m_Refreshed) {
            // A library loaded after the modules were first reported.
            m_Refreshed = true;
            Report();
            frame = Lookup(pc);
        }
        m_Frames.emplace(pc, frame);
        return frame;
    }

private:
    Symbolizer() {
        m_Callbacks.find_elf = dwfl_linux_proc_find_elf;
        m_Callbacks.find_debuginfo = dwfl_standard_find_debuginfo;
        m_Dwfl = dwfl_begin(&m_Callbacks);
        Report();
    }

    void Report() {
        if (!m_Dwfl) return;
        dwfl_report_begin(m_Dwfl);
        dwfl_linux_proc_report(m_Dwfl, getpid());
        dwfl_report_end(m_Dwfl, nullptr, nullptr);
    }

    Frame Lookup(std::uintptr_t pc) {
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

    std::mutex m_Mutex;
    Dwfl_Callbacks m_Callbacks{};
    Dwfl* m_Dwfl = nullptr;
    bool m_Refreshed = false;
    std::unordered_map<std::uintptr_t, Frame> m_Frames;
};

std::atomic<std::uint64_t> g_capturesTaken{0};

}  // namespace

std::uint64_t StackTrace::CapturesTaken() {
    return g_capturesTaken.load(std::memory_order_relaxed);
}

StackTrace StackTrace::Capture() {
    g_capturesTaken.fetch_add(1, std::memory_order_relaxed);
    void* frames[64];
    int count = backtrace(frames, 64);
    StackTrace trace;
    // The first frame is this function.
    for (int i = 1; i < count; ++i) trace.m_Frames.push_back(reinterpret_cast<std::uintptr_t>(frames[i]));
    return trace;
}

std::string StackTrace::ToString(const std::vector<std::string>& skipSources) const {
    std::string text;
    bool skipping = !skipSources.empty();
    for (std::uintptr_t address : m_Frames) {
        // A return address points after its call, possibly at the next line or function.
        Frame frame = Symbolizer::Instance().Describe(address - 1);
        if (skipping) {
            std::string file = frame.source.substr(0, frame.source.rfind(':'));
            bool own = false;
            for (const std::string& skip : skipSources) own = own || (frame.hasLine && file.ends_with(skip));
            if (own) continue;
            skipping = false;
        }
        if (!frame.function.empty()) {
            text += frame.function;
            if (!frame.source.empty()) text += (frame.hasLine ? " at " : " in ") + frame.source;
        } else if (!frame.source.empty()) {
            char offset[32];
            std::snprintf(offset, sizeof offset, "0x%zx", static_cast<std::size_t>(address));
            text += std::string(offset) + " in " + frame.source;
        } else {
            char offset[32];
            std::snprintf(offset, sizeof offset, "0x%zx", static_cast<std::size_t>(address));
            text += offset;
        }
        text += '\n';
    }
    return text;
}

}  // namespace engine
