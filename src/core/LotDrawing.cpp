#include "LotDrawing.h"

#include <QTime>

#include <atomic>

LotGenerator::LotGenerator() : LotGenerator(&LotGenerator::drawingSeed) {}

LotGenerator::LotGenerator(SeedSource seedSource) : seedSource_(std::move(seedSource)) {}

quint32 LotGenerator::timeOfDayMilliseconds()
{
    return static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay());
}

quint64 LotGenerator::drawingSeed()
{
    // Only the user-interface thread draws; the count is atomic all the same.
    static std::atomic<quint64> drawings{0};
    return (drawings.fetch_add(1) << 32) | timeOfDayMilliseconds();
}

LotGenerator::SeedSource LotGenerator::repeatableSeeds(quint32 seed)
{
    return [seed, drawings = quint64{0}]() mutable { return (drawings++ << 32) | seed; };
}

void LotGenerator::reseed()
{
    seed_ = seedSource_();
    engine_.state = seed_;
}

int LotGenerator::pick(int upper)
{
    return std::uniform_int_distribution<int>(0, upper)(engine_);
}

LotDrawing::LotDrawing(LotGenerator& generator, int tieCount)
    : generator_(generator), tieCount_(tieCount)
{
    generator_.reseed();
}

int LotDrawing::drawPosition()
{
    int position = generator_.pick(tieCount_);
    while (drawn_[static_cast<size_t>(position)])
        position = generator_.pick(tieCount_);
    drawn_[static_cast<size_t>(position)] = true;
    return position;
}
