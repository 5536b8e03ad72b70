// The water supply on a small stand: the kettle, the drop spawner and its drops built as the
// home screen has them, a tree to read the state from, the shipped popups with a scripted ads
// back-end, and a logged-in session with the reference server on loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "client/ads/Bridge.h"
#include "client/ads/EventBaseBridge.h"
#include "client/ads/EventObject.h"
#include "client/framework/Utility.h"
#include "client/game/LocalStorage.h"
#include "client/game/home/GameController.h"
#include "client/game/home/HomeComponentTypes.h"
#include "client/game/home/TreeBeManager.h"
#include "client/game/home/UniformDraw.h"
#include "client/game/home/WaterBornConrtoller.h"
#include "client/game/home/WaterItem.h"
#include "client/game/home/WateringController.h"
#include "client/rewards/UIItemPopup.h"
#include "client/rewards/UIRewardPopup.h"
#include "client/server/GameConsts.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/assets/ContentLoader.h"
#include "engine/core/Destroy.h"
#include "engine/core/Transform.h"
#include "tests/client/rewards/RewardRoadFixture.h"
#include "tests/support/LogExpectations.h"

namespace client_test {
namespace {

// Checks how stored counters, taps and paid videos move the kettle and its drops: a test writes
// LocalStorage values, presses a button or starts a sequence, then reads the scene, the stored
// values and the server's balance. MakeKettle, MakeSpawner and MakeTree build the objects, and
// values that a new spawner should restore must be stored before it is built. The watering counter
// links the two halves, since the end of a pour raises it and the spawner answers it with a batch.
// Animations advance through RunFrames and RunSeconds, while popups and server answers are awaited
// with RunUntilOnWallClock. The bridge keeps ad events in their order of arrival.
class RecordingEventBridge : public EventBaseBridge {
public:
    std::vector<std::string> events;
    void LogAllPlatformEvent(const std::string& key, const EventObject& obj) override {
        // The key stands alone when the event has no JSON, otherwise a space and the JSON follow,
        // so a test can compare a whole event as one string.
        events.push_back(key + (obj.JsonText().empty() ? "" : " " + obj.JsonText()));
    }
};

// Compares axis by axis with the limit included, not by distance: an offset of 0.5 on all three
// axes still passes, though it is about 0.87 long.
bool Near(const engine::Vector3& a, const engine::Vector3& b, float tolerance = 0.5f) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance && std::abs(a.z - b.z) <= tolerance;
}

class WaterSupplyTest : public RewardRoadFixture {
protected:
    // The recording bridge goes in before a test builds its kettle or drops, so their first events
    // are kept too. The device id is what ServerGrass later uses to ask for this player.
    WaterSupplyTest() {
        RegisterHomeComponentTypes(*registry);
        Bridge::Instance()->SetEventBridge(events);
        device = Utility::GetDeviceId();
    }

    // "watering" as the home screen has it: its button, "num", MoveRoot/icon/shower, the ad
    // badge, the add-water button and the two ends of a drop's flight.
    WateringController& MakeKettle() {
        kettleObject = engine::GameObject::Create("watering");
        // Stays inactive until the children and the three fields below are in place, so the
        // controller first becomes active with everything it works on.
        kettleObject->SetActive(false);
        kettleObject->AddComponent<engine::Button>();
        engine::GameObject::Create("num", *kettleObject)->AddComponent<engine::Text>();
        auto moveRoot = engine::GameObject::Create("MoveRoot", *kettleObject);
        auto icon = engine::GameObject::Create("icon", *moveRoot);
        shower = engine::GameObject::Create("shower", *icon)->AddComponent<engine::ParticleEmitter>();
        engine::ParticleSettings drops;
        // A looping shower does not run out by itself, so when a test finds it stopped, the pour
        // has stopped it.
        drops.looping = true;
        shower->SetSettings(drops, 7);
        auto badge = engine::GameObject::Create("RvObj", *kettleObject);
        auto add = engine::GameObject::Create("AddButton", *kettleObject);
        add->AddComponent<engine::Button>();
        auto end = engine::GameObject::Create("endPos", *kettleObject);
        // Placed away from startPos, which stays at the kettle's own origin, so a drop that flew
        // to the wrong end would miss by hundreds of units.
        end->GetTransform().SetLocalPosition({300, -400, 0});
        engine::GameObject::Create("startPos", *kettleObject);
        auto kettle = kettleObject->AddComponent<WateringController>();
        kettle->MoveRoot = moveRoot;
        kettle->RvObj = badge;
        kettle->AddButton = add->GetComponent<engine::Button>()->SharedFromThis<engine::Button>();
        kettleObject->SetActive(true);
        app.RunFrames(1);
        return *kettle;
    }

    // The spawner with its five slots in a row and the shipped drop template.
    WaterBornConrtoller& MakeSpawner() {
        bornObject = engine::GameObject::Create("WaterBorn");
        bornObject->SetActive(false);
        auto slots = engine::GameObject::Create("BornPos", *bornObject);
        for (int slot = 1; slot <= WaterBornConrtoller::kSlotCount; ++slot) {
            auto position = engine::GameObject::Create(std::to_string(slot), *slots);
            // Slot 1 lies at (100, 501) and slot 5 at (500, 505). Neighbours are 100 apart against
            // Near's half unit, so a drop can match one slot at most.
            position->GetTransform().SetLocalPosition({slot * 100.0f, 500.0f + slot, 0});
        }
        auto root = engine::GameObject::Create("BornRoot", *bornObject);
        auto spawner = bornObject->AddComponent<WaterBornConrtoller>();
        // The template is awaited and the roots are set before activation, because the spawner
        // makes the drops of the stored count when it starts. Set ScbLocalWaterItemCount before
        // calling MakeSpawner to choose how many.
        spawner->WaterItemPrefab = Await(engine::LoadTemplateAsync("Assets/Orchard/Game/Prefab/WaterItem.prefab"));
        spawner->BornRoot = root->GetTransform().SharedFromThis<engine::Transform>();
        spawner->BornPos = slots->GetTransform().SharedFromThis<engine::Transform>();
        bornObject->SetActive(true);
        app.RunFrames(1);
        return *spawner;
    }

    // A tree whose state the test sets.
    TreeBeManager& MakeTree(TreeStateType state) {
        treeObject = engine::GameObject::Create("TreeRoot");
        auto tree = engine::GameObject::Create("Tree", *treeObject);
        for (int stage = 0; stage < 4; ++stage) engine::GameObject::Create(std::to_string(stage), *tree);
        auto manager = treeObject->AddComponent<TreeBeManager>();
        app.RunFrames(1);
        // Set after the first frame, so the manager's own start cannot come later and replace the
        // state the test asked for.
        manager->SetState(state);
        return *manager;
    }

    // Needs MakeSpawner first. A destroyed drop can still hang under BornRoot for a while, so
    // those are skipped. The pointers do not own the drops: a test that looks at a drop after its
    // destruction holds it with SharedFromThis.
    std::vector<WaterItem*> Drops() const {
        std::vector<WaterItem*> drops;
        auto* root = bornObject->Find("BornRoot");
        for (auto& child : root->Children()) {
            if (auto* item = child->GetComponent<WaterItem>(); item && !child->IsDestroyed()) drops.push_back(item);
        }
        return drops;
    }

    // Slots count from 1, so the drop at index 0 of a fresh batch belongs to slot 1.
    engine::Vector3 SlotPosition(int slot) const {
        return bornObject->Find("BornPos/" + std::to_string(slot))->GetTransform().Position();
    }

    // Reads the object's own switch, whatever its parents' state is.
    bool Active(const std::shared_ptr<engine::GameObject>& object) const { return object->ActiveSelf(); }

    // Asks the server itself instead of the client's stored copy, so the two can be checked
    // against each other after a payment.
    int ServerGrass() { return server.Admin("/user", R"({"device_id": ")" + device + "\"}")["grass"].get<int>(); }

    // Loading runs on real time, hence the wall-clock wait; the 30 frames after it let the popup
    // settle before it is tapped. A timeout is recorded here without ending the test, so callers
    // assert the returned pointer before using it.
    std::shared_ptr<UIItemPopup> OpenedItemPopup() {
        EXPECT_TRUE(engine::test::RunUntilOnWallClock(app, [&] { return Manager().FindUI("UIItemPopup") != nullptr; }));
        app.RunFrames(30);
        return Find<UIItemPopup>("UIItemPopup");
    }

    // Created by its initializer, before the constructor's body hands it to the Bridge.
    std::shared_ptr<RecordingEventBridge> events = std::make_shared<RecordingEventBridge>();
    std::shared_ptr<engine::GameObject> kettleObject, bornObject, treeObject;
    std::shared_ptr<engine::ParticleEmitter> shower;
    std::string device;
};

// ---- The kettle ------------------------------------------------------------------------------

TEST_F(WaterSupplyTest, TheKettleOffersWaterAtNineGramsOrLessAndClearsTheOfferAbove) {
    auto& kettle = MakeKettle();
    struct Case {
        int grams;
        bool offered;
    };
    // 10 and 9 sit on either side of the limit; going on to 0, 200 and 1 shows the badge and
    // button switching both ways, not just once.
    for (const Case c : {Case{10, false}, Case{9, true}, Case{0, true}, Case{200, false}, Case{1, true}}) {
        // Set again for each case, so that clearing it can be seen: 10 g turns it to false, 9 g
        // leaves it true.
        kettle.ReadyWateringRv = true;
        // No frame runs between this and the checks, so the kettle has to refresh inside the
        // change notification itself.
        LocalStorage::ScbWaterCount().SetValue(c.grams);
        EXPECT_EQ(kettleObject->Find("num")->GetComponent<engine::Text>()->GetText(), std::to_string(c.grams) + "g");
        EXPECT_EQ(Active(kettle.RvObj), c.offered) << c.grams;
        EXPECT_EQ(kettle.AddButton->GetGameObject().ActiveSelf(), c.offered) << c.grams;
        // Only a kettle with more than 9 g clears a pending offer; it never sets one itself.
        EXPECT_EQ(kettle.ReadyWateringRv, c.offered) << c.grams;
    }
}

TEST_F(WaterSupplyTest, AddWaterShowsTheBalanceWithTheInvitationsWaterAndInventsNone) {
    auto& kettle = MakeKettle();
    LocalStorage::ScbWaterCount().SetValue(120);
    // Blanked because storing 120 has already refreshed the label; the text checked below can then
    // come from AddWater alone.
    kettleObject->Find("num")->GetComponent<engine::Text>()->SetText("");
    kettle.AddWater();
    EXPECT_EQ(kettleObject->Find("num")->GetComponent<engine::Text>()->GetText(), "120g");
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), 120);
}

TEST_F(WaterSupplyTest, TheSameOfferComesBackUntilAVideoPaysItThenANewOneIsDrawn) {
    auto& kettle = MakeKettle();
    // 5 g is within the limit of 9, so the add button is showing and can be pressed.
    LocalStorage::ScbWaterCount().SetValue(5);
    kettle.ReadyWateringRv = true;

    kettle.AddButton->Press();
    auto popup = OpenedItemPopup();
    ASSERT_TRUE(popup);
    // Read after the popup has opened, when the amount is drawn. Closing the popup without a video
    // must keep this number.
    const int offer = kettle.PendingOffer();
    EXPECT_GE(offer, WateringController::kMinOffer);
    EXPECT_LE(offer, WateringController::kMaxOffer);
    EXPECT_EQ(popup->numText->GetText(), "+ " + std::to_string(offer) + "g");
    TapObject(popup->closeButton->GetGameObject());
    app.RunFrames(30);
    EXPECT_TRUE(popup->IsClosed());

    RunSeconds(0.6);  // past the add button's click guard
    kettle.AddButton->Press();
    popup = OpenedItemPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->numText->GetText(), "+ " + std::to_string(offer) + "g") << "the same amount again";

    // Taken just before the video. The client is expected to end on the server's total, before +
    // offer, and not on its own stored 5 g plus the offer.
    const int before = ServerGrass();
    TapObject(popup->AdsButton->GetGameObject());
    // The pending offer drops to 0 once it is paid, which makes it the signal that the submit has
    // come back.
    ASSERT_TRUE(engine::test::RunUntilOnWallClock(app, [&] { return kettle.PendingOffer() == 0; }));
    EXPECT_EQ(ServerGrass(), before + offer);
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), before + offer);
    EXPECT_FALSE(kettle.ReadyWateringRv);
    EXPECT_FALSE(Active(kettle.RvObj)) << "the paid water refreshed the kettle";
    EXPECT_NE(std::find(events->events.begin(), events->events.end(),
                        R"(cus_ad_success_rv_kettle {"af_adrev_ad_type":"ad_kettle","af_currency":"CNY"})"),
              events->events.end());

    RunSeconds(1.1);
    // The pending offer was 0 until this call, so an amount in range shows that the draw happens
    // on the click, not at the payment.
    kettle.OnClickAddWaterBtn();
    EXPECT_GE(kettle.PendingOffer(), WateringController::kMinOffer) << "a paid offer is drawn anew";
}

TEST_F(WaterSupplyTest, AnOfferWhoseSubmitFailsStaysForAnotherTry) {
    auto& kettle = MakeKettle();
    LocalStorage::ScbWaterCount().SetValue(5);
    kettle.ReadyWateringRv = true;
    kettle.OnClickAddWaterBtn();
    const int offer = kettle.PendingOffer();
    auto popup = OpenedItemPopup();
    ASSERT_TRUE(popup);

    // The address is changed after the offer is drawn and the popup is open, so the submit is the
    // step that fails.
    GameConsts broken = GameConsts::Current();
    broken.SERVER_URL = "http://127.0.0.1:9";  // the discard port: nothing answers
    GameConsts::Install(broken);
    engine::test::ExpectLog(engine::LogType::Error, "reward submit failed");
    // Started directly, as if the video had just paid, which leaves the video itself out of the
    // failure.
    kettle.StartTask(&WateringController::OnAdReward).Forget();
    // A failed submit changes neither the offer nor the water, so the logged warning is the only
    // sign here that it has finished.
    ASSERT_TRUE(engine::test::RunUntilOnWallClock(
        app, [&] { return engine::test::CountLogged(engine::LogType::Warning, "were not paid") > 0; }));
    EXPECT_EQ(kettle.PendingOffer(), offer);
    EXPECT_TRUE(kettle.ReadyWateringRv);
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), 5);
}

// ---- Pouring ---------------------------------------------------------------------------------

TEST_F(WaterSupplyTest, APourRisesTipsPoursAndComesBackAndOnlyAFruitingTreeKeepsTheKettleShut) {
    auto& kettle = MakeKettle();
    auto& tree = MakeTree(TreeStateType::Tree);
    auto* button = kettleObject->GetComponent<engine::Button>();
    auto& icon = kettleObject->Find("MoveRoot/icon")->GetTransform();
    // The flowering state comes after the fruiting one on purpose: it shows that the kettle opens
    // again once the fruit is gone.
    for (const TreeStateType state : {TreeStateType::Tree, TreeStateType::TreeFruit, TreeStateType::TreeFlower}) {
        SCOPED_TRACE(static_cast<int>(state));
        tree.SetState(state);
        // The fruiting round ends with the button off. Turning it on first lets the next check
        // show that the pour itself shuts it.
        kettle.SetTouchEnable(true);
        kettle.StartTask(&WateringController::PlayWatering).Forget();
        // Checked before a frame has run: the button must be off as soon as the task is started,
        // or a quick second tap could get in.
        EXPECT_FALSE(button->Enabled());
        EXPECT_TRUE(kettle.IsPouring());
        RunSeconds(1.5);  // risen, tipped, swaying and pouring
        EXPECT_NEAR(icon.LocalPosition().y, 690.0f, 0.01f);
        // The sway moves the kettle between 0 and 70 units to the left, so the check takes the
        // range instead of one position.
        EXPECT_LE(icon.LocalPosition().x, 0.0f);
        EXPECT_GE(icon.LocalPosition().x, -70.0f);
        EXPECT_NEAR(icon.LocalScale().x, 1.5f, 0.01f);
        EXPECT_NEAR(icon.LocalEulerAngles().z, 60.0f, 0.1f);
        EXPECT_TRUE(shower->IsPlaying());
        // Times add up within a round: 1.5 s is mid-pour, 2.25 s is after the shower, and 3.25 s
        // finds the kettle back in place.
        RunSeconds(0.75);  // the shower has stopped, the kettle still up
        EXPECT_FALSE(shower->IsPlaying());
        EXPECT_NEAR(icon.LocalPosition().y, 690.0f, 0.01f);
        EXPECT_FALSE(button->Enabled());
        RunSeconds(1.0);  // back in place
        EXPECT_TRUE(Near(icon.LocalPosition(), {0, 0, 0}, 0.01f));
        EXPECT_NEAR(icon.LocalScale().x, 1.0f, 0.001f);
        EXPECT_NEAR(icon.LocalEulerAngles().z, 0.0f, 0.1f);
        EXPECT_FALSE(kettle.IsPouring());
        EXPECT_EQ(button->Enabled(), state != TreeStateType::TreeFruit);
    }
}

TEST_F(WaterSupplyTest, TheEndOfAPourCountsALocalWateringWhileNoDropWaitsUpToFive) {
    auto& kettle = MakeKettle();
    MakeTree(TreeStateType::Tree);
    struct Case {
        int counter;
        int waiting;
        int after;
    };
    // With no drops, 0 becomes 1 and 4 becomes 5, but 5 stays 5. With two drops waiting, 0 stays
    // 0. No spawner is built here, so nothing turns a counter of five into a batch and resets it.
    for (const Case c : {Case{0, 0, 1}, Case{4, 0, 5}, Case{5, 0, 5}, Case{0, 2, 0}}) {
        LocalStorage::ScbLocalWatering().SetValue(c.counter);
        LocalStorage::ScbLocalWaterItemCount().SetValue(c.waiting);
        kettle.StartTask(&WateringController::PlayWatering).Forget();
        // Long enough for the whole pour, because the counter changes at its end and not at the
        // tap.
        RunSeconds(3.2);
        EXPECT_EQ(LocalStorage::ScbLocalWatering().Value(), c.after) << c.counter << " with " << c.waiting;
    }
}

TEST_F(WaterSupplyTest, ATapPoursOnlyWhenItSentAWatering) {
    auto& kettle = MakeKettle();
    MakeTree(TreeStateType::Tree);
    auto* button = kettleObject->GetComponent<engine::Button>();
    // The home page's dispatcher hands the same tap to the watering rule.
    button->onClick.Add([] { GameController::Instance()->OnWateringClick(); });
    struct Case {
        int grams;
        int waterings;
        bool pours;
    };
    // 5 g pours 100 g for a new player (the server decides) and turns to the offer later on.
    for (const Case c : {Case{0, 10, false}, Case{50, 10, true}, Case{5, 10, false}, Case{5, 0, true}}) {
        LocalStorage::ScbWaterCount().SetValue(c.grams);
        LocalStorage::ScbWateringCount().SetValue(c.waterings);
        // The third case leaves this set and 5 g does not clear it, so without the reset the
        // fourth case would start with the flag already up.
        kettle.ReadyWateringRv = false;
        button->Press();
        app.RunFrames(2);
        EXPECT_EQ(kettle.IsPouring(), c.pours) << c.grams << " g after " << c.waterings;
        EXPECT_EQ(kettle.ReadyWateringRv, c.grams == 5 && c.waterings == 10) << c.grams << " g after " << c.waterings;
        // The answer to a watering may still be on its way. Waiting for it keeps a late answer
        // from changing the counts that the next case stores.
        ASSERT_TRUE(
            engine::test::RunUntilOnWallClock(app, [] { return engine::HttpClient::Current().InFlight() == 0; }));
        RunSeconds(3.5);
        EXPECT_FALSE(kettle.IsPouring());
        EXPECT_TRUE(button->Enabled());
    }
}

TEST_F(WaterSupplyTest, ATapBeforeAPourHasEndedTakesTheKettleOverFromWhereItIs) {
    auto& kettle = MakeKettle();
    MakeTree(TreeStateType::Tree);
    auto& icon = kettleObject->Find("MoveRoot/icon")->GetTransform();
    auto* button = kettleObject->GetComponent<engine::Button>();
    // A waiting drop would keep both pours from being counted, and the check for 2 at the end of
    // the round would fail.
    LocalStorage::ScbLocalWaterItemCount().SetValue(0);
    // The watering's lock ends 2 s after a fast answer: the next tap can come while the first
    // pour still waits after its shower (2.2 s) or while the kettle comes back (2.7 s).
    for (const double secondAt : {2.2, 2.7}) {
        SCOPED_TRACE(secondAt);
        LocalStorage::ScbLocalWatering().SetValue(0);
        kettle.StartTask(&WateringController::PlayWatering).Forget();
        RunSeconds(secondAt);
        kettle.StartTask(&WateringController::PlayWatering).Forget();
        // By itself the first pour would be down about 3.25 s after its start, which is 1.05 s or
        // 0.55 s into the second. At 1.5 s an old pour still moving the icon would therefore show.
        RunSeconds(1.5);
        EXPECT_NEAR(icon.LocalPosition().y, 690.0f, 0.01f) << "the older pour no longer pulls the kettle down";
        EXPECT_NEAR(icon.LocalScale().x, 1.5f, 0.01f);
        EXPECT_TRUE(kettle.IsPouring());
        EXPECT_FALSE(button->Enabled());
        RunSeconds(2.0);
        EXPECT_TRUE(Near(icon.LocalPosition(), {0, 0, 0}, 0.01f));
        EXPECT_FALSE(kettle.IsPouring());
        EXPECT_TRUE(button->Enabled());
        // The pour that was taken over gives up the icon but still counts its watering, so the
        // counter goes from 0 to 2.
        EXPECT_EQ(LocalStorage::ScbLocalWatering().Value(), 2) << "both waterings count";
    }
}

// ---- Drops -----------------------------------------------------------------------------------

TEST_F(WaterSupplyTest, TwoDropsWaitingHoldTheBatchBackAndTheCounterStartsOverAfterTheSixth) {
    // Stored before the spawner is built, so that it starts with two drops already in their slots.
    LocalStorage::ScbLocalWaterItemCount().SetValue(2);
    MakeKettle();
    MakeSpawner();
    ASSERT_EQ(Drops().size(), 2u);
    // Five would bring a batch if no drop were waiting. Here the counter is left at 5, neither
    // spent nor reset.
    LocalStorage::ScbLocalWatering().SetValue(5);
    EXPECT_EQ(Drops().size(), 2u);
    EXPECT_EQ(LocalStorage::ScbLocalWatering().Value(), 5);
    // The sixth goes past the limit, so the counter returns to 0 although no batch came; the two
    // old drops and their count stay.
    LocalStorage::ScbLocalWatering().SetValue(6);
    EXPECT_EQ(Drops().size(), 2u);
    EXPECT_EQ(LocalStorage::ScbLocalWatering().Value(), 0);
    EXPECT_EQ(LocalStorage::ScbLocalWaterItemCount().Value(), 2);
}

TEST_F(WaterSupplyTest, WithNoDropWaitingTheFifthWateringBringsABatchIntoTheSlotsFromOne) {
    LocalStorage::ScbLocalWaterItemCount().SetValue(0);
    MakeKettle();
    MakeSpawner();
    EXPECT_TRUE(Drops().empty());
    LocalStorage::ScbLocalWatering().SetValue(4);
    EXPECT_TRUE(Drops().empty());
    LocalStorage::ScbLocalWatering().SetValue(5);
    // The batch is made inside SetValue, which also puts the counter back, so the 5 just stored
    // already reads as 0.
    EXPECT_EQ(LocalStorage::ScbLocalWatering().Value(), 0);
    const auto drops = Drops();
    ASSERT_GE(drops.size(), 3u);
    ASSERT_LE(drops.size(), 5u);
    // The stored count must equal the drops on screen, since it is what a later start restores
    // from.
    EXPECT_EQ(LocalStorage::ScbLocalWaterItemCount().Value(), static_cast<int>(drops.size()));
    for (std::size_t i = 0; i < drops.size(); ++i) {
        // Compared before a frame runs, because the floating would soon carry a drop more than
        // Near's half unit away from its slot.
        EXPECT_TRUE(Near(drops[i]->GetGameObject().GetTransform().Position(), SlotPosition(static_cast<int>(i) + 1)))
            << "drop " << i;
        EXPECT_GE(drops[i]->num, WaterItem::kMinWater);
        EXPECT_LE(drops[i]->num, WaterItem::kMaxWater);
        EXPECT_EQ(drops[i]->_InfoText->GetText(), std::to_string(drops[i]->num) + "g");
    }
    // Floating: each drop drifts up or down by at most 20 canvas units.
    RunSeconds(1.0);
    for (std::size_t i = 0; i < drops.size(); ++i) {
        const auto at = drops[i]->GetGameObject().GetTransform().Position();
        // The drift is vertical only, so x is held to its slot while y may leave it by up to 20.
        EXPECT_NEAR(at.x, SlotPosition(static_cast<int>(i) + 1).x, 0.01f);
        EXPECT_LE(std::abs(at.y - SlotPosition(static_cast<int>(i) + 1).y), 20.01f);
    }
}

TEST_F(WaterSupplyTest, RestoredDropsTakeDistinctFreeSlots) {
    LocalStorage::ScbLocalWaterItemCount().SetValue(3);
    MakeKettle();
    auto& spawner = MakeSpawner();
    const auto drops = Drops();
    ASSERT_EQ(drops.size(), 3u);
    // A set drops repeats: drops in slots 2, 2 and 5 would leave a size of 2 and fail the check
    // for 3. Which slots are taken is left open.
    std::set<int> slots;
    for (auto* drop : drops) {
        const auto at = drop->GetGameObject().GetTransform().Position();
        for (int slot = 1; slot <= 5; ++slot) {
            if (Near(at, SlotPosition(slot))) slots.insert(slot);
        }
    }
    EXPECT_EQ(slots.size(), 3u);
    EXPECT_EQ(std::count(spawner.BornPosFlags().begin(), spawner.BornPosFlags().end(), true), 3);
    EXPECT_EQ(LocalStorage::ScbLocalWaterItemCount().Value(), 3);
}

TEST_F(WaterSupplyTest, ASeededDrawRepeatsTheDropsAmountsAndDrift) {
    LocalStorage::ScbLocalWaterItemCount().SetValue(0);
    MakeKettle();
    auto& spawner = MakeSpawner();
    auto batch = [&] {
        // Seeding at the start of each batch puts both runs at the same point of the draw, however
        // many numbers were used before.
        UniformDraw::Seed(20261224);
        LocalStorage::ScbLocalWaterItemCount().SetValue(0);
        // Called directly with 3, so the batch size is fixed and the watering counter plays no
        // part.
        spawner.CreateWaterItem(3);
        RunSeconds(0.5);
        std::vector<std::pair<int, float>> drops;
        for (auto* drop : Drops()) {
            // The height also tells slots apart, as neighbours differ by 1: a drop in slot 2
            // instead of slot 1 would break the comparison even with equal drift.
            drops.emplace_back(drop->num, drop->GetGameObject().GetTransform().Position().y);
            // Drops() returned its own list, so destroying objects does not disturb this loop. The
            // frame that follows lets them go before the next batch.
            engine::Destroy(&drop->GetGameObject());
        }
        app.RunFrames(1);
        return drops;
    };
    const auto first = batch();
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(batch(), first);
}

TEST_F(WaterSupplyTest, AStoredCountAboveTheSlotsRestoresOneDropPerSlot) {
    LocalStorage::ScbLocalWaterItemCount().SetValue(7);
    engine::test::ExpectLog(engine::LogType::Warning, "7 waiting, 5 slots");
    MakeKettle();
    MakeSpawner();
    EXPECT_EQ(Drops().size(), 5u);
    // The count is cut to what was really made, 5 instead of 7; otherwise two drops that do not
    // exist would go on holding back new batches.
    EXPECT_EQ(LocalStorage::ScbLocalWaterItemCount().Value(), 5);
}

TEST_F(WaterSupplyTest, ATakenDropFliesIntoTheKettleAndTheCountNeverGoesBelowZero) {
    LocalStorage::ScbLocalWaterItemCount().SetValue(1);
    auto& kettle = MakeKettle();
    auto& spawner = MakeSpawner();
    auto drops = Drops();
    ASSERT_EQ(drops.size(), 1u);
    // Held by a shared pointer because the drop is still questioned after its flight has destroyed
    // it.
    auto drop = drops[0]->SharedFromThis<WaterItem>();

    drop->GetWater(false);
    EXPECT_EQ(LocalStorage::ScbLocalWaterItemCount().Value(), 1) << "a reward not taken changes nothing";
    EXPECT_FALSE(drop->IsCollected());

    drop->GetWater(true);
    // The count falls when the reward is taken, not when the drop lands, so leaving during the
    // flight cannot bring the drop back.
    EXPECT_EQ(LocalStorage::ScbLocalWaterItemCount().Value(), 0);
    EXPECT_FALSE(drop->_Btn->Interactable()) << "a flying drop takes no second tap";
    // At 0.8 s the drop has arrived but still exists; by 1.1 s it has been destroyed.
    RunSeconds(0.8);
    EXPECT_TRUE(Near(drop->GetGameObject().GetTransform().Position(), kettle.WaterEndObj->Position()));
    RunSeconds(0.3);
    EXPECT_TRUE(drop->GetGameObject().IsDestroyed());
    EXPECT_TRUE(Drops().empty());

    // A drop whose count was already gone (an altered store) leaves it at 0.
    spawner.CreateWaterItem(1);
    // Storing 0 while a drop is on screen makes count and drops disagree. Taking that drop would
    // give -1 without a lower bound.
    LocalStorage::ScbLocalWaterItemCount().SetValue(0);
    Drops()[0]->GetWater(true);
    EXPECT_EQ(LocalStorage::ScbLocalWaterItemCount().Value(), 0);
}

TEST_F(WaterSupplyTest, ADropPaysThroughItsVideoAndRewardPopup) {
    LocalStorage::ScbLocalWaterItemCount().SetValue(1);
    MakeKettle();
    MakeSpawner();
    auto drop = Drops().at(0)->SharedFromThis<WaterItem>();
    const int grams = drop->num;

    drop->_Btn->Press();
    auto item = OpenedItemPopup();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->numText->GetText(), "+ " + std::to_string(grams) + "g");
    TapObject(item->AdsButton->GetGameObject());
    ASSERT_TRUE(engine::test::RunUntilOnWallClock(app, [&] { return Manager().FindUI("UIRewardPopup") != nullptr; }));
    app.RunFrames(30);
    auto reward = Find<UIRewardPopup>("UIRewardPopup");
    ASSERT_TRUE(reward);
    EXPECT_EQ(reward->numText->GetText(), "X" + std::to_string(grams));

    // Read after the video and before the reward popup closes: the water is paid on closing, so a
    // payment made earlier would make the sum below come out wrong.
    const int before = ServerGrass();
    TapObject(reward->closeButton->GetGameObject());
    ASSERT_TRUE(engine::test::RunUntilOnWallClock(app, [&] { return drop->IsCollected(); }));
    EXPECT_EQ(ServerGrass(), before + grams);
    EXPECT_EQ(LocalStorage::ScbWaterCount().Value(), before + grams);
    EXPECT_EQ(LocalStorage::ScbLocalWaterItemCount().Value(), 0);
    RunSeconds(1.1);
    EXPECT_TRUE(drop->GetGameObject().IsDestroyed());

    std::vector<std::string> seen;
    for (const auto& event : events->events) {
        // Click events are cut to their name, whatever details follow it, while ad events are kept
        // whole. Other events are left out, so the comparison covers the order of these two.
        if (event.rfind("cus_water_button_click", 0) == 0) seen.push_back("cus_water_button_click");
        if (event.rfind("cus_ad_success", 0) == 0) seen.push_back(event);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "cus_water_button_click",
                        R"(cus_ad_success_rv_water {"af_adrev_ad_type":"ad_water","af_currency":"CNY"})"}));
}

// ---- Lifetimes -------------------------------------------------------------------------------

TEST_F(WaterSupplyTest, AKettleOrDropThatGoesMidwayEndsItsSequenceQuietly) {
    LocalStorage::ScbLocalWaterItemCount().SetValue(2);
    auto& kettle = MakeKettle();
    MakeSpawner();
    auto drops = Drops();
    ASSERT_EQ(drops.size(), 2u);

    // A drop whose video pays after the drop has gone opens no reward popup.
    auto first = drops[0]->SharedFromThis<WaterItem>();
    first->_Btn->Press();
    auto item = OpenedItemPopup();
    ASSERT_TRUE(item);
    // Destroyed while its popup is open. The popup stays usable, and its video then pays for a
    // drop that has gone.
    engine::Destroy(&first->GetGameObject());
    app.RunFrames(1);
    TapObject(item->AdsButton->GetGameObject());
    RunSeconds(1.0);
    EXPECT_EQ(Manager().FindUI("UIRewardPopup"), nullptr);

    // A drop destroyed during its flight, and the kettle during its pour.
    auto second = drops[1]->SharedFromThis<WaterItem>();
    // Keeps the component's memory alive after its object is destroyed, so IsDestroyed can still
    // be asked at the end.
    auto heldKettle = kettle.SharedFromThis<WateringController>();
    second->GetWater(true);
    kettle.StartTask(&WateringController::PlayWatering).Forget();
    // Both sequences are under way at 0.3 s: a flight needs up to 0.8 s to land and a pour about 3
    // s.
    RunSeconds(0.3);
    engine::Destroy(&second->GetGameObject());
    engine::Destroy(kettleObject.get());
    // Longer than a whole pour, so any step left over from either sequence would have come due by
    // now.
    RunSeconds(4.0);
    EXPECT_TRUE(second->IsDestroyed());
    EXPECT_TRUE(heldKettle->IsDestroyed());
    // Two were restored. The first was destroyed without being taken and leaves the count at 2;
    // the second was taken before its destruction and lowers it to 1.
    EXPECT_EQ(LocalStorage::ScbLocalWaterItemCount().Value(), 1) << "only the taken drop left the count";
}

}  // namespace
}  // namespace client_test
