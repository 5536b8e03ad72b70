/*
 * Copies out the recorded texts in the order they were added, and finds the history through the
 * current Application's state.
 */
#include "client/framework/ToastHistory.h"

#include "client/framework/ApplicationState.h"

std::vector<std::string> ToastHistory::Texts() const {
    std::vector<std::string> texts;
    texts.reserve(m_Records.size());
    for (const auto& record : m_Records) texts.push_back(record.text);
    return texts;
}

ToastHistory& ToastHistory::Current() {
    return ApplicationState<ToastHistory>();
}
