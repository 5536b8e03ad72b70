// The system clipboard and opening a URL in the system browser. While SDL's video subsystem
// runs, the calls reach the desktop; every call is also recorded, so that tests and the
// automation driver can read what the game copied or opened in any mode, headless included.
// Desktop calls belong on the main thread; the record itself is thread-safe.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SystemShell {
public:
    // Puts `text` on the clipboard.
    void SetClipboardText(std::string_view text);
    // The desktop clipboard while video runs, otherwise the last text set here.
    std::string GetClipboardText() const;

    // Opens an absolute URL ("https://host/path") in the browser. A text without a URL
    // scheme is refused with an error in the log, so that it can never reach the launcher
    // as an option. Returns false when refused or when the desktop could not open it.
    bool OpenURL(std::string_view url);

    // What the game copied and opened so far, oldest first.
    std::vector<std::string> CopiedTexts() const;
    std::vector<std::string> OpenedUrls() const;

    // True while calls reach the desktop rather than only the record.
    static bool ReachesDesktop();

private:
    mutable std::mutex m_Mutex;
    std::vector<std::string> m_CopiedTexts;
    std::vector<std::string> m_OpenedUrls;
};

}  // namespace engine
