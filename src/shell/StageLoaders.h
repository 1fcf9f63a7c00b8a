#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/stage/StageCallback.h"

// The loaders of the process's stage callback, reading the mounted data packages. A stage id or a
// conversation name may come from a peer or a stage file: only ids and names that DataFileNames
// accepts become paths, everything else is refused.

// The whole file at the path inside the mounted packages, or nothing when it is absent (without
// the engine's missing-file report: absent files are expected here).
std::optional<std::vector<uint8_t>> LoadPackageFile(const std::string& path);

// The stage file of the stage id: "Stage/Stage" + key + ".dat", else the "_Prop.dat" form.
bool LoadStageData(std::vector<uint8_t>& bytes, uint32_t stageId);
// "Conversation/" + name + ".dat", or under "Conversation/ZHTW/" with the language setting 2.
bool LoadConversationData(std::vector<uint8_t>& bytes, std::u16string_view name);

// A stage callback with the two loaders above.
std::shared_ptr<KwM::Game::Common::StageCallback> MakeStageCallback();
