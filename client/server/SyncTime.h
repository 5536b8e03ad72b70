// The server clock: the time service's answer plus the real time elapsed since it arrived.
// It ignores the device clock, so a player who moves the phone's clock does not move the
// game's days. Main thread only (it reads the frame's real-time counter).
#pragma once

#include <cstdint>

#include "client/framework/Utility.h"
#include "client/server/records.h"

struct RecordTime {
    float syncLocalTime = 0;  // real time since start-up at the last sync, in seconds
    UtcDateTime syncTime{};   // the server time at the last sync
    int timeStamp = 0;        // the same, in Unix seconds
};

class SyncTime {
public:
    RecordTime m_RecordTime;

    UtcDateTime Now() const;
    // Whole seconds since the epoch on the server clock (fraction discarded).
    std::int64_t NowStamp() const;
    void SyncServerTime(const ServerTimeResponse& reply);

    // The engine's real time since start-up, in seconds.
    static double RealtimeSinceStartup();
};
