#pragma once

#include "engine/Component.h"

namespace eng {

class Object2D;

// A small behaviour attached to a 2D object under a key; the object raises these hooks right
// after its own.
class Object2DComponent : public Component<Object2D> {
public:
    virtual void OnObjectAdded() {}
    virtual void OnObjectRemoved() {}
    virtual void OnObjectDisposed() {}
};

}  // namespace eng
