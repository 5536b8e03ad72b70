/*
 * Loads the partner home's data and hands it to the title, content and bottom sections. Awake
 * prepares the QR file and the canvas scaling, links the sections to this page and starts
 * InitPartnersInfo, which asks for the partner lists first and the partner info after them. The
 * lists and the info stay in members, from which InitAllParent and InitCodeView later fill other
 * pages. The QR picture travels through the file at ManagePath, where CopyPopup and the share to
 * WeChat pick it up. Close undoes the scaling.
 */
#include "client/rewards/sharemoney/ShareView.h"

#include <filesystem>
#include <fstream>

#include "client/framework/UIToastPopup.h"
#include "client/rewards/GameUIUtils.h"
#include "client/rewards/sharemoney/ContentUI.h"
#include "client/rewards/sharemoney/CopyPopup.h"
#include "client/rewards/sharemoney/DownUI.h"
#include "client/rewards/sharemoney/SharePages.h"
#include "client/rewards/sharemoney/TitleUI.h"
#include "client/rewards/sharemoney/UIAllPartner.h"
#include "client/server/ServerManager.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/crypto/Base64.h"
#include "engine/log/Debug.h"
#include "engine/net/Picture.h"
#include "engine/storage/DataFolder.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace {

// Writes the whole file beside its place and moves it there, so that a share never picks up
// a half-written picture.
void ReplaceFile(const std::filesystem::path& file, const std::string& bytes) {
    auto temporary = file;
    // The temporary file lies in the same folder, so the rename stays within one file system and
    // replaces the old picture in one step.
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The flush brings out write errors while the old file is still untouched; a file that
        // could not be opened ends here too.
        if (!out.flush()) throw std::runtime_error("cannot write " + temporary.string());
    }
    // Runs after the block has closed the stream, since some platforms do not rename an open file.
    std::filesystem::rename(temporary, file);
}

// Finds a section by its child's name and gives null when the child or the component is missing,
// so callers must check the result.
template <class T>
std::shared_ptr<T> SectionOf(engine::GameObject& page, const char* name) {
    engine::GameObject* child = page.Find(name);
    if (child == nullptr) return nullptr;
    T* section = child->GetComponent<T>();
    return section != nullptr ? section->template SharedFromThis<T>() : nullptr;
}

}  // namespace

// The one source of the path for writing, showing and sharing the picture; these must agree.
std::string ShareView::ManagePath() {
    return engine::Application::Require("the invite QR picture").Services().Get<engine::DataFolder>().PathText() +
           "/QR.png";
}

void ShareView::Awake() {
    const std::filesystem::path qr = ManagePath();
    std::error_code error;
    // Creates an empty file when there is none, so the path exists before the info arrives. A
    // picture from an earlier run is kept.
    if (!std::filesystem::exists(qr, error)) std::ofstream(qr, std::ios::binary).flush();

    // The page lays out by screen height while it is open.
    if (auto* scaler = GetGameObject().GetComponentInParent<engine::CanvasScaler>()) {
        m_SavedMatchMode = scaler->screenMatchMode;
        m_SavedMatch = scaler->matchWidthOrHeight;
        scaler->screenMatchMode = engine::ScreenMatchMode::MatchWidthOrHeight;
        scaler->matchWidthOrHeight = 1;
    }

    auto self = SharedFromThis<ShareView>();
    titleUI = SectionOf<TitleUI>(GetGameObject(), "Title");
    contentUI = SectionOf<ContentUI>(GetGameObject(), "Content");
    downUI = SectionOf<DownUI>(GetGameObject(), "Down");
    if (titleUI) titleUI->shareView = self;
    if (contentUI) contentUI->shareView = self;
    if (downUI) downUI->shareView = self;
    // Started last, because the load shows its results through the sections linked above.
    StartTask(&ShareView::InitPartnersInfo).Forget();
}

engine::Task<> ShareView::InitPartnersInfo() {
    try {
        auto partners = co_await ServerManager::GetAllPartners();
        // Without a list the members stay as they were; if they are empty, every head slot becomes
        // an invite slot.
        if (partners) {
            firsts = partners->level_1_users;
            seconds = partners->level_2_users;
        }
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("partner lists failed: ") + e.what());
        // A failed list call ends the load here, and the partner info is not asked for.
        m_Loaded = true;
        co_return;
    }
    if (IsClosed()) co_return;
    if (contentUI) contentUI->InitHeadInfor(firsts, seconds);

    // Only an exception leads to another attempt; a reply ends the loop through `inforData`, a
    // refusal through the break. Each attempt holds its own overlay.
    for (int attempt = 1; attempt <= kInfoAttempts && !inforData; ++attempt) {
        BlockingOverlay overlay;
        bool failed = false;
        try {
            auto info = co_await ServerManager::GetPartnerInfo();
            overlay.Release();
            if (!info) break;  // the server refused: nothing to try again
            inforData = std::move(info);
        } catch (const std::exception& e) {
            overlay.Release();
            engine::Debug::LogWarning(std::string("partner info failed: ") + e.what());
            failed = true;
        }
        // The overlay is released by now, so input is open again when the toast appears. The last
        // attempt shows kGiveUpToast, the earlier ones kRetryToast.
        if (failed) UIToastPopup::Show(attempt < kInfoAttempts ? kRetryToast : kGiveUpToast);
    }
    // Set with or without `inforData`: a refusal and used-up attempts also count as the end of
    // loading.
    m_Loaded = true;
    if (!inforData || IsClosed()) co_return;

    ShowInvitePicture(inforData->invite_qr_code);
    RefreshTitle(inforData->cooperation_energy);
    RefreshDown(*inforData);
}

void ShareView::ShowInvitePicture(const std::string& pngBase64) {
    // A picture that does not decode is left out (the page works without it), and the file
    // keeps its last good picture.
    try {
        std::string bytes = engine::Base64Decode(pngBase64);
        // Decoded before the file is replaced: a bad picture throws here and ReplaceFile is not
        // reached.
        engine::Picture picture = engine::DecodePicture(bytes);
        ReplaceFile(ManagePath(), bytes);
        if (qrImage) qrImage->sprite = GameUIUtils::SpriteFromPicture(picture, "invite_qr");
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("invite QR picture not shown: ") + e.what());
    }
}

void ShareView::RefreshTitle(int cooperation_energy) {
    if (titleUI) titleUI->Init(cooperation_energy);
}

void ShareView::RefreshDown(const PartnerInfoRespond& info) {
    if (downUI) downUI->Init(info);
}

// Level-1 partners go first. Before the lists have loaded both are empty.
void ShareView::InitAllParent(UIAllPartner& ui) {
    ui.Init({firsts, seconds});
}

// Before the info has arrived the page gets an empty code.
void ShareView::InitCodeView(CopyPopup& ui) {
    ui.Init(inforData ? inforData->invite_code : std::string());
}

void ShareView::Close() {
    // Holds a value only if Awake found a scaler and changed it. The reset below keeps a second
    // Close from restoring again.
    if (m_SavedMatchMode) {
        if (auto* scaler = GetGameObject().GetComponentInParent<engine::CanvasScaler>()) {
            scaler->screenMatchMode = *m_SavedMatchMode;
            scaler->matchWidthOrHeight = m_SavedMatch;
        }
        m_SavedMatchMode.reset();
    }
    UIBasePage::Close();
}

void ShareView::RegisterType(engine::ComponentRegistry& registry) {
    // The sections are not registered as fields, since Awake finds them by the child names
    // "Title", "Content" and "Down"; renaming those children would leave the sections null.
    registry.Register<ShareView>("ShareView").Base<UIBasePage>().Field("qrImage", &ShareView::qrImage);
}
