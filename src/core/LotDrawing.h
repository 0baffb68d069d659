#pragma once

#include <QtGlobal>
#include <array>
#include <functional>
#include <random>

// The pseudo-random generator behind every drawing of lots. It is seeded anew at each drawing,
// from the time of day in milliseconds unless a test gives it another seed source.
class LotGenerator
{
public:
    using SeedSource = std::function<quint32()>;

    LotGenerator();
    explicit LotGenerator(SeedSource seedSource);

    void reseed();
    // A uniformly distributed integer in 0..upper.
    int pick(int upper);

    static quint32 timeOfDayMilliseconds();

private:
    SeedSource seedSource_;
    std::mt19937 engine_;
};

// One drawing among the positions 0..tieCount of a tie list: each draw picks uniformly until it
// hits a position not yet drawn. Callers draw fewer times than there are positions, so every
// draw ends.
class LotDrawing
{
public:
    LotDrawing(LotGenerator& generator, int tieCount);
    int drawPosition();

private:
    LotGenerator& generator_;
    int tieCount_;
    std::array<bool, 64> drawn_{};
};
