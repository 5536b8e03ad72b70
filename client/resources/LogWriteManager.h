// Copies the engine's debug log into three text files in the persistent data folder: ordinary
// messages, errors and exceptions, warnings. Messages are queued by the main-thread log event
// and written once per frame, each entry opening and closing its file, so a crash loses at most
// one frame of lines. The files of the previous run are deleted when the writer is created.
// Each file is written on its own: one that cannot be written holds up only its own entries,
// and while it stays unwritable its queue keeps at most kMaxPendingMessages messages; the
// number dropped beyond that is written to the file once it can be written again.
// A scene-object singleton that survives scene loads; main thread only.
#pragma once

#include "client/framework/MonoSingleton.h"
#include "engine/log/Debug.h"
#include "engine/log/LogEvents.h"

#include <cstddef>
#include <string>
#include <vector>

class LogWriteManager : public MonoSingleton<LogWriteManager> {
public:
    static constexpr std::size_t kMaxPendingMessages = 4096;

    std::string outPathLog;
    std::string outPathError;
    std::string outPathWarning;

    void OnLogMessage(const std::string& logString, const std::string& stackTrace, engine::LogType type);

    // Entries waiting for the next flush, for inspection.
    const std::vector<std::string>& PendingLog() const { return m_WriteLogTxt; }
    const std::vector<std::string>& PendingError() const { return m_WriteErrorTxt; }
    const std::vector<std::string>& PendingWarning() const { return m_WriteWarningTxt; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    // Writes the list's entries in order; stops at the first failure, which keeps that entry.
    // Returns false on failure.
    static bool FlushList(std::vector<std::string>& entries, const std::string& path);
    // Queues a message and its second entry, or counts it as dropped when the list is full.
    void Queue(int list, const std::string& message, const std::string& second);
    std::vector<std::string>& List(int list);

    std::vector<std::string> m_WriteLogTxt;
    std::vector<std::string> m_WriteErrorTxt;
    std::vector<std::string> m_WriteWarningTxt;
    // Whether each list's file failed at its last attempt; a file that stays unwritable is
    // reported once, not every frame, since each report would queue another error entry.
    bool m_Failing[3] = {false, false, false};
    // Messages refused by each full list since its file last took everything.
    std::size_t m_Dropped[3] = {0, 0, 0};
    engine::LogSubscription m_Subscription;
};
