#pragma once

// A file of this process's own in the temporary folder, for the targets whose readers take a path:
// rewritten with each input's bytes, and removed when the target ends.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

class ScratchFile {
public:
    explicit ScratchFile(std::string_view name)
        : path_(
              (std::filesystem::temp_directory_path() / ("fuzz_" + std::to_string(getpid()) + "_" + std::string(name)))
                  .string())
    {}
    ~ScratchFile() { Remove(); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::string& Path() const { return path_; }

    // Whatever stands at the path goes first: a folder as well as a file.
    void Write(std::string_view bytes) const
    {
        Remove();
        if (FILE* file = std::fopen(path_.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }

    void MakeFolder() const
    {
        Remove();
        std::error_code error;
        std::filesystem::create_directory(path_, error);
    }

    void Remove() const
    {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }

private:
    std::string path_;
};
