// Model classes read their tuning from the parameter table when they are made: a bullet set is 21
// float lookups by key. Measured over a table of 5000 keys, beside the same lookups in a
// std::unordered_map. Target: within 3 x the unordered map.
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "data/ParameterFile.h"
#include "data/ParameterTable.h"

namespace {

const char16_t* const kSuffixes[] = {
    u"_Attack", u"_AttackSpeed", u"_Count", u"_Angle", u"_Speed", u"_ExistingTime", u"_CoolTime",
    u"_RigorTime", u"_DelayTime", u"_MP", u"_Duration", u"_Radius", u"_Width", u"_Height",
    u"_DistanceForwardOffset", u"_DistanceForward", u"_DistanceRight", u"_Ex1", u"_Ex2",
    u"_BulletHeight", u"_IsRangeInfinity"};
constexpr int kSets = 5000 / 21;

std::u16string SetPrefix(int set) { return u"EnemyKind" + std::u16string(1, static_cast<char16_t>(u'A' + set % 26)) +
                                           std::u16string(1, static_cast<char16_t>(u'a' + set / 26)) + u"_Bullet"; }

std::vector<ParameterFile::Entry> Entries()
{
    std::vector<ParameterFile::Entry> entries;
    for (int set = 0; set < kSets; ++set) {
        for (const auto* suffix : kSuffixes) {
            entries.push_back({SetPrefix(set) + suffix, static_cast<float>(set)});
        }
    }
    return entries;
}

// Keys are built per lookup, as a constructor builds prefix + suffix.
template <typename Lookup>
void LoadSets(benchmark::State& state, Lookup lookup)
{
    int set = 0;
    for (auto _ : state) {
        const auto prefix = SetPrefix(set);
        float sum = 0.0f;
        for (const auto* suffix : kSuffixes) {
            sum += lookup(prefix + suffix);
        }
        benchmark::DoNotOptimize(sum);
        set = (set + 37) % kSets;
    }
}

void BM_BulletParameterLoad(benchmark::State& state)
{
    RTS::BinaryWriter writer;
    ParameterFile::Write(writer, Entries());
    ParameterTable table;
    table.Load(writer.Data());
    LoadSets(state, [&](const std::u16string& key) { return table.GetFloat(key, 0.0f); });
}
BENCHMARK(BM_BulletParameterLoad);

void BM_BulletParameterLoadUnorderedMap(benchmark::State& state)
{
    std::unordered_map<std::u16string, float> map;
    for (const auto& entry : Entries()) {
        map.emplace(entry.key, std::get<float>(entry.value));
    }
    LoadSets(state, [&](const std::u16string& key) {
        const auto found = map.find(key);
        return found == map.end() ? 0.0f : found->second;
    });
}
BENCHMARK(BM_BulletParameterLoadUnorderedMap);

}  // namespace
