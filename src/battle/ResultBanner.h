#pragma once

#include <string>

#include "engine/EffectObject2D.h"

namespace Kw::Game {

// The full-screen effect that opens the result: played once, ten times its size, on the middle of
// the screen.
class ResultBanner : public eng::EffectObject2D {
public:
    explicit ResultBanner(std::u16string path) : path_(std::move(path)) {}

protected:
    void SetUp() override;

private:
    std::u16string path_;
};

}  // namespace Kw::Game
