/*
 * Reads whole files from the engine's packages and supplies the stage callback with its two
 * loaders. DataFileNames turns a stage id or conversation name into paths, and the first one that
 * loads replaces the caller's bytes. When none does, the loaders return false and leave those
 * bytes as they were.
 */
#include "shell/StageLoaders.h"

#include "data/PlayerSettings.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "model/common/DataFileNames.h"

using KwM::Game::Common::DataFileNames;

namespace {

// Copies the first of the files that exists into `bytes`.
bool LoadFirst(std::vector<uint8_t>& bytes, const std::vector<std::string>& paths)
{
    // The order of the paths is their precedence; one that exists but fails to load is passed over
    // like an absent one.
    for (const auto& path : paths) {
        if (auto content = LoadPackageFile(path)) {
            bytes = std::move(*content);
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<std::vector<uint8_t>> LoadPackageFile(const std::string& path)
{
    const auto* files = eng::Engine::GetFile();
    const std::u16string name = eng::AStringFromAnsi(path.c_str());
    if (files == nullptr || !files->Exists(name)) {
        return std::nullopt;
    }
    const auto file = eng::LoadStaticFile(name);
    if (!file) {
        return std::nullopt;
    }
    return std::vector<uint8_t>(file->GetData(), file->GetData() + file->GetSize());
}

bool LoadStageData(std::vector<uint8_t>& bytes, uint32_t stageId)
{
    return LoadFirst(bytes, DataFileNames::StageFiles(stageId));
}

bool LoadConversationData(std::vector<uint8_t>& bytes, std::u16string_view name)
{
    const std::string path = DataFileNames::ConversationFile(name, PlayerSettings::Instance().language);
    // An empty path means the name was refused, so no read is tried.
    return !path.empty() && LoadFirst(bytes, {path});
}

std::shared_ptr<KwM::Game::Common::StageCallback> MakeStageCallback()
{
    auto callback = std::make_shared<KwM::Game::Common::StageCallback>();
    callback->loadStage = LoadStageData;
    callback->loadConversation = LoadConversationData;
    return callback;
}
