/*
 * Runs an endless ticker that replaces one line of text with randomly built ones. Start launches
 * RunTicker, which slides the old line away, writes the result of MakeLine and waits a random
 * pause. The component's destroy token is passed to each wait and so ends the loop.
 */
#include "client/game/getphone/TipUI.h"

#include <fmt/format.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/async/Awaitables.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/crypto/SecureRandom.h"
#include "engine/tween/ObjectTweens.h"
#include "engine/ui/Text.h"

std::string TipUI::MakeLine() const {
    // With an empty list the upper bound would be -1 and there would be no element to pick, so the
    // prefix is left out.
    const std::string prefix =
        preNum.empty()
            ? std::string()
            : preNum[static_cast<size_t>(engine::SecureRandomInt(0, static_cast<int64_t>(preNum.size()) - 1))];
    const int64_t tail = engine::SecureRandomInt(1111, 9998);
    // One exchange in four is a phone.
    const char* prize = engine::SecureRandomInt(0, 3) == 0 ? "手机" : "50元红包";
    return fmt::format("恭喜玩家{}****{}成功兑换了{}！", prefix, tail, prize);
}

void TipUI::Start() {
    StartTask(&TipUI::RunTicker).Forget();
}

engine::Task<> TipUI::RunTicker() {
    auto token = DestroyCancellationToken();
    co_await engine::Delay(kFirstRefreshSeconds, token);
    for (;;) {
        if (text) {
            auto& line = text->GetTransform();
            engine::DoLocalMoveAxis(line, engine::Axis::Y, kSlideDrop, kSlideSeconds);
            co_await engine::Delay(kSlideSeconds, token);
            // Tweens are ended before the position is reset; one still running could pull the new
            // line down again.
            engine::KillTweens(text->GetGameObject());
            line.SetLocalPosition({0, 0, 0});
            text->SetText(MakeLine());
            ++m_Refreshes;
        }
        // Drawn in whole milliseconds and then divided: 7250 becomes 7.25 s. The pause stands
        // outside the text check, so a ticker without a text still waits in each round.
        const double pause = static_cast<double>(engine::SecureRandomInt(5000, 10000)) / 1000.0;
        co_await engine::Delay(pause, token);
    }
}

void TipUI::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<TipUI>("TipUI")
        .Base<engine::Behaviour>()
        .Field("text", &TipUI::text)
        .Field("preNum", &TipUI::preNum);
}
