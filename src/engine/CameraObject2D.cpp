#include "engine/CameraObject2D.h"

#include "engine/Engine.h"

namespace eng {

CameraObject2D::CameraObject2D() : core_(Engine::Adopt(Engine::RequireFactory().CreateCameraObject2D())) {}

}  // namespace eng
