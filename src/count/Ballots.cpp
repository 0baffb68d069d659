#include "Ballots.h"

namespace Count {

namespace {

template <typename Value>
std::optional<Value> fromKey(const QString& key, const QList<Value>& values,
                             QString (*keyOf)(Value))
{
    for (const Value value : values) {
        if (keyOf(value) == key)
            return value;
    }
    return std::nullopt;
}

} // namespace

QString nameReasonKey(NameReason reason)
{
    switch (reason) {
    case NameReason::Struck:
        return QStringLiteral("struket");
    case NameReason::NotEligible:
        return QStringLiteral("ej valbar");
    case NameReason::UnclearWho:
        return QStringLiteral("oklart vem");
    case NameReason::UnclearOrder:
        return QStringLiteral("oklar ordning");
    }
    return {};
}

QString invalidReasonKey(InvalidReason reason)
{
    switch (reason) {
    case InvalidReason::NotClosed:
        return QStringLiteral("ej sluten");
    case InvalidReason::NotAsRequired:
        return QStringLiteral("ej enkelsidig, omärkt och lik de andra");
    case InvalidReason::NoLabel:
        return QStringLiteral("saknar gruppbeteckning");
    }
    return {};
}

QString surplusReadingKey(SurplusReading reading)
{
    return reading == SurplusReading::Written ? QStringLiteral("skrivna")
                                              : QStringLiteral("beaktade");
}

QString electionKindKey(ElectionKind kind)
{
    return kind == ElectionKind::Members ? QStringLiteral("ledamoter")
                                         : QStringLiteral("ersattare");
}

QString drawOriginKey(DrawOrigin origin)
{
    return origin == DrawOrigin::Meeting ? QStringLiteral("sammantradet")
                                         : QStringLiteral("programmet");
}

const QList<NameReason>& allNameReasons()
{
    static const QList<NameReason> reasons{NameReason::Struck, NameReason::NotEligible,
                                           NameReason::UnclearWho, NameReason::UnclearOrder};
    return reasons;
}

const QList<InvalidReason>& allInvalidReasons()
{
    static const QList<InvalidReason> reasons{InvalidReason::NotClosed,
                                              InvalidReason::NotAsRequired, InvalidReason::NoLabel};
    return reasons;
}

std::optional<NameReason> nameReasonFromKey(const QString& key)
{
    return fromKey(key, allNameReasons(), &nameReasonKey);
}

std::optional<InvalidReason> invalidReasonFromKey(const QString& key)
{
    return fromKey(key, allInvalidReasons(), &invalidReasonKey);
}

std::optional<SurplusReading> surplusReadingFromKey(const QString& key)
{
    return fromKey(key, {SurplusReading::Written, SurplusReading::Counted}, &surplusReadingKey);
}

std::optional<ElectionKind> electionKindFromKey(const QString& key)
{
    return fromKey(key, {ElectionKind::Members, ElectionKind::Substitutes}, &electionKindKey);
}

std::optional<DrawOrigin> drawOriginFromKey(const QString& key)
{
    return fromKey(key, {DrawOrigin::Meeting, DrawOrigin::Program}, &drawOriginKey);
}

} // namespace Count
