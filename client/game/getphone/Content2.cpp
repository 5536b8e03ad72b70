/*
 * Plays a draw whose result is known before the highlight moves. OnAdRewarded fetches the prize,
 * finds its slot in wheelId and turns it into endIndex; AdvanceOneStep then walks curIndex up to
 * that number and announces the prize kept in data. wheelItems and wheelId run in parallel, so one
 * index means the same slot in both, and Init must have filled wheelId before a draw can find its
 * slot. The roll button is locked by the click and opened again by a failure or by the end of the
 * walk.
 */
#include "client/game/getphone/Content2.h"

#include <fmt/format.h>

#include "client/ads/EventAnalysisUtil.h"
#include "client/ads/EventArgsRecords.h"
#include "client/ads/EventKeys.h"
#include "client/framework/UIBlock.h"
#include "client/framework/UIReactiveExtensions.h"
#include "client/framework/UIToastPopup.h"
#include "client/game/getphone/GetPhoneView.h"
#include "client/resources/AddressResTools.h"
#include "client/rewards/AdsButton.h"
#include "client/server/ServerManager.h"
#include "engine/assets/Asset.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

// Speeding up stops once the wait is no longer above this value, so the last cut may land below
// it: 0.06 becomes 0.03.
constexpr float kFastestStep = 0.05f;
constexpr float kSpeedUp = 0.03f;
constexpr float kSlowDown = 0.05f;
constexpr int kSpeedUpSteps = 10;
constexpr int kSlowDownSteps = 6;

// Null for a null object, a missing child or a missing component, so callers can pass a slot that
// was not found.
template <class T>
T* PrizeSlotPart(engine::GameObject* object, const char* child) {
    if (!object) return nullptr;
    engine::GameObject* found = object->Find(child);
    return found ? found->GetComponent<T>() : nullptr;
}

}  // namespace

engine::Task<std::shared_ptr<engine::Sprite>> Content2::LoadSprite(std::string path) {
    // The path is taken by value because the coroutine may still need it after the caller's string
    // is gone.
    auto asset = co_await AddressResTools::LoadAsset<engine::PictureAsset>(path);
    if (!asset) co_return nullptr;
    // Converted through the registry, so that every use of an address shares one texture.
    auto& registry = engine::ComponentRegistry::Current();
    const engine::AssetTypeInfo* spriteType = registry.FindAssetType(typeid(engine::Sprite));
    if (!spriteType) co_return nullptr;
    co_return std::static_pointer_cast<engine::Sprite>(registry.ConvertAsset(asset, *spriteType));
}

void Content2::Awake() {
    wheelItems.clear();
    for (int slot = 1; slot <= kSlots; ++slot) {
        // Slots that are not found stay in the list as null, so that "item1" to "item8" keep the
        // indexes 0 to 7.
        wheelItems.push_back(GetGameObject().Find("item" + std::to_string(slot)));
    }
    StartTask(&Content2::LoadPictures).Forget();
    if (!rollBtn) return;
    std::weak_ptr<Content2> weak = SharedFromThis<Content2>();
    if (auto* ads = rollBtn->GetGameObject().GetComponent<AdsButton>()) {
        ads->OnAdRewarded = [weak] {
            if (auto self = weak.lock()) self->StartTask(&Content2::OnAdRewarded).Forget();
        };
    }
    UIReactiveExtensions::AddButtonClickListenner(
        *rollBtn,
        [weak] {
            if (auto self = weak.lock()) self->OnRewardClicked();
        },
        *this, GetPhoneView::kClickGuardSeconds);
}

engine::Task<> Content2::LoadPictures() {
    auto plain = co_await LoadSprite(kPlainPicture);
    auto lit = co_await LoadSprite(kLitPicture);
    // A picture that did not load leaves the field as it was, including a sprite set by the
    // template.
    if (plain) unChoosen = plain;
    if (lit) choosen = lit;
}

Content2::PrizeLook Content2::LookOf(const WheelRewards& reward) {
    switch (reward.reward_type) {
        case Content2::kMilkPrize:
            return {fmt::format("牛奶*{}", reward.reward), "GetPhone/Texture/anpple.png", 1.0f};
        case Content2::kRedPacketPiecesPrize:
            return {fmt::format("红包碎片*{}", reward.reward), "GetPhone/Texture/Icon_hb.png", 1.0f};
        case Content2::kPhonePiecesPrize:
            return {fmt::format("手机碎片*{}", reward.reward), "GetPhone/Texture/Icon_mate40.png", 0.4f};
        default:
            // An empty look clears the slot's label and makes Init hide its icon.
            return {};
    }
}

std::string Content2::PrizeToast(int rewardType, int reward) {
    switch (rewardType) {
        case Content2::kPhonePiecesPrize:
            return fmt::format("恭喜获得手机碎片{}个", reward);
        case Content2::kRedPacketPiecesPrize:
            return fmt::format("恭喜获得红包碎片{}个", reward);
        case Content2::kMilkPrize:
            return fmt::format("恭喜获得牛奶{}个", reward);
        default:
            return "";
    }
}

// Worked from a start of 0.3 s: indexes 0 to 8 cut the wait to 0.03 s and index 9 leaves it there.
// In a walk that ends at 43, indexes 37 to 42 add 0.05 s each, so the final wait is about 0.33 s:
// 0.28 is still below the limit and gets one more addition.
float Content2::NextStepTime(float time, int index, int end) {
    if (index < kSpeedUpSteps && time > kFastestStep) time -= kSpeedUp;
    if (index >= end - kSlowDownSteps && time < kFirstStepSeconds) time += kSlowDown;
    return time;
}

engine::Task<> Content2::Init(PhoneInfoResponse info) {
    // Init waits for pictures, and this pointer keeps the component's memory valid across those
    // waits. The parameter is a copy for the same reason: rewards refers into it.
    auto self = SharedFromThis<Content2>();
    wheelId.clear();  // a second answer replaces the slots, it does not add to them
    const auto& rewards = info.config.wheel_rewards;
    for (size_t i = 0; i < wheelItems.size() && i < rewards.size(); ++i) {
        wheelId.push_back(rewards[i].id);
        const PrizeLook look = LookOf(rewards[i]);
        if (auto* tip = PrizeSlotPart<engine::Text>(wheelItems[i], "tip")) tip->SetText(look.label);
        auto* icon = PrizeSlotPart<engine::Image>(wheelItems[i], "type");
        if (!icon) continue;
        if (look.icon.empty()) {
            icon->sprite.reset();
            icon->GetGameObject().SetActive(false);
            continue;
        }
        std::shared_ptr<engine::Sprite> sprite;
        try {
            sprite = co_await LoadSprite(look.icon);
        } catch (const std::exception& e) {
            // One picture that fails to load only costs its own icon; the loop goes on with the
            // next slot.
            engine::Debug::LogWarning("the prize picture " + look.icon + " could not be loaded: " + e.what());
        }
        if (IsDestroyed()) co_return;
        icon->sprite = sprite;
        icon->GetGameObject().SetActive(sprite != nullptr);
        if (sprite) {
            // The size is set back to the picture's own before scaling, so that a second Init does
            // not shrink the icon again. At 0.4 a picture of 200 by 100 is shown as 80 by 40.
            icon->SetNativeSize();
            auto& rect = static_cast<engine::RectTransform&>(icon->GetTransform());
            const auto size = rect.SizeDelta();
            rect.SetSizeDelta({size.x * look.scale, size.y * look.scale});
        }
    }
    // Reached after the last icon, so the number of draws and the button's state change only when
    // all slots are done.
    ShowDraws(info.draw_count, info.today_can_draw_count);
}

void Content2::ShowDraws(int drawCount, int todayCanDrawCount) {
    if (auto* num = rollBtn ? PrizeSlotPart<engine::Text>(&rollBtn->GetGameObject(), "num") : nullptr) {
        num->SetText(std::to_string(drawCount));
    }
    SetRollState(drawCount, todayCanDrawCount);
}

void Content2::SetRollState(int drawCount, int todayCanDrawCount) {
    if (rollBtn) rollBtn->SetInteractable(drawCount > 0 && todayCanDrawCount > 0);
}

void Content2::OnRewardClicked() {
    GetPhoneView::PlayClick();
    if (rollBtn) rollBtn->SetInteractable(false);
}

void Content2::Paint(int slot, bool lit) {
    if (slot < 0 || slot >= static_cast<int>(wheelItems.size()) || !wheelItems[slot]) return;
    if (auto* image = wheelItems[slot]->GetComponent<engine::Image>()) image->sprite = lit ? choosen : unChoosen;
    if (lit) {
        m_Lit = slot;
    } else if (m_Lit == slot) {
        m_Lit = -1;
    }
}

int Content2::LitSlot() const {
    return m_Lit;
}

engine::Task<> Content2::OnAdRewarded() {
    // A finished walk leaves curIndex one past its last step. After an end at 43 it is 44, and (44
    // - 1) % 8 gives slot 3, the one still lit, which goes dark before the next walk starts from
    // 0.
    if (curIndex != 0) {
        Paint((curIndex - 1) % kSlots, false);
        curIndex = 0;
    }
    UIBlock::OpenBlock();
    ServerResponse<WheelSpinResponse> reply;
    try {
        reply = co_await ServerManager::GetWheelReward();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(std::string("collect-phone draw failed: ") + e.what());
        UIBlock::CloseBlock();
        if (rollBtn) rollBtn->SetInteractable(true);
        UIToastPopup::Show(kFailedToast);
        co_return;
    }
    EventAnalysisUtil::TraceVEvent(EventKeys::CUS_PHLOTTERY_BUTTON_CLICK, EventObject(Uid_Fruit_Cash_TreeageArgs()),
                                   EventPlatform::All);
    // Closed before the destroyed check, because the input block must not outlast the request even
    // if the component does.
    UIBlock::CloseBlock();
    if (IsDestroyed()) co_return;
    if (reply.code != 0 || !reply.data) {
        if (rollBtn) rollBtn->SetInteractable(true);
        UIToastPopup::Show(kFailedToast);
        co_return;
    }
    // Kept in the member because AdvanceOneStep reads the prize only when the walk ends.
    data = *reply.data;
    // Only the number changes now. The button stays locked until the walk is over, so no second
    // draw can move curIndex meanwhile.
    if (auto* num = rollBtn ? PrizeSlotPart<engine::Text>(&rollBtn->GetGameObject(), "num") : nullptr) {
        num->SetText(std::to_string(data->draw_count));
    }
    int slot = -1;
    for (size_t i = 0; i < wheelId.size(); ++i) {
        if (wheelId[i] == data->reward_id) {
            slot = static_cast<int>(i);
            break;
        }
    }
    // kLaps is counted in steps, and 40 is five full rounds of eight, so adding it does not change
    // the slot: slot 3 gives 43, and 43 % 8 is 3. An id that is not on the wheel moves the
    // previous end on by 40, to the same slot as before.
    endIndex = slot >= 0 ? slot + kLaps : endIndex + kLaps;
    co_await AdvanceOneStep(kFirstStepSeconds);
}

engine::Task<> Content2::AdvanceOneStep(float time) {
    auto token = DestroyCancellationToken();
    // One coroutine runs the whole walk; each turn of the loop is one step.
    for (;;) {
        co_await engine::Delay(time, token);
        Paint(curIndex % kSlots, true);
        // Adding kSlots - 1 means one slot back without a negative remainder: at index 0 it gives
        // slot 7.
        Paint((curIndex + kSlots - 1) % kSlots, false);
        // Tested after painting, so the end slot is lit too; a walk to 43 takes 44 steps, from 0
        // to 43.
        if (curIndex == endIndex) {
            ++curIndex;
            if (data) {
                UIToastPopup::Show(PrizeToast(data->reward_type, data->reward));
                // The owner hears of the prize before the button is opened for another draw.
                if (RewardEnd) RewardEnd(*data);
                SetRollState(data->draw_count, data->today_can_draw_count);
            }
            co_return;
        }
        time = NextStepTime(time, curIndex, endIndex);
        ++curIndex;
    }
}

void Content2::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<Content2>("Content2")
        .Base<engine::Behaviour>()
        .Field("rollBtn", &Content2::rollBtn)
        .Field("curIndex", &Content2::curIndex)
        .Field("endIndex", &Content2::endIndex)
        .Field("unChoosen", &Content2::unChoosen)
        .Field("choosen", &Content2::choosen);
}
