/*
 * Checks that a filter on standard error drops the lines that start with a given prefix and passes
 * on the others in order. The capture swaps the descriptor itself, so buffered stdio output and
 * raw writes both land in one temporary file, read back after the filter's scope has closed.
 */
#include "engine/audio/StderrFilter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

// Standard error into a temporary file for the test's lifetime, and what reached it.
class StderrToFile {
public:
    StderrToFile() : m_File(std::tmpfile()), m_Saved(::dup(STDERR_FILENO)) {
        std::fflush(stderr);
        ::dup2(::fileno(m_File), STDERR_FILENO);
    }
    ~StderrToFile() {
        Restore();
        std::fclose(m_File);
    }
    std::string Text() {
        Restore();
        std::rewind(m_File);
        std::string text;
        for (int c; (c = std::fgetc(m_File)) != EOF;) text += static_cast<char>(c);
        return text;
    }

private:
    void Restore() {
        // Text and the destructor both come here; -1 marks the saved descriptor as already put
        // back and closed.
        if (m_Saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_Saved, STDERR_FILENO);
        ::close(m_Saved);
        m_Saved = -1;
    }
    std::FILE* m_File;
    int m_Saved;
};

TEST(StderrFilter, DropsTheLibrarysLinesAndKeepsTheRestInOrder) {
    StderrToFile captured;
    std::fputs("before\n", stderr);
    {
        engine::StderrFilter quiet("ALSA lib ");
        std::fputs("ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n", stderr);
        std::fputs("a line of ours\n", stderr);
        ::write(STDERR_FILENO, "ALSA lib pcm.c:2666 Unknown PCM default\n", 40);
        // Without a line feed this text is still expected in the file once the filter is gone.
        std::fputs("last, without a line feed", stderr);
    }
    std::fputs("\nafter\n", stderr);
    EXPECT_EQ(captured.Text(), "before\na line of ours\nlast, without a line feed\nafter\n");
}

}  // namespace
