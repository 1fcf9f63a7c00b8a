#pragma once

namespace KwM::Game {

// A ground coordinate of a world's object, read as a float by everyone. It changes only where the
// world puts the object down (its doors, through the object's StorePosition) or by the object's own
// step: a unit following its body's walk, a shot flying on. Each world names its object, unit and
// shot classes, the only ones that may write it.
template <class TObject, class TUnit, class TShot>
class GroundCoordinate {
public:
    operator float() const { return value_; }

private:
    friend TObject;
    friend TUnit;
    friend TShot;

    GroundCoordinate& operator=(float value)
    {
        value_ = value;
        return *this;
    }
    // Nor one copied from another object's.
    GroundCoordinate& operator=(const GroundCoordinate&) = default;

    float value_ = 0.0f;
};

}  // namespace KwM::Game
