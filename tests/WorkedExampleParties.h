#pragma once

#include <QByteArray>
#include <array>

// The parties of the Swedish municipalities' association's worked example: a council of 31 in
// Exempelby, where D, E and F cooperate as G. The plan of the engine's tests
// (PlanningFixtures.h) and the plan files of the file's and the tool's tests are made from this
// one list.
struct WorkedExampleParty
{
    const char* abbreviation;
    const char* fullName;
    int mandates;
};

inline constexpr std::array<WorkedExampleParty, 6> WorkedExampleParties{{
    {"A", "Arbetarpartiet", 17},
    {"B", "Bondepartiet", 5},
    {"C", "Centrumpartiet", 5},
    {"D", "Demokraterna", 2},
    {"E", "Enhetslistan", 1},
    {"F", "Framtidspartiet", 1},
}};

// The parties as the plan file writer lists them under "partier": one line each, indented by
// four blanks, a comma after all but the last.
inline QByteArray workedExamplePartyLines()
{
    QByteArray lines;
    for (const WorkedExampleParty& party : WorkedExampleParties) {
        if (!lines.isEmpty())
            lines += ",\n";
        lines += QByteArray("    {\"forkortning\": \"") + party.abbreviation +
                 "\", \"beteckning\": \"" + party.fullName +
                 "\", \"mandat\": " + QByteArray::number(party.mandates) + '}';
    }
    return lines + '\n';
}
