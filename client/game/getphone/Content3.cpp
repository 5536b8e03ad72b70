/*
 * Shows a piece count and opens the get button once the goal is reached. Init can be called again
 * with each new count, as it sets text, bar and button afresh; Awake only connects the click.
 */
#include "client/game/getphone/Content3.h"

#include "client/framework/UIReactiveExtensions.h"
#include "client/game/getphone/GetPhoneView.h"
#include "client/game/getphone/PieceBar.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/ComponentTypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

void Content3::Awake() {
    if (!getBtn) return;
    // Held weakly, so that the button's listener does not keep this component alive.
    std::weak_ptr<Content3> weak = SharedFromThis<Content3>();
    UIReactiveExtensions::AddButtonClickListenner(
        *getBtn,
        [weak] {
            if (auto self = weak.lock()) self->OnGetClicked();
        },
        *this, GetPhoneView::kClickGuardSeconds);
}

void Content3::Init(int pieces) {
    // Passed as plain pointers that may be null when the template left a field unset; the caller
    // keeps ownership.
    PieceBar::Show(pieces, num.get(), progress.get());
    // The goal itself counts: with a goal of 100, 99 pieces keep the button locked and 100 open
    // it.
    if (getBtn) getBtn->SetInteractable(pieces >= PieceBar::kGoal);
}

void Content3::OnGetClicked() {
    GetPhoneView::PlayClick();
}

void Content3::RegisterType(engine::ComponentRegistry& registry) {
    registry.Register<Content3>("Content3")
        .Base<engine::Behaviour>()
        .Field("num", &Content3::num)
        .Field("progress", &Content3::progress)
        .Field("getBtn", &Content3::getBtn);
}
