// deps: model
// expect: cannot convert .*lambda.* to .*type_identity_t<void .*RTS::Vector2
// A screen that keeps its function in the world's alert for good, though the function uses the
// screen: a world that outlives the screen would call into it.
#include <cstdint>

#include "model/client/World.h"
#include "model/common/Listening.h"

namespace KwM::Game {

class AlertScreen {
public:
    explicit AlertScreen(World& world)
        : listening_([this, &world](Listening::Ears& ears) {
              ears.Listen(world.callbacks.alert, [this](RTS::Vector2) { ++alerts_; });
#ifdef KW_PLANT
              ears.Keep(world.callbacks.alert, [this](RTS::Vector2) { ++alerts_; });
#endif
          })
    {}

    int32_t Alerts() const
    {
        return alerts_;
    }

private:
    int32_t alerts_ = 0;
    Listening listening_;
};

}  // namespace KwM::Game
