#pragma once

#include <memory>

#include "engine/Object2D.h"

namespace eng {

// Shows the part Src of its layer in the part Dst of the picture.
class CameraObject2D : public Object2D {
public:
    CameraObject2D();

    core::CameraObject2D* GetCoreCameraObject() const { return core_; }

    core::RectI GetSrc() const { return core_->GetSrc(); }
    void SetSrc(core::RectI source) { core_->SetSrc(source); }
    core::RectI GetDst() const { return core_->GetDst(); }
    void SetDst(core::RectI destination) { core_->SetDst(destination); }

private:
    explicit CameraObject2D(const std::shared_ptr<core::CameraObject2D>& coreObject);

    core::CameraObject2D* core_;
};

}  // namespace eng
