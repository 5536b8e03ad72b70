#include "engine/async/Awaitables.h"

#include "engine/async/FrameScheduler.h"
#include "engine/async/MainThread.h"
#include "engine/async/WaitNode.h"

namespace engine {

bool FrameWait::await_suspend(std::coroutine_handle<> handle) {
    FrameScheduler& scheduler = FrameScheduler::Require("waiting on the frame");
    m_Node = std::make_shared<detail::WaitNode>();
    if (m_Token.CanBeCanceled()) {
        std::weak_ptr<detail::WaitNode> weak = m_Node;
        CancellationToken token = m_Token;
        auto fail = [weak, token] {
            if (auto node = weak.lock()) {
                node->Fail(std::make_exception_ptr(OperationCanceledError(token.Message())));
            }
        };
        // The token may be cancelled on any thread; the coroutine resumes on the main one.
        // Cancelled while registering (on another thread, just after await_ready), the
        // callback runs inside Register(): it only records the failure, because resuming
        // the coroutine from inside its own await_suspend would pull the frame away.
        m_Node->registering = true;
        m_Node->registration = m_Token.Register([weak, fail] {
            if (!MainThread::IsMainThread()) {
                MainThread::Post(fail);
                return;
            }
            auto node = weak.lock();
            if (node && node->registering) {
                node->error = std::make_exception_ptr(OperationCanceledError(kDefaultCancelMessage));
                node->finished = true;
                return;
            }
            fail();
        });
        m_Node->registering = false;
        if (m_Node->finished) {
            m_Node->error = std::make_exception_ptr(OperationCanceledError(m_Token.Message()));
            return false;
        }
    }
    m_Node->handle = handle;
    switch (m_Kind) {
        case Kind::NextFrame:
            scheduler.WaitNextFrame(m_Node);
            break;
        case Kind::Delay:
            scheduler.WaitDelay(m_Node, m_TimeKind, m_Seconds);
            break;
        case Kind::Until:
            scheduler.WaitUntil(m_Node, std::move(m_Predicate));
            break;
        case Kind::EndOfFrame:
            scheduler.WaitEndOfFrame(m_Node);
            break;
    }
    return true;
}

void FrameWait::await_resume() {
    if (!m_Node) {
        // Ready at once: the token was already cancelled.
        throw OperationCanceledError(m_Token.Message());
    }
    if (m_Node->error) std::rethrow_exception(m_Node->error);
}

}  // namespace engine
