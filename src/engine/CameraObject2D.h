#pragma once

#include <memory>

#include "engine/Object2D.h"

namespace eng {

// Shows the part Src of its layer in the part Dst of the picture.
class CameraObject2D : public Object2D {
public:
    CameraObject2D();

    core::Object2D* GetCoreObject() const override { return core_.get(); }
    core::CameraObject2D* GetCoreCameraObject() const { return core_.get(); }

    core::RectI GetSrc() const { return core_->GetSrc(); }
    void SetSrc(core::RectI source) { core_->SetSrc(source); }
    core::RectI GetDst() const { return core_->GetDst(); }
    void SetDst(core::RectI destination) { core_->SetDst(destination); }

private:
    std::shared_ptr<core::CameraObject2D> core_;
};

}  // namespace eng
