#pragma once
// An angle in degrees as a type of its own, so that a call cannot take an index or a count
// for the angle, or the angle for an index: Degrees{30}.

namespace core {

struct Degrees {
    constexpr explicit Degrees(double degrees) : value(degrees) {}
    double value;
};

}  // namespace core
