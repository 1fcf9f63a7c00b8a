#pragma once

namespace KwM::Scenes {

// The staff roll's model. It holds nothing: the roll's texts come from the credits table.
class CreditsModel {};

}  // namespace KwM::Scenes
