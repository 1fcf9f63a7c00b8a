#pragma once

#include <cstdint>
#include <string>

#include "engine/core/ReferenceObject.h"

namespace eng::core {

// A whole file read from the file system.
class StaticFile : public ReferenceObject {
public:
    virtual const uint8_t* GetData() const = 0;
    virtual int32_t GetSize() const = 0;
    virtual std::u16string GetPath() const = 0;
};

// The game's files come from mounted zip packages and folders. Paths are relative ("UI/Logo.png";
// "\" is read as "/") and looked up without regard to ASCII case. The first mount that holds a
// path wins.
class FileSystem {
public:
    // Mounts a zip package whose entries are encrypted (AES-256) with `password`. A missing file, a
    // damaged archive or a wrong password fails with a message on standard error.
    virtual bool AddPackage(const std::u16string& path, const std::u16string& password) = 0;
    // Mounts a zip package without a password.
    virtual bool AddPackage(const std::u16string& path) = 0;
    // Mounts a folder (for development: the unpacked data tree).
    virtual bool AddRootDirectory(const std::u16string& path) = 0;
    // Unmounts everything.
    virtual void ClearMounts() = 0;

    virtual bool Exists(const std::u16string& path) const = 0;
    // The whole file, or null (and a message on standard error) when it is missing or unreadable.
    virtual StaticFile* CreateStaticFile(const std::u16string& path) = 0;

protected:
    virtual ~FileSystem() = default;
};

}  // namespace eng::core
