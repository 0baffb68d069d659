#pragma once

#include <QString>

// The texts of the expected user errors that more than one handler shows.
namespace Message {
inline const QString PartyCount =
    QStringLiteral("Antal Partier måste vara ett tal mellan 1 och 30");
inline const QString SeatCount = QStringLiteral("Antal Platser måste vara ett tal mellan 1 och 30");
inline const QString NoMandates = QStringLiteral("Beräkning kan ej utföras om alla mandat är = 0");
} // namespace Message
