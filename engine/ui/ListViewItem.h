// One row of a RecyclingListView: which index it shows now, the template it was made from,
// and whether the page's one-time set-up of the row has run (a recycled row keeps it).
// Added by the list to every row it makes. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {

class RecyclingListView;

class ListViewItem : public Behaviour {
public:
    // Set by the page after it has set the row up once; a recycled row keeps it.
    bool isInitHandlerCalled = false;

    // The index the row shows; -1 while it waits in its list's pool.
    int ItemIndex() const { return m_ItemIndex; }
    const std::string& TemplateName() const { return m_TemplateName; }
    RecyclingListView* ParentListView() const { return m_List.lock().get(); }

private:
    friend class RecyclingListView;

    int m_ItemIndex = -1;
    std::string m_TemplateName;
    std::weak_ptr<RecyclingListView> m_List;
};

}  // namespace engine
