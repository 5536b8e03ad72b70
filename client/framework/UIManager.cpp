/*
 * Opens, registers, stacks and closes pages. Both ways to open, with an awaited template or a
 * built-in one, look in the cache first and meet again in FinishOpen(), which calls OnCreate()
 * last. Pages are filed in m_Pages and m_Cache under their object's name, so that name must not
 * change while the manager holds them. CloseUI() takes a page out of the registry and the popup
 * stack, calls OnClose(), and then destroys or caches it. Page hooks run in the middle of these
 * steps and may open or close other pages, which is why several loops work on copies.
 */
#include "client/framework/UIManager.h"

#include <algorithm>

#include "client/framework/UIUtility.h"
#include "client/resources/AddressResTools.h"
#include "client/resources/ProjectSettings.h"
#include "engine/assets/AssetLoader.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/assets/ContentLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/async/Awaitables.h"
#include "engine/async/MainThread.h"
#include "engine/core/Application.h"
#include "engine/core/Destroy.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera2D.h"
#include "engine/log/Debug.h"
#include "engine/ui/Canvas.h"

namespace {

// Drops pages that were destroyed behind the manager's back (an object destroyed directly).
void PruneDestroyed(std::vector<std::shared_ptr<UIBasePage>>& pages) {
    std::erase_if(pages, [](const std::shared_ptr<UIBasePage>& page) { return page->IsDestroyed(); });
}

}  // namespace

UIManager& UIManager::Require() {
    UIManager* manager = Instance();
    if (!manager) throw std::logic_error("the UIManager is gone: the application is ending");
    return *manager;
}

void UIManager::Awake() {
    // The canvases come first: the adoption sets their cameras and hangs scene pages under them.
    CreateCanvases();
    JoinSceneUIToCache();
}

void UIManager::Start() {
    auto& scenes = engine::Application::Require("UIManager").Scenes();
    // The handlers hold the manager weakly, so that being registered does not keep it alive; both
    // check for a destroyed one before acting.
    std::weak_ptr<UIManager> weak = SharedFromThis<UIManager>();
    m_SceneLoadedHook = scenes.sceneLoaded.Add([weak](engine::Scene*, engine::LoadSceneMode) {
        if (auto self = weak.lock(); self && !self->IsDestroyed())
            self->StartTask(&UIManager::JoinAtEndOfFrame).Forget();
    });
    m_SceneUnloadedHook = scenes.sceneUnloaded.Add([weak](engine::Scene*) {
        auto self = weak.lock();
        if (self && !self->IsDestroyed() && ProjectSettings::Instance().clearUIOnSceneLoad) self->CloseAllPages();
    });
}

// Drops the pages without closing them: no OnClose() is called here. The hooks are removed only
// while an application is current, since its scene manager is reached through it.
void UIManager::OnSingletonDestory() {
    if (auto* app = engine::Application::Current()) {
        app->Scenes().sceneLoaded.Remove(m_SceneLoadedHook);
        app->Scenes().sceneUnloaded.Remove(m_SceneUnloadedHook);
    }
    m_PopupStack.clear();
    m_Pages.clear();
    m_Cache.clear();
}

engine::Task<> UIManager::JoinAtEndOfFrame() {
    co_await engine::EndOfFrame();
    if (!IsDestroyed()) JoinSceneUIToCache();
}

void UIManager::CreateCanvases() {
    m_UIRoot = engine::GameObject::Create("UIRoot");
    engine::Application::Require("UIManager").Scenes().DontDestroyOnLoad(*m_UIRoot);
    for (E_UILayer layer : kAllUILayers) {
        engine::Canvas* canvas = GetCanvas(layer);
        canvas->GetGameObject().SetParent(m_UIRoot.get(), true);
        if (layer == E_UILayer::Hidden) canvas->GetGameObject().SetActive(false);
    }
}

// Callers fetch the canvas here each time rather than keep the pointer, because a destroyed one is
// replaced on the next call.
engine::Canvas* UIManager::GetCanvas(E_UILayer uiLayer) {
    auto it = m_Canvas.find(uiLayer);
    if (it != m_Canvas.end() && !it->second->IsDestroyed()) return it->second.get();
    return CreateCanvas(uiLayer);
}

engine::Canvas* UIManager::CreateCanvas(E_UILayer layer) {
    const std::string name = UIUtility::GetCanvasName(layer);
    std::shared_ptr<engine::Canvas> canvas;
    auto& scenes = engine::Application::Require("UIManager").Scenes();
    // A canvas that already exists under the layer's name is taken over; the first match wins, and
    // a new one is built only when there is none.
    for (engine::Canvas* candidate : scenes.FindObjectsOfType<engine::Canvas>(true)) {
        if (candidate->GetGameObject().Name() == name) {
            canvas = candidate->SharedFromThis<engine::Canvas>();
            break;
        }
    }
    if (!canvas) canvas = UIUtility::CreateCanvas(layer);
    m_Canvas[layer] = canvas;
    return canvas.get();
}

// Adopts pages placed in a scene: they go into m_Pages as open pages, not into m_Cache, and get
// OnCreate() with no arguments. The main camera is set on the canvases again here, since a scene
// load can bring a new one.
void UIManager::JoinSceneUIToCache() {
    engine::Camera2D* camera = engine::Camera2D::Main();
    for (auto& [layer, canvas] : m_Canvas) {
        if (camera) canvas->worldCamera = camera->SharedFromThis<engine::Camera2D>();
    }

    // A snapshot: adopting moves objects, and OnCreate may open or close pages.
    std::vector<std::shared_ptr<UIBasePage>> scenePages;
    auto& scenes = engine::Application::Require("UIManager").Scenes();
    for (UIBasePage* page : scenes.FindObjectsOfType<UIBasePage>()) {
        engine::GameObject* parent = page->GetGameObject().Parent();
        // Only a page directly under a canvas that is itself a root object is adopted. Pages
        // already on a layer are passed over, because their canvas has UIRoot as its parent, so
        // repeated runs do not create them twice.
        if (!parent || parent->Parent() != nullptr || !parent->GetComponent<engine::Canvas>()) continue;
        scenePages.push_back(page->SharedFromThis<UIBasePage>());
    }
    for (auto& page : scenePages) {
        if (page->IsDestroyed()) continue;
        page->GetGameObject().SetParent(&GetCanvas(page->UILayer())->GetGameObject(), false);
        AddToPages(page);
        page->OnCreate({});
    }
}

std::string UIManager::GetUIName(std::string_view uiPath) {
    auto slash = uiPath.rfind('/');
    return std::string(slash == std::string_view::npos ? uiPath : uiPath.substr(slash + 1));
}

engine::Task<std::shared_ptr<const engine::ObjectTemplate>> UIManager::LoadTemplate(std::string uiPath) {
    return AddressResTools::LoadTemplate(std::move(uiPath));
}

// A cached page is reused without loading or waiting. Otherwise the coroutine is suspended during
// the load, so the manager and the parent are held by shared pointers and checked for destruction
// once the template is there.
engine::Task<std::shared_ptr<UIBasePage>> UIManager::OpenPageAsync(std::string uiPath, engine::Transform* uiParent,
                                                                   UIArgs objects, PageFilter accepts) {
    ORCHARD_ASSERT_MAIN_THREAD("UIManager::OpenPageAsync");
    auto self = SharedFromThis<UIManager>();
    // The parent is held across the load, so that a parent destroyed meanwhile is noticed.
    std::shared_ptr<engine::Transform> parentHold = uiParent ? uiParent->SharedFromThis<engine::Transform>() : nullptr;
    const std::string uiName = GetUIName(uiPath);

    std::shared_ptr<UIBasePage> page;
    if (auto cachedPage = GetCacheUI(uiName, accepts)) {
        page = ReuseCached(cachedPage, uiName, uiParent);
    } else {
        auto pageTemplate = co_await LoadTemplate(uiPath);
        if (!pageTemplate) throw PageOpenError("the page template " + uiPath + " could not be loaded");
        if (IsDestroyed()) throw PageOpenError("the page " + uiPath + " arrived after the UIManager was destroyed");
        if (parentHold && parentHold->IsDestroyed()) {
            throw PageOpenError("the parent of the page " + uiPath + " was destroyed while its template loaded");
        }
        page = InstantiatePage(*pageTemplate, uiPath, uiParent, accepts);
        if (!page) co_return nullptr;
    }
    co_return FinishOpen(page, uiParent, objects);
}

// Takes the same steps without suspending, so the checks for a manager or parent destroyed during
// the load are not needed.
std::shared_ptr<UIBasePage> UIManager::OpenResourcesPage(std::string_view uiPath, engine::Transform* uiParent,
                                                         UIArgs objects, PageFilter accepts) {
    ORCHARD_ASSERT_MAIN_THREAD("UIManager::OpenResourcesPage");
    const std::string uiName = GetUIName(uiPath);
    std::shared_ptr<UIBasePage> page;
    if (auto cachedPage = GetCacheUI(uiName, accepts)) {
        page = ReuseCached(cachedPage, uiName, uiParent);
    } else {
        auto pageTemplate = engine::LoadBuiltinTemplate(uiPath);
        if (!pageTemplate) {
            throw PageOpenError("the built-in page template " + std::string(uiPath) + " could not be loaded");
        }
        page = InstantiatePage(*pageTemplate, std::string(uiPath), uiParent, accepts);
        if (!page) return nullptr;
    }
    return FinishOpen(page, uiParent, objects);
}

std::shared_ptr<UIBasePage> UIManager::InstantiatePage(const engine::ObjectTemplate& pageTemplate,
                                                       const std::string& uiPath, engine::Transform* uiParent,
                                                       PageFilter accepts) {
    const std::string uiName = GetUIName(uiPath);
    // Built under the inactive Hidden canvas first: the page's flags are read from its own
    // component, and no Awake runs before the pages it replaces have closed.
    auto object = engine::Instantiate(pageTemplate, &GetCanvas(E_UILayer::Hidden)->GetGameObject(), false);
    UIBasePage* found = object->GetComponent<UIBasePage>();
    if (!found) {
        engine::DestroyImmediate(object.get());
        return nullptr;
    }
    // Keeps the component readable after its object is destroyed below, where the message still
    // asks for its type.
    auto page = found->SharedFromThis<UIBasePage>();
    if (accepts && !accepts(*page)) {
        engine::DestroyImmediate(object.get());
        const UIBasePage& held = *page;
        throw PageOpenError("the page template " + uiPath + " holds a " + engine::TypeName(typeid(held)) +
                            ", not the page type asked for");
    }
    // The old pages go only now, after the new one was loaded, built and accepted, so an open that
    // fails before this point leaves them open. A page with an explicit parent replaces nothing.
    if (!uiParent && page->singleton()) ClosePages(uiName);
    // The registry and the cache file a page under its object's name, so it has to be set before
    // AddToPages(); otherwise ClosePages() and GetCacheUI() could look for the page in vain.
    object->SetName(uiName);
    engine::GameObject* parent = uiParent ? &uiParent->GetGameObject() : &GetCanvas(page->UILayer())->GetGameObject();
    object->SetParent(parent, false);
    return page;
}

std::shared_ptr<UIBasePage> UIManager::ReuseCached(const std::shared_ptr<UIBasePage>& page, const std::string& uiName,
                                                   engine::Transform* uiParent) {
    if (!uiParent && page->singleton()) ClosePages(uiName);
    engine::GameObject* parent = uiParent ? &uiParent->GetGameObject() : &GetCanvas(page->UILayer())->GetGameObject();
    page->GetGameObject().SetParent(parent, true);
    return page;
}

// The order counts. The page joins the stack first because ResortStackPopups() takes the entry
// before the last as the covered one. OnCreate() comes last, so page code finds the page in place
// and may even close it straight away.
std::shared_ptr<UIBasePage> UIManager::FinishOpen(const std::shared_ptr<UIBasePage>& page, engine::Transform* uiParent,
                                                  const UIArgs& objects) {
    if (!uiParent) AddToPages(page);
    if (page->IsStackPopup()) ResortStackPopups();
    page->OnCreate(objects);
    return page;
}

engine::Task<> UIManager::OpenUIAsync(std::string uiPath, UIArgs objects) {
    co_await OpenPageAsync(std::move(uiPath), nullptr, std::move(objects), nullptr);
}

void UIManager::OpenUIAsyncForget(std::string uiPath, UIArgs objects) {
    OpenUIAsync(std::move(uiPath), std::move(objects)).Forget();
}

void UIManager::OpenResourcesUI(std::string_view uiPath, engine::Transform* uiParent, UIArgs objects) {
    OpenResourcesPage(uiPath, uiParent, std::move(objects), nullptr);
}

engine::Task<> UIManager::PreloadUI(std::vector<std::string> uiPaths) {
    std::vector<engine::Task<std::shared_ptr<const engine::ObjectTemplate>>> loads;
    loads.reserve(uiPaths.size());
    for (auto& path : uiPaths) loads.push_back(LoadTemplate(path));
    auto templates = co_await engine::WhenAll(std::move(loads));
    // One line for all that are missing: pages not built yet are a list, not a warning each.
    std::string missing;
    std::size_t count = 0;
    for (std::size_t i = 0; i < templates.size(); ++i) {
        if (templates[i]) continue;
        // With 7 missing, five are named and the line ends in " and 2 more".
        if (++count <= 5) missing += (count > 1 ? ", " : "") + uiPaths[i];
    }
    if (count > 5) missing += " and " + std::to_string(count - 5) + " more";
    if (count > 0) {
        engine::Debug::LogWarning("preloading found no page template for " + std::to_string(count) +
                                  (count == 1 ? " page: " : " pages: ") + missing);
    }
}

// New pages go to the end of both lists, so the last entry is the newest; ClosePages() and the
// popup stack depend on that. The searches keep a page from being listed twice.
void UIManager::AddToPages(const std::shared_ptr<UIBasePage>& page) {
    auto& pages = m_Pages[page->GetGameObject().Name()];
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    if (page->IsStackPopup() && std::find(m_PopupStack.begin(), m_PopupStack.end(), page) == m_PopupStack.end()) {
        m_PopupStack.push_back(page);
    }
}

// Takes the page that has been parked longest out of the cache, so from then on the caller's
// pointer has to keep it. Only this first entry is tested against the filter.
std::shared_ptr<UIBasePage> UIManager::GetCacheUI(const std::string& name, PageFilter accepts) {
    auto it = m_Cache.find(name);
    if (it == m_Cache.end()) return nullptr;
    PruneDestroyed(it->second);
    if (it->second.empty()) return nullptr;
    // A cached page of another type stays cached rather than being lost.
    std::shared_ptr<UIBasePage> page = it->second.front();
    if (accepts && !accepts(*page)) return nullptr;
    it->second.erase(it->second.begin());
    return page;
}

void UIManager::AddToCache(const std::shared_ptr<UIBasePage>& page) {
    auto& pages = m_Cache[page->GetGameObject().Name()];
    if (std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    page->GetGameObject().SetParent(&GetCanvas(E_UILayer::Hidden)->GetGameObject(), true);
}

void UIManager::ResortStackPopups() {
    // Destroyed entries go first, or the entry counted from the end could be a dead page.
    PruneDestroyed(m_PopupStack);
    if (m_PopupStack.size() <= 1) return;
    // With A, B and the new C on the stack, size 3 gives index 1: B is switched off and paused,
    // while A was already covered when B opened.
    auto below = m_PopupStack[m_PopupStack.size() - 2];
    below->GetGameObject().SetActive(false);
    below->OnPause();
}

void UIManager::CloseUI(UIBasePage& page) {
    ORCHARD_ASSERT_MAIN_THREAD("UIManager::CloseUI");
    // The lists below may hold the last other references, and removing the page from them could
    // destroy it while it is still being closed.
    auto hold = page.SharedFromThis<UIBasePage>();
    const std::string& name = page.GetGameObject().Name();
    if (auto it = m_Pages.find(name); it != m_Pages.end()) {
        std::erase(it->second, hold);
        if (it->second.empty()) m_Pages.erase(it);
    }
    if (page.IsStackPopup()) {
        auto at = std::find(m_PopupStack.begin(), m_PopupStack.end(), hold);
        if (at != m_PopupStack.end()) {
            bool isTop = at + 1 == m_PopupStack.end();
            // Closing the top of A, B, C wakes B. Closing the covered B only takes it out, since C
            // stays on top.
            if (isTop && m_PopupStack.size() > 1) {
                auto below = *(at - 1);
                below->GetGameObject().SetActive(true);
                below->OnResume();
            }
            // Searched again because OnResume() runs page code that may change the stack and make
            // the earlier iterator invalid.
            m_PopupStack.erase(std::find(m_PopupStack.begin(), m_PopupStack.end(), hold));
        }
    }
    // The page has left the registry and the stack by now, so a FindUI() called from OnClose()
    // does not return it.
    page.OnClose();
    if (!page.cached()) {
        engine::Destroy(&page.GetGameObject());
    } else {
        AddToCache(hold);
        // A popup parked while covered would come back from the cache registered but still
        // switched off. Under the inactive Hidden canvas it stays unseen until reopened.
        if (page.IsStackPopup() && !page.GetGameObject().ActiveSelf()) page.GetGameObject().SetActive(true);
    }
}

void UIManager::ClosePages(const std::string& uiName) {
    ORCHARD_ASSERT_MAIN_THREAD("UIManager::ClosePages");
    auto it = m_Pages.find(uiName);
    if (it == m_Pages.end()) return;
    // CloseUI edits the list; close over a copy, newest first, then forget the name.
    auto pages = it->second;
    for (auto page = pages.rbegin(); page != pages.rend(); ++page) {
        if (!(*page)->IsDestroyed()) CloseUI(**page);
    }
    m_Pages.erase(uiName);
}

void UIManager::CloseAllPages() {
    ORCHARD_ASSERT_MAIN_THREAD("UIManager::CloseAllPages");
    std::vector<std::string> names;
    // The names are copied because ClosePages() erases map entries. Pages opened under an explicit
    // parent are not put into m_Pages, so this does not reach them.
    for (auto& [name, pages] : m_Pages) names.push_back(name);
    for (auto& name : names) ClosePages(name);
}

UIBasePage* UIManager::FindUI(const std::string& name) const {
    ORCHARD_ASSERT_MAIN_THREAD("UIManager::FindUI");
    auto it = m_Pages.find(name);
    if (it == m_Pages.end()) return nullptr;
    // Entries run from oldest to newest, so the page open longest is found first; destroyed ones
    // still listed are skipped.
    for (auto& page : it->second) {
        if (!page->IsDestroyed()) return page.get();
    }
    return nullptr;
}

void UIManager::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<UIManager>("UIManager").Base<engine::Behaviour>();
}
