/*
 * Has the engine's factory create the core camera, passes it to the base and keeps a plain pointer
 * for the camera's own calls.
 */
#include "engine/CameraObject2D.h"

#include "engine/Engine.h"

namespace eng {

CameraObject2D::CameraObject2D() : CameraObject2D(Engine::Adopt(Engine::RequireFactory().CreateCameraObject2D())) {}

CameraObject2D::CameraObject2D(const std::shared_ptr<core::CameraObject2D>& coreObject) : Object2D(coreObject), core_(coreObject.get()) {}

}  // namespace eng
