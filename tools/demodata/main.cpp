// demodata <sources> <data output> <game folder>: writes the whole demo data set through the game's
// own binary writer, so that its formats cannot drift from what the game reads.
#include <cstdio>
#include <system_error>

#include "Steps.h"

namespace DemoData {

bool WriteDataFile(const Context& context, const std::string& relativePath, const RTS::BinaryWriter& writer)
{
    const auto path = context.output / relativePath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (!writer.SaveToFile(path.string())) {
        std::fprintf(stderr, "demodata: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace DemoData

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: demodata <sources> <data output> <game folder>\n");
        return 2;
    }
    const DemoData::Context context{argv[1], argv[2], argv[3]};
    std::filesystem::create_directories(context.output);
    std::filesystem::create_directories(context.gameDir);
    for (const auto& step : DemoData::Steps()) {
        if (!step.run(context)) {
            std::fprintf(stderr, "demodata: step \"%s\" failed\n", step.name);
            return 1;
        }
    }
    return 0;
}
