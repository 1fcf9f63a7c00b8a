#pragma once

#include <memory>

#include "engine/Scene.h"

// Stands in for the story stage select until it is built: it names the stage the save data has
// selected, starts it on confirm (Enter, pad 7) as the stage select will, and goes back to the title
// on cancel (Escape, pad 9).
class StageSelectStub : public eng::Scene {
protected:
    void SetUp() override;
    void UpdateAfterLayers() override;

private:
    void StartStage();

    bool leaving_ = false;
};

std::shared_ptr<eng::Scene> MakeStageSelectStub();
