/*
 * Runs a clock from one server reading plus the engine time elapsed since. SyncServerTime writes
 * the record that Now and NowStamp read, so it has to run before them.
 */
#include "client/server/SyncTime.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <chrono>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/log/Debug.h"

double SyncTime::RealtimeSinceStartup() {
    return engine::Application::Require("the server clock").RealtimeSinceStartup();
}

UtcDateTime SyncTime::Now() const {
    double elapsed = RealtimeSinceStartup() - static_cast<double>(m_RecordTime.syncLocalTime);
    auto micros = static_cast<std::int64_t>(std::llround(elapsed * 1e6));
    return m_RecordTime.syncTime + std::chrono::microseconds(micros);
}

std::int64_t SyncTime::NowStamp() const {
    auto since = Now() - Utility::Epoch;
    // Rounds down: synced to 1000 at engine second 10, the clock reads 1002.7 at engine second
    // 12.7 and this gives 1002.
    return std::chrono::floor<std::chrono::seconds>(since).count();
}

void SyncTime::SyncServerTime(const ServerTimeResponse& reply) {
    m_RecordTime.syncTime = Utility::UnixTimeStampToDateTime(reply.CurrentTime);
    engine::Debug::Log(fmt::format("server time synced: {:%Y-%m-%d %H:%M:%S} UTC ({})",
                                   std::chrono::floor<std::chrono::seconds>(m_RecordTime.syncTime), reply.CurrentTime));
    m_RecordTime.syncLocalTime = static_cast<float>(RealtimeSinceStartup());
    m_RecordTime.timeStamp = reply.CurrentTime;
}
