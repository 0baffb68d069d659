#include "LotDrawing.h"

#include <QTime>

LotGenerator::LotGenerator() : LotGenerator(&LotGenerator::timeOfDayMilliseconds) {}

LotGenerator::LotGenerator(SeedSource seedSource) : seedSource_(std::move(seedSource)) {}

quint32 LotGenerator::timeOfDayMilliseconds()
{
    return static_cast<quint32>(QTime::currentTime().msecsSinceStartOfDay());
}

void LotGenerator::reseed()
{
    engine_.state = seedSource_();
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
