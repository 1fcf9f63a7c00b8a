#pragma once

#include "engine/Object2D.h"

namespace eng {

// A 2D object drawn with a colour and a drawing priority (sprites and texts).
class DrawnObject2D : public Object2D {
public:
    core::DrawnObject2D* GetCoreDrawnObject() const { return coreDrawn_; }

    core::Color GetColor() const { return GetCoreDrawnObject()->GetColor(); }
    void SetColor(core::Color color) { GetCoreDrawnObject()->SetColor(color); }
    int32_t GetDrawingPriority() const { return GetCoreDrawnObject()->GetDrawingPriority(); }
    // Larger priorities are drawn later, over smaller ones, within the layer.
    void SetDrawingPriority(int32_t priority) { GetCoreDrawnObject()->SetDrawingPriority(priority); }
    void SetAlphaBlendMode(core::AlphaBlend blend) { GetCoreDrawnObject()->SetAlphaBlendMode(blend); }
    // The point of the object that lies on its position and about which it is scaled and turned.
    void SetCenterPosition(float x, float y) { GetCoreDrawnObject()->SetCenterPosition({x, y}); }

protected:
    explicit DrawnObject2D(const std::shared_ptr<core::DrawnObject2D>& coreObject)
        : Object2D(coreObject), coreDrawn_(coreObject.get())
    {
    }

private:
    core::DrawnObject2D* coreDrawn_;
};

}  // namespace eng
