/*
 * Records bare return addresses in Capture() and leaves all naming to ToString(), which asks the
 * process-wide Symbolizer about one frame at a time. A trace owns its address list, so it can be
 * formatted long after the stack it describes has unwound. Traces share only the capture counter.
 */
#include "engine/log/StackTrace.h"

#include "engine/log/Symbolizer.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>

namespace engine {
namespace {

std::atomic<std::uint64_t> g_capturesTaken{0};

}  // namespace

std::uint64_t StackTrace::CapturesTaken() {
    return g_capturesTaken.load(std::memory_order_relaxed);
}

StackTrace StackTrace::Capture() {
    g_capturesTaken.fetch_add(1, std::memory_order_relaxed);
    void* frames[64];
    // Deeper stacks are cut at their outer end: 64 slots, less this function's own, leave at most
    // 63 frames.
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
        Symbolizer::Frame frame = Symbolizer::Instance().Describe(address - 1);
        if (skipping) {
            // Strips the line number so that the suffix test sees the path alone: "a/Log.cpp:42"
            // becomes "a/Log.cpp".
            std::string file = frame.source.substr(0, frame.source.rfind(':'));
            bool own = false;
            for (const std::string& skip : skipSources) own = own || (frame.hasLine && file.ends_with(skip));
            if (own) continue;
            // Cleared for good, so a later frame from a skipped source still prints.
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
