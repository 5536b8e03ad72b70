#include "client/resources/LogWriteManager.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace {

class LogFileWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace

void LogWriteManager::Awake() {
    auto& app = engine::Application::Require("LogWriteManager");
    const std::string folder = app.Services().Get<engine::DataFolder>().PathText();
    outPathLog = folder + "/outLog.txt";
    outPathError = folder + "/outLogError.txt";
    outPathWarning = folder + "/outLogWarining.txt";
    for (const std::string* path : {&outPathLog, &outPathError, &outPathWarning}) {
        std::error_code error;
        std::filesystem::remove(*path, error);
        if (error) engine::Debug::LogWarning("LogWriteManager: cannot delete " + *path + ": " + error.message());
    }
    app.Scenes().DontDestroyOnLoad(GetGameObject());
}

void LogWriteManager::OnEnable() {
    // The handler holds the component weakly: the subscription ends in OnDisable, but the log
    // must never keep a destroyed writer alive.
    std::weak_ptr<LogWriteManager> weak = SharedFromThis<LogWriteManager>();
    m_Subscription = engine::LogEvents::OnMainThread().Subscribe([weak](const engine::LogMessage& message) {
        // Only warnings and errors keep their trace; naming its frames is the costly part.
        if (auto self = weak.lock()) {
            bool traced = message.type != engine::LogType::Log && message.type != engine::LogType::Assert;
            self->OnLogMessage(message.text, traced ? message.StackTraceText() : std::string(), message.type);
        }
    });
}

void LogWriteManager::OnDisable() {
    m_Subscription.Dispose();
}

namespace {

constexpr int kLogList = 0;
constexpr int kErrorList = 1;
constexpr int kWarningList = 2;

}  // namespace

std::vector<std::string>& LogWriteManager::List(int list) {
    return list == kLogList ? m_WriteLogTxt : list == kErrorList ? m_WriteErrorTxt : m_WriteWarningTxt;
}

void LogWriteManager::Queue(int list, const std::string& message, const std::string& second) {
    std::vector<std::string>& entries = List(list);
    // Two entries a message.
    if (entries.size() >= 2 * kMaxPendingMessages) {
        ++m_Dropped[list];
        return;
    }
    entries.push_back(message);
    entries.push_back(second);
}

void LogWriteManager::OnLogMessage(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Exception:
            Queue(kErrorList, logString, stackTrace);
            break;
        case engine::LogType::Warning:
            Queue(kWarningList, logString, stackTrace);
            break;
        case engine::LogType::Log:
            Queue(kLogList, logString, std::string());
            break;
        case engine::LogType::Assert:
            break;
    }
}

bool LogWriteManager::FlushList(std::vector<std::string>& entries, const std::string& path) {
    if (!entries.empty()) {
        // The log holds the device identifier: a new file is its owner's only, whatever the
        // umask says. A file that cannot be made fails below, where it is written.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
    }
    // Entries are only ever appended, so what has been written is always a prefix; it is
    // removed in one step rather than entry by entry.
    std::size_t written = 0;
    bool ok = true;
    for (; written < entries.size(); ++written) {
        std::ofstream file(path, std::ios::app | std::ios::binary);
        if (file) file << entries[written] << '\n';
        file.close();
        if (!file) {
            ok = false;
            break;
        }
    }
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(written));
    return ok;
}

void LogWriteManager::Update() {
    const std::string* paths[] = {&outPathLog, &outPathError, &outPathWarning};
    std::string newFailures;
    for (int i = 0; i < 3; ++i) {
        std::vector<std::string>& entries = List(i);
        if (entries.empty()) continue;
        bool written = FlushList(entries, *paths[i]);
        if (written && m_Dropped[i] > 0) {
            std::vector<std::string> note = {"[LogWriteManager] " + std::to_string(m_Dropped[i]) +
                                                 " messages were dropped while this file could not be written",
                                             ""};
            written = FlushList(note, *paths[i]);
            if (written) m_Dropped[i] = 0;
        }
        if (written) {
            m_Failing[i] = false;
            continue;
        }
        // Only this file waits for a later frame; the others are written all the same.
        if (!m_Failing[i]) newFailures += (newFailures.empty() ? "" : ", ") + *paths[i];
        m_Failing[i] = true;
    }
    if (!newFailures.empty()) throw LogFileWriteError("cannot write the log file " + newFailures);
}
