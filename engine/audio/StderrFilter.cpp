/*
 * Points the standard error descriptor at a temporary file, then restores it and replays the kept
 * lines. Working on the descriptor also catches output that bypasses stdio. If setup fails, m_Held
 * stays null and the destructor does nothing.
 */
#include "engine/audio/StderrFilter.h"

#include <unistd.h>

namespace engine {

StderrFilter::StderrFilter(std::string droppedPrefix) : m_DroppedPrefix(std::move(droppedPrefix)) {
    // Text buffered earlier must reach the real standard error, not the file.
    std::fflush(stderr);
    m_Held = std::tmpfile();
    if (!m_Held) return;  // nothing is set aside: the lines then reach the console as they are
    m_Saved = ::dup(STDERR_FILENO);
    if (m_Saved < 0 || ::dup2(::fileno(m_Held), STDERR_FILENO) < 0) {
        if (m_Saved >= 0) ::close(m_Saved);
        m_Saved = -1;
        std::fclose(m_Held);
        m_Held = nullptr;
    }
}

StderrFilter::~StderrFilter() {
    if (!m_Held) return;
    std::fflush(stderr);
    ::dup2(m_Saved, STDERR_FILENO);
    ::close(m_Saved);
    std::rewind(m_Held);
    std::string line;
    for (int c; (c = std::fgetc(m_Held)) != EOF;) {
        line += static_cast<char>(c);
        if (c != '\n') continue;
        if (line.compare(0, m_DroppedPrefix.size(), m_DroppedPrefix) != 0) std::fputs(line.c_str(), stderr);
        line.clear();
    }
    // The last line may lack a newline.
    if (!line.empty() && line.compare(0, m_DroppedPrefix.size(), m_DroppedPrefix) != 0)
        std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::fclose(m_Held);
}

}  // namespace engine
