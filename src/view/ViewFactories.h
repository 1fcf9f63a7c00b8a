#pragma once

#include <cstdint>
#include <memory>

#include "model/common/ObjectType.h"
#include "view/ViewTable.h"

namespace KwM::Game {
class Player;
class Enemy;
class Trap;
class Item;
class ClientBaseBullet;
}  // namespace KwM::Game

// The views of the client world's objects by their kinds, for the battle to add to the field; an
// empty view for a kind that is not drawn. Kinds and codes come from the host's batches when
// online, so every value of a kind byte answers, with a view or with none.
namespace Kw::Game {

class Charactor;
class Bullet;
class Trap;
class Item;
class Effect;

std::shared_ptr<Charactor> CreatePlayerView(KwM::Game::Player& model);
std::shared_ptr<Bullet> CreateBulletView(KwM::Game::ClientBaseBullet& model);
std::shared_ptr<Charactor> CreateEnemyView(KwM::Game::Enemy& model);
std::shared_ptr<Trap> CreateTrapView(KwM::Game::Trap& model);
std::shared_ptr<Item> CreateItemView(KwM::Game::Item& model);
// The look of a visual status-effect code (the model's code byte); empty for a code without one.
std::shared_ptr<Effect> CreateAffecterView(uint8_t code);
// Adds the pictures that the view of a heroine, enemy or trap kind loads; nothing for other types.
void AddPicturesOfKind(KwM::Game::ObjectType type, uint8_t kind, PictureList& out);

}  // namespace Kw::Game
