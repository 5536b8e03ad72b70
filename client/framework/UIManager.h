// Owns every screen of the client: one canvas per UI layer under "UIRoot" (kept across scene
// loads), the registry of open pages by name, the cache of closed pages parked under the
// Hidden canvas, and the stack of modal popups of which only the top one is active. Pages are
// opened by their path, from the cache or from their template, and come back through
// CloseUI() when they close. Scene pages under a root canvas are adopted after every scene
// load; a scene unload closes every page when the project settings ask for it.
// Main thread only. Pages are held strongly while open or cached.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "client/framework/E_UILayer.h"
#include "client/framework/MonoSingleton.h"
#include "client/framework/UIBasePage.h"
#include "engine/async/Task.h"

namespace engine {
class Canvas;
class ComponentRegistry;
class GameObject;
class ObjectTemplate;
class Scene;
class Transform;
}  // namespace engine

// An open that cannot go ahead: a template that cannot be loaded, a page of another type.
class PageOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class UIManager : public MonoSingleton<UIManager> {
public:
    using PageFilter = bool (*)(const UIBasePage&);

    // Opens or reuses the page at `uiPath`. With no parent (the normal case) the page goes on
    // its layer's canvas and is registered. Null when the template holds no page. Fails with
    // PageOpenError when the template cannot be loaded or its page is not a T.
    template <class T>
    engine::Task<std::shared_ptr<T>> OpenUIAsync(std::string uiPath, engine::Transform* uiParent = nullptr,
                                                 UIArgs objects = {}) {
        auto page = co_await OpenPageAsync(std::move(uiPath), uiParent, std::move(objects), &IsPage<T>);
        co_return std::dynamic_pointer_cast<T>(page);
    }
    engine::Task<> OpenUIAsync(std::string uiPath, UIArgs objects = {});
    // Starts the open without waiting; a failure is only written to the log.
    void OpenUIAsyncForget(std::string uiPath, UIArgs objects = {});

    // The same steps at once, with the template read from the built-in resources by path.
    template <class T>
    std::shared_ptr<T> OpenResourcesUI(std::string_view uiPath, engine::Transform* uiParent = nullptr,
                                       UIArgs objects = {}) {
        return std::dynamic_pointer_cast<T>(OpenResourcesPage(uiPath, uiParent, std::move(objects), &IsPage<T>));
    }
    void OpenResourcesUI(std::string_view uiPath, engine::Transform* uiParent, UIArgs objects = {});

    // Loads every template at once; the asset loader keeps them for later opens.
    engine::Task<> PreloadUI(std::vector<std::string> uiPaths);

    void CloseUI(UIBasePage& page);
    // Closes every open page registered under the name, newest first.
    void ClosePages(const std::string& uiName);
    void CloseAllPages();
    void Clear() { CloseAllPages(); }

    // The first open page registered under the name, or null.
    UIBasePage* FindUI(const std::string& name) const;
    engine::Canvas* GetCanvas(E_UILayer uiLayer);
    engine::GameObject* UIRoot() const { return m_UIRoot.get(); }

    // The text after the last "/" ("Common/UIToastPopup" gives "UIToastPopup").
    static std::string GetUIName(std::string_view uiPath);
    // The page template at `uiPath`, loaded by address.
    static engine::Task<std::shared_ptr<const engine::ObjectTemplate>> LoadTemplate(std::string uiPath);

    // For inspection: open pages by name, cached pages by name, the popup stack (top last).
    const std::map<std::string, std::vector<std::shared_ptr<UIBasePage>>>& Pages() const { return m_Pages; }
    const std::map<std::string, std::vector<std::shared_ptr<UIBasePage>>>& Cache() const { return m_Cache; }
    const std::vector<std::shared_ptr<UIBasePage>>& PopupStack() const { return m_PopupStack; }

    // The open behind every OpenUIAsync form; `accepts` tells whether a page is of the type
    // asked for.
    engine::Task<std::shared_ptr<UIBasePage>> OpenPageAsync(std::string uiPath, engine::Transform* uiParent,
                                                            UIArgs objects, PageFilter accepts);

    // The running manager; throws std::logic_error when the application is ending.
    static UIManager& Require();

    static void RegisterType(engine::ComponentRegistry& registry);

protected:
    void Awake() override;
    void Start() override;
    void OnSingletonDestory() override;

private:
    template <class T>
    static bool IsPage(const UIBasePage& page) {
        if constexpr (std::is_base_of_v<T, UIBasePage>) {
            return true;  // every page is one; a cast would only draw a warning
        } else {
            return dynamic_cast<const T*>(&page) != nullptr;
        }
    }

    void CreateCanvases();
    engine::Canvas* CreateCanvas(E_UILayer layer);
    void JoinSceneUIToCache();
    void AddToPages(const std::shared_ptr<UIBasePage>& page);
    std::shared_ptr<UIBasePage> GetCacheUI(const std::string& name, PageFilter accepts);
    void AddToCache(const std::shared_ptr<UIBasePage>& page);
    void ResortStackPopups();

    std::shared_ptr<UIBasePage> OpenResourcesPage(std::string_view uiPath, engine::Transform* uiParent, UIArgs objects,
                                                  PageFilter accepts);
    // Steps shared by both opens once a page is at hand.
    std::shared_ptr<UIBasePage> ReuseCached(const std::shared_ptr<UIBasePage>& page, const std::string& uiName,
                                            engine::Transform* uiParent);
    std::shared_ptr<UIBasePage> InstantiatePage(const engine::ObjectTemplate& pageTemplate, const std::string& uiPath,
                                                engine::Transform* uiParent, PageFilter accepts);
    std::shared_ptr<UIBasePage> FinishOpen(const std::shared_ptr<UIBasePage>& page, engine::Transform* uiParent,
                                           const UIArgs& objects);
    engine::Task<> JoinAtEndOfFrame();

    std::vector<std::shared_ptr<UIBasePage>> m_PopupStack;
    std::map<E_UILayer, std::shared_ptr<engine::Canvas>> m_Canvas;
    std::map<std::string, std::vector<std::shared_ptr<UIBasePage>>> m_Cache;
    std::map<std::string, std::vector<std::shared_ptr<UIBasePage>>> m_Pages;
    std::shared_ptr<engine::GameObject> m_UIRoot;
    int m_SceneLoadedHook = 0;
    int m_SceneUnloadedHook = 0;
};
