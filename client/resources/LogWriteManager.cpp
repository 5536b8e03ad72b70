#include "client/resources/LogWriteManager.h"

#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Services.h"
#include "engine/storage/DataFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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
        if (auto self = weak.lock()) self->OnLogMessage(message.text, message.stackTrace, message.type);
    });
}

void LogWriteManager::OnDisable() {
    m_Subscription.Dispose();
}

void LogWriteManager::OnLogMessage(const std::string& logString, const std::string& stackTrace, engine::LogType type) {
    switch (type) {
        case engine::LogType::Error:
        case engine::LogType::Exception:
            m_WriteErrorTxt.push_back(logString);
            m_WriteErrorTxt.push_back(stackTrace);
            break;
        case engine::LogType::Warning:
            m_WriteWarningTxt.push_back(logString);
            m_WriteWarningTxt.push_back(stackTrace);
            break;
        case engine::LogType::Log:
            m_WriteLogTxt.push_back(logString);
            m_WriteLogTxt.emplace_back();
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
    const std::vector<std::string> snapshot = entries;
    for (const std::string& entry : snapshot) {
        std::ofstream file(path, std::ios::app | std::ios::binary);
        if (file) file << entry << '\n';
        file.close();
        if (!file) return false;
        auto it = std::find(entries.begin(), entries.end(), entry);
        if (it != entries.end()) entries.erase(it);
    }
    return true;
}

void LogWriteManager::Update() {
    std::vector<std::string>* lists[] = {&m_WriteLogTxt, &m_WriteErrorTxt, &m_WriteWarningTxt};
    const std::string* paths[] = {&outPathLog, &outPathError, &outPathWarning};
    for (int i = 0; i < 3; ++i) {
        if (lists[i]->empty()) continue;
        if (FlushList(*lists[i], *paths[i])) {
            m_Failing[i] = false;
            continue;
        }
        // The rest of this list and the lists after it wait for a later frame.
        const bool firstFailure = !m_Failing[i];
        m_Failing[i] = true;
        if (firstFailure) throw LogFileWriteError("cannot write the log file " + *paths[i]);
        return;
    }
}
