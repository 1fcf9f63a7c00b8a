#pragma once

#include <filesystem>

#include "engine/core/impl/Mount.h"

namespace eng::core {

// A mounted folder; names are matched without regard to ASCII case, like the packages.
class FolderMount : public Mount {
public:
    explicit FolderMount(std::filesystem::path root) : root_(std::move(root)) {}

    bool Contains(const std::string& key) const override;
    bool Read(const std::string& key, std::vector<uint8_t>& bytes) override;

private:
    // The file's real path, or empty when no file matches.
    std::filesystem::path Resolve(const std::string& key) const;

    std::filesystem::path root_;
};

}  // namespace eng::core
