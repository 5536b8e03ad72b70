#include "engine/log/StackTrace.h"
#include "engine/log/Symbolizer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

using namespace engine;

namespace {

volatile int g_after = 0;
int g_lineA = 0;
int g_lineB = 0;
int g_lineC = 0;

// Each captures from its own line, so that its innermost frame is an address not named before.
[[gnu::noinline]] StackTrace CaptureA() {
    g_lineA = __LINE__ + 1;
    StackTrace trace = StackTrace::Capture();
    g_after = g_after + 1;
    return trace;
}
[[gnu::noinline]] StackTrace CaptureB() {
    g_lineB = __LINE__ + 1;
    StackTrace trace = StackTrace::Capture();
    g_after = g_after + 1;
    return trace;
}
[[gnu::noinline]] StackTrace CaptureC() {
    g_lineC = __LINE__ + 1;
    StackTrace trace = StackTrace::Capture();
    g_after = g_after + 1;
    return trace;
}

// The trace's text from the function that captured it: how many of the capturing code's own
// frames show depends on inlining, so they are left out by file, as the log does.
std::string Named(const StackTrace& trace) {
    return trace.ToString({"engine/log/StackTrace.cpp"});
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// "function at file:line", where the file is named as the build saw it (relative or absolute).
bool NamesLine(const std::string& line, const std::string& function, int number) {
    std::size_t at = line.find(function + " at ");
    return at != std::string::npos &&
           line.find("tests/engine/log/SymbolizerTest.cpp:" + std::to_string(number), at) != std::string::npos;
}

std::string AfterLines(const std::string& text, int lines) {
    std::size_t at = 0;
    for (int i = 0; i < lines && at != std::string::npos; ++i) at = text.find('\n', at + (i > 0));
    return at == std::string::npos ? std::string() : text.substr(at);
}

}  // namespace

TEST(Symbolizer, ATraceNamedAfterTheDebugDataWasReleasedReadsAsBefore) {
    Symbolizer& symbols = Symbolizer::Instance();
    // Released here by hand only, however slowly the machine runs the test.
    symbols.SetQuietTime(std::chrono::hours(1));
    StackTrace a = CaptureA();
    StackTrace b = CaptureB();
    std::string namedA = Named(a);
    EXPECT_TRUE(NamesLine(FirstLine(namedA), "CaptureA()", g_lineA)) << namedA;
    EXPECT_TRUE(symbols.HoldsDebugData());

    symbols.ReleaseDebugData();
    EXPECT_FALSE(symbols.HoldsDebugData());
    // A new address opens a new session and is named in full, and so is everything below it.
    std::string namedB = Named(b);
    EXPECT_TRUE(symbols.HoldsDebugData());
    EXPECT_TRUE(NamesLine(FirstLine(namedB), "CaptureB()", g_lineB)) << namedB;
    // Its caller's line is another address of this test, named in the new session too.
    std::string callerB = FirstLine(AfterLines(namedB, 1).substr(1));
    EXPECT_NE(callerB.find("Symbolizer_ATraceNamedAfterTheDebugDataWasReleasedReadsAsBefore_Test::TestBody() at "),
              std::string::npos)
        << namedB;
    EXPECT_NE(callerB.find("tests/engine/log/SymbolizerTest.cpp:"), std::string::npos) << namedB;
    EXPECT_EQ(AfterLines(namedB, 2), AfterLines(namedA, 2));
    // Names found before the release are kept.
    symbols.ReleaseDebugData();
    EXPECT_EQ(Named(a), namedA);
    EXPECT_FALSE(symbols.HoldsDebugData());
    symbols.SetQuietTime(std::chrono::milliseconds(250));
}

TEST(Symbolizer, ASessionEndsByItselfOnceNothingWasNamedForTheQuietTime) {
    Symbolizer& symbols = Symbolizer::Instance();
    symbols.SetQuietTime(std::chrono::milliseconds(20));
    std::string named = Named(CaptureC());
    EXPECT_TRUE(NamesLine(FirstLine(named), "CaptureC()", g_lineC)) << named;
    // The releasing thread runs on its own time: wait for it, within a bound.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (symbols.HoldsDebugData() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(symbols.HoldsDebugData());
    symbols.SetQuietTime(std::chrono::milliseconds(250));
}
