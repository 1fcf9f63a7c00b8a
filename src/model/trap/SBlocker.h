#pragma once

#include <string_view>

#include "model/server/STrap.h"

namespace KwM::Trap {

// What the traps standing in the enemies' way share on the server: a body that heroines and
// enemies walk around, so every enemy searches a new path when one is put down or taken away. They
// attack nothing; their cycle runs idle.
class SBlocker : public Game::STrap {
public:
    void CreateBody() override;
    void DestroyBody() override;

protected:
    // Reads the "_Cost" and "_HP" under the prefix.
    explicit SBlocker(std::string_view prefix);
};

}  // namespace KwM::Trap
