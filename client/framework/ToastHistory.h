// Every toast shown in the current Application, oldest first, with the frame and the real
// time at which it was asked for; tests and the automation driver read it to see what the
// player was told. Main thread only.
#pragma once

#include <string>
#include <vector>

struct ToastRecord {
    std::string text;
    long long frame = 0;
    double time = 0;  // real time since start-up, seconds
};

class ToastHistory {
public:
    void Add(ToastRecord record) { m_Records.push_back(std::move(record)); }
    const std::vector<ToastRecord>& Records() const { return m_Records; }
    std::vector<std::string> Texts() const;

    // The current Application's history.
    static ToastHistory& Current();

private:
    std::vector<ToastRecord> m_Records;
};
