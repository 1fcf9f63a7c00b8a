#pragma once

#include <memory>

#include "engine/core/Objects.h"

namespace eng {

// A scene change drawn by the core; the scene-change states update it once per frame while a
// fade runs.
class Transition {
public:
    Transition();
    virtual ~Transition() = default;
    virtual void Update() {}

    core::Transition* GetCoreTransition() const { return core_.get(); }

private:
    std::shared_ptr<core::Transition> core_;
};

}  // namespace eng
