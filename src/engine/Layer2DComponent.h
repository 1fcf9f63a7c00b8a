#pragma once

#include "engine/Component.h"

namespace eng {

class Layer2D;

// A behaviour attached to a 2D layer: updated after the layer's objects in each update step.
class Layer2DComponent : public Component<Layer2D> {
public:
    virtual void OnLayerAdded() {}
    virtual void OnLayerRemoved() {}
    virtual void OnLayerDisposed() {}
};

}  // namespace eng
