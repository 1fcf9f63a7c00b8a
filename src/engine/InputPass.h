#pragma once

namespace eng {

class Layer;
class Object2D;

// Whom the player's input is read for: a layer reads for itself, an object for the layer it lies
// in, and nobody else makes one. So a reader cannot read as another layer (the one on top, say)
// and hear what that layer covers (see InputDoor in services). A pass is shown where it is made,
// never kept.
class InputPass {
public:
    InputPass(const InputPass&) = delete;
    InputPass& operator=(const InputPass&) = delete;

    // Null for an object in no layer, which reads nothing.
    const Layer* GetLayer() const { return layer_; }

private:
    friend class Layer;
    friend class Object2D;
    explicit InputPass(const Layer* layer) : layer_(layer) {}

    const Layer* layer_;
};

}  // namespace eng
