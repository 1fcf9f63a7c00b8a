/*
 * Turns the engine's live scenes and layers into a plain Screen value. ReadScreen starts from an
 * empty Screen and lets ReadScene fill in the current scene's kind, its last layer and its game
 * state. ReadTitleExit must follow, because it relies on the top kind set there; the scene change,
 * the pointer, the session slots and the live scenes are added last. Scenes and layers are told
 * apart by their runtime type, and a button's role by comparing its address with those the layouts
 * give out.
 */
#include "ScreenReader.h"

#include <cxxabi.h>
#include <stdlib.h>

#include <typeinfo>
#include <utility>

#include "battle/Battle.h"
#include "battle/Loading.h"
#include "battle/PauseLayer.h"
#include "engine/Engine.h"
#include "engine/Scene.h"
#include "menu/Credits.h"
#include "menu/DisconnectedNetwork.h"
#include "menu/EditLayer.h"
#include "menu/Logo.h"
#include "menu/OptionLayer.h"
#include "menu/StageSelect.h"
#include "menu/Title.h"
#include "model/client/World.h"
#include "model/common/GameState.h"
#include "online/OnlineLounge.h"
#include "online/OnlineLoungeConnecting_Layer.h"
#include "online/OnlineLoungeDialog.h"
#include "online/OnlineLounge_Layer.h"
#include "online/OnlineRoom.h"
#include "services/InputDoor.h"
#include "services/TextBox2D.h"
#include "session/SessionSlots.h"
#include "widgets/ButtonObject.h"
#include "widgets/NewsLayer.h"

namespace PlayScript {

namespace {

using Kw::Scenes::ButtonObject;

template <typename T>
bool Is(const auto* object)
{
    return dynamic_cast<const T*>(object) != nullptr;
}

SceneKind KindOf(const eng::Scene* scene)
{
    using namespace Kw::Scenes;
    // The rows are worked out before the null test below, which works because dynamic_cast of a
    // null pointer gives null and so every row is false. The first true row wins.
    const std::pair<bool, SceneKind> kinds[] = {
        {Is<Logo>(scene), SceneKind::Logo},
        {Is<Title>(scene), SceneKind::Title},
        {Is<StageSelect>(scene), SceneKind::StageSelect},
        {Is<Kw::Game::Loading>(scene), SceneKind::Loading},
        {Is<Kw::Game::Battle>(scene), SceneKind::Battle},
        {Is<Credits>(scene), SceneKind::Credits},
        {Is<DisconnectedNetwork>(scene), SceneKind::Disconnected},
        {Is<OnlineLounge>(scene), SceneKind::Lounge},
        {Is<OnlineRoom>(scene), SceneKind::Room},
    };
    if (scene == nullptr) {
        return SceneKind::None;
    }
    for (const auto& [is, kind] : kinds) {
        if (is) {
            return kind;
        }
    }
    return SceneKind::Other;
}

// An empty plain layer is an overlay that holds the input back; the loading scene's plain layer
// is its screen.
bool IsBlank(const eng::Layer* layer)
{
    const auto* plain = dynamic_cast<const eng::Layer2D*>(layer);
    // The null test has to come first, since typeid of a dereferenced null pointer throws.
    // Comparing typeid matches Layer2D itself and no class derived from it, so an empty derived
    // layer is not blank; the match also means that the cast to plain succeeded before it is used.
    // A plain layer with 0 objects is blank, with 1 it is not.
    return layer == nullptr || (typeid(*layer) == typeid(eng::Layer2D) && plain->GetObjectCount() == 0) ||
           Is<Kw::Scenes::OnlineLoungeConnecting_Layer>(layer);
}

TopKind TopKindOf(const eng::Layer* layer)
{
    if (IsBlank(layer)) {
        return TopKind::Blank;
    }
    const std::pair<bool, TopKind> kinds[] = {
        {Is<Kw::Scenes::NewsLayer>(layer), TopKind::Message},
        {Is<Kw::Scenes::OptionLayer>(layer), TopKind::Options},
        {Is<Kw::Scenes::OnlineLoungeDialog>(layer), TopKind::Dialog},
        {Is<Kw::Common::EditLayer>(layer), TopKind::Edit},
        {Is<Kw::Game::PauseLayer>(layer), TopKind::Pause},
    };
    for (const auto& [is, kind] : kinds) {
        if (is) {
            return kind;
        }
    }
    // Whatever matched no row counts as the scene's own screen, so TopKind::Other is never given
    // here.
    return TopKind::Screen;
}

// The buttons of the top layer that take it back, stop a room's countdown, or lead on to an online
// game.
std::vector<std::pair<const ButtonObject*, Target::Role>> RolesOf(const eng::Layer* layer)
{
    using Role = Target::Role;
    // Tested before the title, whose test looks at the layer's scene and not at the layer: options
    // opened over the title would otherwise get the title's roles and lose their way back.
    if (const auto* options = dynamic_cast<const Kw::Scenes::OptionLayer*>(layer)) {
        return {{options->GetLayout().Button(u"Option_Close").get(), Role::Back}};
    }
    // True for other layers over the title as well. The role still reaches a button only when that
    // button is among the layer's objects, as ReadTopLayer compares addresses.
    if (const auto* title = dynamic_cast<const Kw::Scenes::Title*>(layer->GetScene().get())) {
        return {{title->GetLayout().Button(u"Online").get(), Role::Onward}};
    }
    if (const auto* lounge = dynamic_cast<const Kw::Scenes::OnlineLounge_Layer*>(layer)) {
        return {{lounge->GetLayout().Button(u"CreateRoom").get(), Role::Onward}};
    }
    if (const auto* dialog = dynamic_cast<const Kw::Scenes::OnlineLoungeDialog*>(layer)) {
        return {{dialog->GetLayout().Button(u"Cancel").get(), Role::Back},
                {dialog->GetLayout().Button(u"Create").get(), Role::Onward}};
    }
    // The second button is taken as the way back only when there are exactly two; with another
    // count the pause menu's buttons all stay Plain.
    if (const auto* pause = dynamic_cast<const Kw::Game::PauseLayer*>(layer);
        pause && pause->GetButtons().size() == 2) {
        return {{pause->GetButtons()[1].get(), Role::Back}};
    }
    if (const auto* room = dynamic_cast<const Kw::Scenes::OnlineRoom_Layer*>(layer)) {
        return {{room->GetButton(u"Return").get(), Role::Back},
                {room->GetButton(u"Cancel").get(), Role::Unready},
                {room->GetButton(u"Ready").get(), Role::Onward}};
    }
    return {};
}

Rect RectOf(eng::core::Vector2DF position, eng::core::Vector2DF size)
{
    return {position.X, position.Y, size.X, size.Y};
}

void ReadTopLayer(const eng::Layer2D& layer, Screen& screen)
{
    const auto roles = RolesOf(&layer);
    for (const auto& object : layer.GetObjects()) {
        if (const auto* button = dynamic_cast<const ButtonObject*>(object.get())) {
            const auto size = button->GetButtonSize();
            // A button without area could never be hit: at x 100 with width 0, Rect::Contains
            // would need a pointer both above and below 100.
            if (!button->enabled || !button->GetIsDrawn() || size.X <= 0 || size.Y <= 0) {
                continue;
            }
            Target target{RectOf(button->GetPosition(), size)};
            for (const auto& [known, role] : roles) {
                // A null entry in the roles matches nothing here, because button is never null at
                // this point.
                if (known == button) {
                    target.role = role;
                }
            }
            screen.targets.push_back(target);
        } else if (const auto* box = dynamic_cast<const TextBox2D*>(object.get())) {
            screen.textBoxes.push_back(RectOf(box->GetPosition(), box->GetSize()));
            // One active box is enough, and a later inactive one does not clear it.
            screen.typing = screen.typing || box->IsActive();
        }
    }
}

// The title's Exit while the title may take input in the next frame: it is current with nothing
// over its screen, or it is being changed to and may become current before that frame.
void ReadTitleExit(const eng::Scene* current, const eng::Scene* next, Screen& screen)
{
    // A title being changed to counts whatever lies over the current scene. Only when the next
    // scene is no title does the current one get its turn, and then only with its own screen on
    // top.
    const auto* title = dynamic_cast<const Kw::Scenes::Title*>(next);
    if (title == nullptr && screen.top == TopKind::Screen) {
        title = dynamic_cast<const Kw::Scenes::Title*>(current);
    }
    const auto exit = title != nullptr ? title->GetLayout().Button(u"Exit") : nullptr;
    if (exit) {
        // Taken without the enabled and drawn tests of ReadTopLayer, so the exit can be reported
        // while it is not among the targets.
        screen.exitButton = RectOf(exit->GetPosition(), exit->GetButtonSize());
        screen.exitSelected = exit->IsSelected();
    }
}

void ReadBattle(const Kw::Game::Battle& battle, Screen& screen)
{
    // While the battle has no world yet, both fields keep their false.
    if (const KwM::Game::World* world = battle.GetFieldWorld()) {
        screen.onlineGame = world->online;
        screen.result = world->phase == KwM::Game::kStateCleared || world->phase == KwM::Game::kStateFailed;
    }
}

void ReadScene(const std::shared_ptr<eng::Scene>& scene, Screen& screen)
{
    screen.scene = KindOf(scene.get());
    screen.sceneName = SceneName(scene.get());
    if (!scene) {
        return;
    }
    const auto& layers = scene->GetLayers();
    // The last layer in the list is taken as the top one; a scene without layers gives null, which
    // TopKindOf calls Blank.
    const eng::Layer* top = layers.empty() ? nullptr : layers.back().get();
    screen.top = TopKindOf(top);
    if (const auto* layer = dynamic_cast<const eng::Layer2D*>(top)) {
        ReadTopLayer(*layer, screen);
    }
    // Read from the scene and not from its top layer, so an open pause menu does not hide the
    // battle's state.
    if (const auto* battle = dynamic_cast<const Kw::Game::Battle*>(scene.get())) {
        ReadBattle(*battle, screen);
    } else if (screen.scene == SceneKind::Loading) {
        screen.onlineGame = KwM::Scenes::IsOnlineOnly();
    } else if (const auto* room = dynamic_cast<const Kw::Scenes::OnlineRoom*>(scene.get())) {
        screen.roomCounting = room->GetModel() && room->GetModel()->counting;
    }
}

}  // namespace

std::string SceneName(const eng::Scene* scene)
{
    if (scene == nullptr) {
        return "none";
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(*scene).name(), nullptr, nullptr, &status);
    // The name is copied into the string before the buffer, which __cxa_demangle allocates with
    // malloc, is freed. On failure the mangled name stands in, and free accepts the null pointer.
    std::string name = status == 0 && demangled != nullptr ? demangled : typeid(*scene).name();
    free(demangled);
    return name;
}

Screen ReadScreen(const std::shared_ptr<eng::Scene>& leaving)
{
    Screen screen;
    const auto current = eng::Engine::GetCurrentScene();
    const auto next = eng::Engine::GetNextScene();
    ReadScene(current, screen);
    ReadTitleExit(current.get(), next.get(), screen);
    screen.changing = next != nullptr;
    const auto mouse = InputDoor::MousePosition();
    screen.mouseX = mouse.X;
    screen.mouseY = mouse.Y;
    screen.offlineSession = KwM::Scenes::GetOfflineSession() != nullptr;
    screen.onlineSession = KwM::Scenes::GetOnlineSession() != nullptr;
    // Null and dead scenes are skipped and repeats are kept. With a battle current, a title next
    // and nothing leaving, the list is Battle, Title.
    for (const auto& scene : {current, next, leaving}) {
        if (scene && scene->GetIsAlive()) {
            screen.liveScenes.push_back(KindOf(scene.get()));
        }
    }
    return screen;
}

}  // namespace PlayScript
