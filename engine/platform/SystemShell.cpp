#include "engine/platform/SystemShell.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>

#include "engine/log/Debug.h"

namespace engine {
namespace {

// An absolute URL starts with a scheme: a letter, then letters, digits, "+", "-" or ".",
// then ":". That also keeps it from ever reading as an option of the launcher.
bool HasScheme(std::string_view url) {
    size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    auto isLetter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isLetter(url[0])) return false;
    for (char c : url.substr(1, colon - 1)) {
        bool allowed = isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!allowed) return false;
    }
    return true;
}

bool HasControlOrSpace(std::string_view text) {
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) return true;
    }
    return false;
}

// The text as one log line: control characters become \xNN.
std::string Printable(std::string_view text) {
    std::string result;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            static constexpr char kDigits[] = "0123456789abcdef";
            result += "\\x";
            result += kDigits[c >> 4];
            result += kDigits[c & 0xf];
        } else {
            result += static_cast<char>(c);
        }
    }
    return result;
}

#if defined(__linux__)
// SDL hands the URL to xdg-open in a process of its own and reports success whether or not
// the launcher exists, so a machine without one would open nothing without a word.
bool LauncherOnPath() {
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "";
    while (true) {
        size_t colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/xdg-open";
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string_view::npos) return false;
        folders.remove_prefix(colon + 1);
    }
}
#else
bool LauncherOnPath() {
    return true;
}
#endif

}  // namespace

bool SystemShell::ReachesDesktop() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

void SystemShell::SetClipboardText(std::string_view text) {
    {
        std::lock_guard lock(m_Mutex);
        m_CopiedTexts.emplace_back(text);
    }
    if (!ReachesDesktop()) return;
    std::string copy(text);
    if (SDL_SetClipboardText(copy.c_str()) != 0) {
        Debug::LogError(std::string("clipboard: cannot copy: ") + SDL_GetError());
    }
}

std::string SystemShell::GetClipboardText() const {
    if (ReachesDesktop()) {
        char* text = SDL_GetClipboardText();
        std::string result = text != nullptr ? text : "";
        SDL_free(text);
        return result;
    }
    std::lock_guard lock(m_Mutex);
    return m_CopiedTexts.empty() ? std::string() : m_CopiedTexts.back();
}

bool SystemShell::OpenURL(std::string_view url) {
    if (!HasScheme(url) || HasControlOrSpace(url)) {
        Debug::LogError("open URL: refused '" + Printable(url) + "': not an absolute URL");
        return false;
    }
    {
        std::lock_guard lock(m_Mutex);
        m_OpenedUrls.emplace_back(url);
    }
    if (!ReachesDesktop()) return true;
    std::string copy(url);
    if (!LauncherOnPath()) {
        Debug::LogError("open URL: no browser to open '" + copy + "': xdg-open is not installed");
        return false;
    }
    if (SDL_OpenURL(copy.c_str()) != 0) {
        Debug::LogError("open URL: cannot open '" + copy + "': " + SDL_GetError());
        return false;
    }
    return true;
}

std::vector<std::string> SystemShell::CopiedTexts() const {
    std::lock_guard lock(m_Mutex);
    return m_CopiedTexts;
}

std::vector<std::string> SystemShell::OpenedUrls() const {
    std::lock_guard lock(m_Mutex);
    return m_OpenedUrls;
}

}  // namespace engine
