/*
 * Hands the activity's state to the three sections of the page's body and routes their results.
 * Init fills the sections from the server's answer. Afterwards Awake's callbacks carry the
 * changes: a sign-in goes up to the page and its draw counts go across to the lottery, while a
 * finished spin comes to OnLotteryEnd.
 */
#include "client/game/getphone/PhoneContentUI.h"

#include <string>

#include "client/game/LocalStorage.h"
#include "client/game/getphone/Content1.h"
#include "client/game/getphone/Content2.h"
#include "client/game/getphone/Content3.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/Text.h"

void PhoneContentUI::Awake() {
    std::weak_ptr<PhoneContentUI> weak = SharedFromThis<PhoneContentUI>();
    if (content1) {
        content1->SignEnd = [weak](int pieces) {
            // SignEnd is tested when the call arrives, not when the callback is set, so the page
            // may assign it after this Awake has run.
            if (auto self = weak.lock(); self && self->SignEnd) self->SignEnd(pieces);
        };
        content1->DrawsChanged = [weak](int drawCount, int todayCanDrawCount) {
            if (auto self = weak.lock(); self && self->content2)
                self->content2->ShowDraws(drawCount, todayCanDrawCount);
        };
    }
    if (content2) {
        content2->RewardEnd = [weak](const WheelSpinResponse& result) {
            if (auto self = weak.lock()) self->OnLotteryEnd(result);
        };
    }
}

void PhoneContentUI::Init(const PhoneInfoResponse& info) {
    if (dayLeft) dayLeft->SetText(std::to_string(info.today_can_draw_count));
    if (content1) content1->Init(info);
    // Content2::Init is a coroutine and runs on its own, so content3 is filled without waiting for
    // it.
    if (content2) content2->StartTask(&Content2::Init, info).Forget();
    if (content3) content3->Init(info.red_packet_debris_count);
}

void PhoneContentUI::OnLotteryEnd(const WheelSpinResponse& result) {
    if (dayLeft) dayLeft->SetText(std::to_string(result.today_can_draw_count));
    // The two piece prizes show the new total from the answer, so nothing is added up here.
    // Another prize type changes no more than the draws left.
    if (result.reward_type == Content2::kPhonePiecesPrize) {
        if (RewardEnd) RewardEnd(result.phone_debris_count);
    } else if (result.reward_type == Content2::kRedPacketPiecesPrize) {
        if (content3) content3->Init(result.red_packet_debris_count);
    } else if (result.reward_type == Content2::kMilkPrize) {
        // The answer carries the prize but not the balance; the server has added it.
        LocalStorage::ScbFruitCount().SetValue(LocalStorage::ScbFruitCount().Value() + result.reward);
    }
}

void PhoneContentUI::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<PhoneContentUI>("PhoneContentUI")
        .Base<engine::Behaviour>()
        .Field("content1", &PhoneContentUI::content1)
        .Field("content2", &PhoneContentUI::content2)
        .Field("content3", &PhoneContentUI::content3)
        .Field("dayLeft", &PhoneContentUI::dayLeft);
}
