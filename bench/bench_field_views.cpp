// The per-frame sync of N mixed field views on the headless core (units walking and standing in
// every facing, a tenth of them with a status look; shots with a directional sprite or a flight
// effect): the field layer's update pass over the views, beside a flat loop over plain arrays that
// does the same projection, atan2 and truncation for the same objects, timed in the same
// iterations. The two are checked to give the same results before timing. "x_flat" is how many
// times longer the views' pass takes than the flat loop (median over median; target at 1,000
// views: 5 or less). Compare medians of --benchmark_repetitions=5.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "ClientBenchObjects.h"
#include "DemoData.h"
#include "engine/Engine.h"
#include "engine/Layer2D.h"
#include "engine/Scene.h"
#include "model/client/ClientRenderedBullet.h"
#include "model/client/World.h"
#include "model/stage/Stage.h"
#include "model/stage/StageUserParameter.h"
#include "model/testing/Placing.h"
#include "rts/CellMath.h"
#include "view/Bullet.h"
#include "view/Charactor.h"
#include "view/Effect.h"

namespace {

using namespace KwM;
using namespace KwM::Game;
using Clock = std::chrono::steady_clock;

constexpr std::u16string_view kSheet = u"Image/Test/NumberedSheet.png";
// The cell edge is shared by the view data and the flat loops: FlatUnits and FlatShots turn a row
// or column into a pixel offset by multiplying by it, and FlatUnits divides the sheet size by it.
// Changing it for one side only makes SameResults fail.
constexpr float kCell = 96.0f;
constexpr float kFoot = 15.0f;
constexpr Kw::Game::CharactorData kUnit{.normal = {kCell, kFoot, kSheet}};
constexpr Kw::Game::BulletData kSpriteShot{.texture = kSheet, .width = kCell, .height = kCell, .directional = true};
constexpr Kw::Game::BulletData kEffectShot{.flightEffect = u"Effect/UNIT_ICE.efk", .flightScale = 2.0f};
// One code serves both ends: Populate raises it on the model, and SameResults looks the resulting
// view up under it.
constexpr uint8_t kLookCode = 1;
// 64 cells of 32 units give 2048; Populate keeps 48 units off each edge, so coordinates fall
// between 48 and 2000.
constexpr float kSide = 64 * 32.0f;

// The plain forms of the angle and the eight-way row that both flat loops use.
float FlatAngle(float dx, float dy)
{
    // The arc tangent is taken in double and then narrowed. Doing it in float could round
    // differently and push an angle near a sector edge into another row.
    const float angle = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    // Two zero inputs already give 0 from atan2, so this catches NaN inputs, which FlatRow could
    // not convert to an integer with a defined result.
    return std::isnan(angle) ? 0.0f : angle;
}
int32_t FlatRow(float angle, int32_t rows)
{
    // For any angle from -pi to pi the quotient is negative and truncates to -4 through -12, so
    // the value before the remainder is 11 to 19 and never negative. With 8 rows, angle 0 gives
    // 6.6725 / -0.785 = -8.5, cut to -8, then 15 % 8 = row 7; -pi and pi both land on row 3, so
    // there is no jump at the seam. `rows` must not be 0.
    return (7 - static_cast<int32_t>((angle + 6.6725f) / -0.785f)) % rows;
}

// The same work as the views' sync, over plain arrays: one entry per unit or shot.
struct FlatUnits {
    // Index i is the same unit in every column here and in FieldOfViews::units_. x, h and y are
    // the ground position with the height in the middle.
    std::vector<float> x, h, y, facingX, facingY;
    std::vector<uint8_t> walking, hasLook;
    std::vector<int32_t> frames;
    int32_t textureWidth = 0, textureHeight = 0;
    // Results of Pass. The look columns are written only where hasLook is set and otherwise keep
    // the zeros that Resize gave them.
    std::vector<float> screenX, screenY, sourceX, sourceY, lookX, lookY, lookFacing;
    std::vector<int32_t> priority, lookPriority;

    // Growing keeps the earlier entries and zeroes the new ones, so AddUnit can call it once per
    // unit and fill just the last slot.
    void Resize(size_t n)
    {
        for (auto* column : {&x, &h, &y, &facingX, &facingY, &screenX, &screenY, &sourceX, &sourceY, &lookX, &lookY, &lookFacing}) {
            column->resize(n);
        }
        walking.resize(n);
        hasLook.resize(n);
        frames.resize(n);
        priority.resize(n);
        lookPriority.resize(n);
    }

    void Pass()
    {
        const size_t n = x.size();
        // Multiplied by half the height below, this lifts a look by about 0.866 of h, whereas the
        // unit itself is lifted by the full h.
        const float lift = static_cast<float>(std::sqrt(3.0));
        for (size_t i = 0; i < n; ++i) {
            // 0.03125 is 1/32, the size of a cell, and is exact in float. For x = 320, y = 640, h
            // = 20 the cell position is (10, 20), so groundY is 960, screenX is 640 - 1280 = -640
            // and screenY is 940.
            const float cx = x[i] * 0.03125f, cy = y[i] * 0.03125f;
            const float groundY = cx * 32.0f + cy * 32.0f;
            screenX[i] = cx * 64.0f - cy * 64.0f;
            screenY[i] = groundY - h[i];
            const float angle = FlatAngle(facingX[i], facingY[i]);
            // A sheet 768 high gives 768 / 96 = 8 rows. The sheet must be at least one cell wide
            // and high, or the remainders below would divide by zero.
            const int32_t columns = RTS::SaturatingTrunc(static_cast<float>(textureWidth) / kCell);
            const int32_t rows = RTS::SaturatingTrunc(static_cast<float>(textureHeight) / kCell);
            const int32_t row = FlatRow(angle, rows);
            // A walking unit moves to the next column every 15 frames, a standing one every 30,
            // wrapping at the sheet's width: at frame 50 a walker is on step 3 and a stander on
            // step 1.
            const int32_t column = (frames[i] / (walking[i] != 0 ? 15 : 30)) % columns;
            sourceX[i] = static_cast<float>(column) * kCell;
            sourceY[i] = static_cast<float>(row) * kCell;
            // screenY already has h subtracted, so adding it twice leaves groundY + h + 4096:
            // height raises the priority although it lowers screenY. With groundY 960 and h 20
            // that is 940 + 4096 + 40 = 5076.
            priority[i] = RTS::SaturatingTrunc(screenY[i] + 4096.0f + 2.0f * h[i]);
            if (hasLook[i] != 0) {
                // Turns radians into degrees and measures them from the other axis, with the sense
                // reversed: angle 0 becomes 90, and pi / 2 becomes about 0.
                lookFacing[i] = 90.0f - angle * 180.0f / 3.1415927f;
                lookX[i] = screenX[i];
                lookY[i] = groundY - lift * (h[i] * 0.5f);
                // The sum is made in 64 bits because adding 4096 to a value near INT32_MAX would
                // overflow an int32; the clamp then brings it back into range.
                lookPriority[i] = static_cast<int32_t>(
                    std::clamp<int64_t>(int64_t{RTS::SaturatingTrunc(lookY[i])} + 4096, INT32_MIN, INT32_MAX));
            }
            // Counted up after use, so a pass works from the count it was given. SameResults
            // overwrites the counts before its pass; the timed passes simply go on from there.
            ++frames[i];
        }
    }
};

struct FlatShots {
    std::vector<float> x, h, y, directionX, directionY;
    // Nonzero for a shot drawn from the sheet, zero for one shown by a flight effect, which has no
    // source row to compute.
    std::vector<uint8_t> sprite;
    std::vector<float> screenX, screenY, sourceY;

    void Resize(size_t n)
    {
        for (auto* column : {&x, &h, &y, &directionX, &directionY, &screenX, &screenY, &sourceY}) {
            column->resize(n);
        }
        sprite.resize(n);
    }

    void Pass()
    {
        const size_t n = x.size();
        const float lift = static_cast<float>(std::sqrt(3.0));
        for (size_t i = 0; i < n; ++i) {
            const float cx = x[i] * 0.03125f, cy = y[i] * 0.03125f;
            screenX[i] = cx * 64.0f - cy * 64.0f;
            // Shots are lifted by about 0.866 of h, like a unit's look and unlike the unit itself.
            screenY[i] = cx * 32.0f + cy * 32.0f - lift * (h[i] * 0.5f);
            if (sprite[i] != 0) {
                // The row count is fixed at 8 here, not derived from the texture as it is for
                // units. sourceY stays 0 for effect shots.
                sourceY[i] = static_cast<float>(FlatRow(FlatAngle(directionX[i], directionY[i]), 8)) * kCell;
            }
        }
    }
};

// A client world with N mixed models and their views in the field layer of the headless engine,
// and the flat arrays of the same objects.
class FieldOfViews {
public:
    // Any early return leaves ok_ false, which the benchmark checks before using the object. The
    // layer and the world must both be ready before Populate, which adds views to the one and
    // models to the other.
    explicit FieldOfViews(int32_t count)
    {
        eng::Engine::SetCoreLibraryPath((bench::GameFolder() / "libEngine_core.so").string());
        eng::InitOptions options;
        options.deviceKind = static_cast<int32_t>(eng::core::DeviceKind::Headless);
        options.waitVSync = 0;
        if (!eng::Engine::Initialize(u"bench", 960, 540, options) ||
            !eng::Engine::GetFile()->AddPackage((bench::GameFolder() / "Data01.pack").u16string())) {
            return;
        }
        Frame();
        field_ = std::static_pointer_cast<eng::Layer2D>(eng::Engine::GetCurrentScene()->GetLayers().front());
        stage_->gridWidth = stage_->gridHeight = 64;
        stage_->cells.assign(64 * 64, Common::StageCell{});
        parameter_->setups.resize(1);
        world_->Initialize(stage_.get(), parameter_.get(), 128, 128, 0);
        Populate(count);
        Frame(3);  // added, then every effect started
        ok_ = field_->GetObjectCount() > 0;
    }
    // The order matters: the views were built on references to the world's models, so this
    // object's views and layer go first, then the engine, and the world last.
    ~FieldOfViews()
    {
        units_.clear();
        shots_.clear();
        field_.reset();
        eng::Engine::Terminate();
        world_->Shutdown();
    }
    bool Ok() const { return ok_; }

    // The views' sync: the field layer's update pass, as the engine runs it every frame.
    void SyncViews() { field_->GetObjectManager()->UpdateObjects(); }
    void FlatPass()
    {
        flatUnits_.Pass();
        flatShots_.Pass();
        // Without these the compiler could see that nobody reads the results and drop part of the
        // timed work.
        benchmark::DoNotOptimize(flatUnits_.priority.data());
        benchmark::DoNotOptimize(flatShots_.sourceY.data());
        benchmark::ClobberMemory();
    }

    // One pass of each from the same frame counts; whether both placed everything alike.
    bool SameResults()
    {
        for (size_t i = 0; i < units_.size(); ++i) {
            // Copied before SyncViews, so that both sides pick the animation column from the same
            // starting count.
            flatUnits_.frames[i] = units_[i]->GetFramesSinceAdded();
        }
        SyncViews();
        FlatPass();
        for (size_t i = 0; i < units_.size(); ++i) {
            const auto& view = *units_[i];
            const auto source = view.GetCoreTextureObject()->GetSrc();
            if (view.GetPosition().X != flatUnits_.screenX[i] || view.GetPosition().Y != flatUnits_.screenY[i] ||
                source.X != flatUnits_.sourceX[i] || source.Y != flatUnits_.sourceY[i] ||
                view.GetDrawingPriority() != flatUnits_.priority[i]) {
                return false;
            }
            if (flatUnits_.hasLook[i] != 0) {
                // at() throws if the look is absent, so this relies on Populate having raised the
                // code and on the frames run after it.
                const auto& look = *view.GetAffecterViews().at(kLookCode);
                if (look.GetPosition().X != flatUnits_.lookX[i] || look.GetPosition().Y != flatUnits_.lookY[i] || look.GetDrawingPriority() != flatUnits_.lookPriority[i] ||
                    look.facingAngle != flatUnits_.lookFacing[i]) {
                    return false;
                }
            }
        }
        for (size_t i = 0; i < shots_.size(); ++i) {
            const auto& view = *shots_[i];
            // A shot with a flight effect is judged by where the effect stands, any other by its
            // own view.
            const auto& moved = view.GetFlightEffect() ? static_cast<const eng::Object2D&>(*view.GetFlightEffect()) : view;
            if (moved.GetPosition().X != flatShots_.screenX[i] || moved.GetPosition().Y != flatShots_.screenY[i] ||
                (flatShots_.sprite[i] != 0 && view.GetCoreTextureObject()->GetSrc().Y != flatShots_.sourceY[i])) {
                return false;
            }
        }
        return true;
    }

private:
    static void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            eng::Engine::ProcessEvents();
            eng::Engine::UpdateFrame();
        }
    }

    void Populate(int32_t count)
    {
        // The fixed seed gives the same field on every run for a given count.
        std::mt19937 random(1);
        std::uniform_real_distribution<float> where(48.0f, kSide - 48.0f);
        std::uniform_real_distribution<float> turn(-3.14159265f, 3.14159265f);
        std::uniform_real_distribution<float> height(0.0f, 40.0f);
        for (int32_t i = 0; i < count; ++i) {
            // The four draws come from one generator in this order, so reordering them or adding
            // another changes the whole layout.
            const float x = where(random), h = height(random), y = where(random), angle = turn(random);
            // Of every ten objects six are units, two are sprite shots and two are effect shots.
            // Looks fall on i = 0, 20, 40 and so on, which are always units: 100 objects make 60
            // units, 5 of them with a look.
            if (i % 10 < 6) {
                AddUnit(x, h, y, std::cos(angle), std::sin(angle), i % 3 == 0, i % 20 == 0);
            } else {
                AddShot(x, h, y, std::cos(angle), std::sin(angle), i % 10 < 8);
            }
        }
        Frame();  // the views are added and listen to their models
        for (BenchEnemy* model : looking_) {
            model->IncVisualAffecter(kLookCode);
        }
        // Every unit is built from kUnit, so the first one's sheet stands for all. With no units
        // the size is never used, since the flat loop has nothing to visit.
        const auto size = units_.empty() ? eng::core::Vector2DI{} : units_.front()->GetTexture()->GetSize();
        flatUnits_.textureWidth = size.X;
        flatUnits_.textureHeight = size.Y;
    }

    void AddUnit(float x, float h, float y, float facingX, float facingY, bool walking, bool look)
    {
        auto model = MakeReference<BenchEnemy>();
        model->objectId = static_cast<int32_t>(units_.size());
        Testing::Placing::At(*model, x, h, y);
        world_->AddObject(model.get(), 0);
        model->facingX = facingX;
        // The model calls its second ground axis Z where the flat arrays call it Y; the height is
        // h in both calls to Placing.
        model->facingZ = facingY;
        model->SetStateCode(walking ? 1 : 0);
        auto view = std::make_shared<Kw::Game::Charactor>(*model, kUnit);
        field_->AddObject(view);
        if (look) {
            looking_.push_back(model.get());
        }
        units_.push_back(std::move(view));
        auto& flat = flatUnits_;
        // Resized after the view is pushed, so the new last slot has the same index as the view in
        // units_.
        flat.Resize(units_.size());
        const size_t i = units_.size() - 1;
        flat.x[i] = x, flat.h[i] = h, flat.y[i] = y, flat.facingX[i] = facingX, flat.facingY[i] = facingY;
        flat.walking[i] = walking ? 1 : 0;
        flat.hasLook[i] = look ? 1 : 0;
    }

    void AddShot(float x, float h, float y, float directionX, float directionY, bool sprite)
    {
        auto model = MakeReference<ClientRenderedBullet>(uint8_t{1});
        Testing::Placing::At(*model, x, h, y);
        model->directionX = directionX;
        model->directionZ = directionY;
        world_->AddObject(model.get(), 0);
        auto view = std::make_shared<Kw::Game::Bullet>(*model, sprite ? kSpriteShot : kEffectShot);
        field_->AddObject(view);
        shots_.push_back(std::move(view));
        auto& flat = flatShots_;
        // As with units, the last slot of the flat arrays matches the shot just pushed to shots_.
        flat.Resize(shots_.size());
        const size_t i = shots_.size() - 1;
        flat.x[i] = x, flat.h[i] = h, flat.y[i] = y, flat.directionX[i] = directionX, flat.directionY[i] = directionY;
        flat.sprite[i] = sprite ? 1 : 0;
    }

    bool ok_ = false;
    std::shared_ptr<eng::Layer2D> field_;
    ReferencePtr<Common::Stage> stage_ = MakeReference<Common::Stage>();
    ReferencePtr<Common::StageUserParameter> parameter_ = MakeReference<Common::StageUserParameter>();
    ReferencePtr<World> world_ = MakeReference<World>();
    std::vector<std::shared_ptr<Kw::Game::Charactor>> units_;
    std::vector<std::shared_ptr<Kw::Game::Bullet>> shots_;
    std::vector<BenchEnemy*> looking_;  // held by the world
    FlatUnits flatUnits_;
    FlatShots flatShots_;
};

// Taken by value because nth_element reorders its input. It needs at least one sample; for an even
// count it gives the upper of the two middle values, so {1, 2, 3, 4} yields 3.
double Median(std::vector<double> values)
{
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

// Builds the field once per run, refuses to time it unless both sides agree, then times the two
// passes back to back in each iteration, so that slow drift in the machine's speed affects both
// medians alike.
void BM_FieldViewSync(benchmark::State& state)
{
    if (!bench::HaveDemoData(state)) {
        return;
    }
    const auto count = static_cast<int32_t>(state.range(0));
    FieldOfViews views(count);
    if (!views.Ok()) {
        state.SkipWithError("the engine core or the asset package could not be loaded");
        return;
    }
    if (!views.SameResults()) {
        state.SkipWithError("the views and the flat loop placed the objects differently");
        return;
    }
    std::vector<double> viewSeconds, flatSeconds;
    for (auto _ : state) {
        const auto start = Clock::now();
        views.SyncViews();
        // One reading ends the views' interval and starts the flat loop's, so nothing between them
        // goes uncounted.
        const auto synced = Clock::now();
        views.FlatPass();
        const auto flat = Clock::now();
        const double seconds = std::chrono::duration<double>(synced - start).count();
        viewSeconds.push_back(seconds);
        flatSeconds.push_back(std::chrono::duration<double>(flat - synced).count());
        // Only the views' time is reported as the iteration's time; the flat loop shows up in the
        // counters alone.
        state.SetIterationTime(seconds);
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The samples are in seconds, hence the factor to microseconds; the ratio below needs none.
    state.counters["flat_us"] = Median(flatSeconds) * 1e6;
    state.counters["x_flat"] = Median(viewSeconds) / Median(flatSeconds);
}
// Manual time is required here, as the wall time of an iteration would also include the flat pass
// and the bookkeeping.
BENCHMARK(BM_FieldViewSync)->Arg(100)->Arg(1000)->Arg(5000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
