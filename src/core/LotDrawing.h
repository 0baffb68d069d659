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
    using SeedSource = std::function<quint64()>;

    LotGenerator();
    explicit LotGenerator(SeedSource seedSource);

    void reseed();
    // The seed of the last reseed: the same seed draws the same again.
    quint64 seed() const { return seed_; }
    // A uniformly distributed integer in 0..upper.
    int pick(int upper);

    static quint32 timeOfDayMilliseconds();
    // The seed of a drawing: the time of day in milliseconds, with the number of drawings this
    // run has seeded so far above it, so that no two drawings of a run share a seed even within
    // one millisecond (the overview draws for many committee sizes at once).
    static quint64 drawingSeed();
    // The seeds of a repeatable run: `seed` for its first drawing, then, as drawingSeed mixes
    // the time of day, `seed` with the number of drawings before it above it.
    static SeedSource repeatableSeeds(quint32 seed);

private:
    // SplitMix64: seeding is a single assignment, which matters as every drawing (every
    // committee size of the overview) seeds anew.
    struct SplitMix64
    {
        using result_type = quint64;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return ~result_type(0); }
        result_type operator()()
        {
            quint64 z = (state += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            return z ^ (z >> 31);
        }
        quint64 state = 0;
    };

    SeedSource seedSource_;
    SplitMix64 engine_;
    quint64 seed_ = 0;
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
