// demodata <sources> <data output> <game folder>: writes the whole demo data set through the game's
// own binary writer, so that its formats cannot drift from what the game reads.
#include <cstdio>
#include <system_error>

#include "Steps.h"
#include "ToolArguments.h"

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
    ToolArguments args(argc, argv, "<sources> <data output> <game folder>",
                       "Writes the demo data set from its readable sources (the project's data/ folder): the data\n"
                       "tree that tests and tools read into <data output>, the packages Data.pack and Data01.pack\n"
                       "into <game folder>. The build runs it.");
    const auto words = args.Words(3, 3);
    if (const auto exit = args.Finish()) return *exit;
    const DemoData::Context context{words[0], words[1], words[2]};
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
