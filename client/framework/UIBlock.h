// The modal input blocker: a full-screen page from the built-in resource "Common/UIBlock"
// that catches every tap while at least one blocking server request is open. Requests are
// counted, so overlapping ones open the page once and close it after the last reply.
// Static entry points for the server client's hooks; the open page is per Application.
// Main thread only.
#pragma once

#include "client/framework/UIBasePage.h"

namespace engine {
class ComponentRegistry;
}

class UIBlock : public UIBasePage {
public:
    static constexpr const char* kResourcePath = "Common/UIBlock";

    static void OnRequest(bool withBlock);
    static void OnResponse(bool withBlock);
    // Opens the page if none is open, then counts one more request.
    static void OpenBlock();
    // Counts one request less and closes the page when none is left; does nothing when no
    // page is open.
    static void CloseBlock();
    // Closes the page whatever the count.
    static void ForceClose();
    static bool IsShowing();
    // The open blocker page, or null.
    static UIBlock* Instance();

    int ShowCount() const { return m_showCount; }

    void OnCreate(const UIArgs& objects) override;
    void OnClose() override;

    static void RegisterType(engine::ComponentRegistry& registry);

private:
    int m_showCount = 0;
};
