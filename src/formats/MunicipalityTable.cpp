#include "MunicipalityTable.h"

#include "IntegerText.h"
#include "MunicipalityData.h"
#include "ProblemList.h"
#include "Utf8Lines.h"
#include "Windows1252.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString yearKey = QStringLiteral("valår");

struct Party
{
    QString name;
    int mandates = 0;
    int line = 0;
};

struct Municipality
{
    QString name;
    int firstLine = 0;
    QList<Party> parties;
};

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.begin(), text.end(),
                       [](QChar c) { return c.category() == QChar::Other_Control; });
}

} // namespace

// Every character that fits is one byte in Windows-1252, so the bound in bytes is one in
// characters too, which is what the user counts.
std::optional<QString> textFault(const QString& text, const QString& what, int maxBytes)
{
    if (hasControlCharacter(text))
        return QStringLiteral("%1 %2 innehåller ett styrtecken").arg(what, quoted(text));
    if (!Windows1252::fits(text))
        return QStringLiteral("%1 %2 har tecken som inte finns i Windows-1252")
            .arg(what, quoted(text));
    if (maxBytes > 0 && Windows1252::encode(text).size() > maxBytes)
        return QStringLiteral("%1 %2 är längre än %3 tecken")
            .arg(what, quoted(text), decimalText(maxBytes));
    return std::nullopt;
}

namespace {

MunicipalityRecord recordOf(const QList<Party>& parties)
{
    MunicipalityRecord record;
    record.partyCount = static_cast<int>(parties.size());
    for (int k = 1; k <= record.partyCount; ++k) {
        record.names[k] = parties[k - 1].name;
        record.mandates[k] = parties[k - 1].mandates;
    }
    return record;
}

// What typed text reads when the table gives no lines for record 0, as in the bundled data:
// ten parties without names or mandates, so the box shows ten empty rows and no message.
constexpr int defaultRecordZeroParties = 10;

MunicipalityRecord defaultRecordZero()
{
    MunicipalityRecord record;
    record.partyCount = defaultRecordZeroParties;
    return record;
}

bool isDefaultRecordZero(const MunicipalityRecord& record)
{
    if (record.partyCount != defaultRecordZeroParties)
        return false;
    for (int k = 1; k <= defaultRecordZeroParties; ++k)
        if (!record.names[k].isEmpty() || record.mandates[k] != 0)
            return false;
    return true;
}

// Sorts the problems by line and keeps a problem that many lines share once, at its first line,
// with the count of the others: a table saved the wrong way fails the same way on every line.
void sortByLine(QList<TableProblem>& problems)
{
    std::stable_sort(problems.begin(), problems.end(),
                     [](const TableProblem& a, const TableProblem& b) { return a.line < b.line; });
    QList<TableProblem> merged;
    QHash<QString, qsizetype> firstOf;
    for (const TableProblem& problem : std::as_const(problems)) {
        if (problem.line > 0) {
            if (const auto first = firstOf.constFind(problem.text); first != firstOf.constEnd()) {
                ++merged[*first].repeats;
                continue;
            }
            firstOf.insert(problem.text, merged.size());
        }
        merged.append(problem);
    }
    problems = merged;
}

} // namespace

BuildResult buildMunicipalityFiles(const QByteArray& table)
{
    BuildResult result;
    QList<TableProblem>& problems = result.problems;
    if (table.isEmpty()) {
        problems.append({0, QStringLiteral("tabellen är tom; första raden ska vara \"valår;\" "
                                           "och valåret")});
        return result;
    }

    // Windows tools begin UTF-8 text with a byte-order mark, end lines with CR LF and often
    // leave the last line without an end (Notepad does). Text in another encoding is wrong on
    // every line with a letter beyond ASCII: say once how to save it.
    const Utf8Lines text = readUtf8Lines(table);
    const QStringList& lines = text.lines;
    if (text.firstLineNotUtf8 > 0) {
        problems = {{text.firstLineNotUtf8, notUtf8Text(QStringLiteral("tabellen"))}};
        return result;
    }

    static const QRegularExpression plainNumber(QStringLiteral("^(0|[1-9][0-9]{0,8})$"));

    QString year;
    QList<Party> recordZero;
    QList<Municipality> municipalities;
    QHash<QString, int> firstLineOf;

    for (int index = 0; index < lines.size(); ++index) {
        const int lineNumber = index + 1;
        auto refuse = [&problems, lineNumber](const QString& text) {
            problems.append({lineNumber, text});
        };
        const QString& line = lines[index];
        if (line.endsWith(QLatin1Char('\r'))) {
            // Only the last line can: a CR before LF is the line's end. A CR alone ends no
            // line, and dump could not give it back.
            refuse(QStringLiteral("raden slutar med CR utan LF; raderna ska sluta med LF eller "
                                  "CR LF"));
            continue;
        }
        if (line.contains(QLatin1Char('\r'))) {
            refuse(QStringLiteral("raden har tecknet CR inne i raden; raderna ska sluta med LF "
                                  "eller CR LF"));
            continue;
        }
        const QStringList fields = line.split(QLatin1Char(';'));

        if (lineNumber == 1) {
            if (fields.size() != 2 || fields[0] != yearKey) {
                refuse(QStringLiteral("första raden ska vara \"valår;\" och valåret, "
                                      "till exempel \"valår;2022\""));
                continue;
            }
            if (const auto fault =
                    textFault(fields[1], QStringLiteral("valåret"), MunicipalityNameMaxBytes))
                refuse(*fault);
            else
                year = fields[1];
            continue;
        }

        if (line.isEmpty()) {
            refuse(QStringLiteral("tom rad"));
            continue;
        }
        if (fields.size() != 3) {
            refuse(QStringLiteral("raden ska ha tre fält åtskilda av semikolon: "
                                  "kommun;parti;mandat"));
            continue;
        }
        const QString& municipalityName = fields[0];
        Party party{fields[1], 0, lineNumber};
        if (const auto fault = textFault(municipalityName, QStringLiteral("kommunnamnet"), 0)) {
            refuse(*fault);
        }
        if (const auto fault =
                textFault(party.name, QStringLiteral("partinamnet"), MunicipalityNameMaxBytes)) {
            refuse(*fault);
        }
        if (!plainNumber.match(fields[2]).hasMatch()) {
            refuse(QStringLiteral("mandatantalet %1 ska skrivas som ett heltal från 0 till 255, "
                                  "utan tecken, blanksteg eller inledande nollor")
                       .arg(quoted(fields[2])));
        } else if (fields[2].toInt() > MunicipalityMaxMandates) {
            refuse(QStringLiteral("mandatantalet %1 är större än 255").arg(fields[2]));
        } else {
            party.mandates = fields[2].toInt();
        }

        if (municipalityName.isEmpty()) {
            if (!municipalities.isEmpty()) {
                refuse(QStringLiteral("rader utan kommunnamn hör till post 0 och ska stå "
                                      "direkt efter valårsraden"));
                continue;
            }
            if (recordZero.size() == MunicipalityNameSlots)
                refuse(QStringLiteral("post 0 (rader utan kommunnamn) har fler än 30 partier"));
            recordZero.append(party);
            continue;
        }

        if (municipalities.isEmpty() || municipalities.last().name != municipalityName) {
            if (const auto seen = firstLineOf.constFind(municipalityName);
                seen != firstLineOf.constEnd()) {
                refuse(QStringLiteral("kommunen %1 står redan på rad %2; en kommuns rader ska "
                                      "stå i följd")
                           .arg(quoted(municipalityName), decimalText(*seen)));
                continue;
            }
            firstLineOf.insert(municipalityName, lineNumber);
            municipalities.append({municipalityName, lineNumber, {}});
        }
        Municipality& municipality = municipalities.last();
        if (municipality.parties.size() == MunicipalityNameSlots)
            refuse(
                QStringLiteral("kommunen %1 har fler än 30 partier").arg(quoted(municipalityName)));
        // A refused line still counts as a party, so that the counts name the right line.
        municipality.parties.append(party);
    }

    if (recordZero.size() == defaultRecordZeroParties && isDefaultRecordZero(recordOf(recordZero)))
        problems.append({recordZero.first().line,
                         QStringLiteral("post 0 med tio tomma partier är vad en tabell utan "
                                        "rader för post 0 ger; ta bort raderna \";;0\"")});

    if (municipalities.isEmpty() && problems.isEmpty())
        problems.append({0, QStringLiteral("tabellen har ingen kommun")});

    QStringList names;
    for (const Municipality& municipality : municipalities)
        names << municipality.name;

    // What the program reads of the two files: no more municipalities, no longer name list.
    if (municipalities.size() > MaxMunicipalities)
        problems.append(
            {municipalities[MaxMunicipalities].firstLine,
             QStringLiteral("tabellen har %1 kommuner; Kommundta.sav rymmer högst %2 "
                            "(%3 poster med post 0), och fler läser programmet inte")
                 .arg(decimalText(municipalities.size()), decimalText(MaxMunicipalities),
                      decimalText(MaxMunicipalityRecords))});
    qint64 nameListBytes = 0;
    for (const QString& name : std::as_const(names))
        nameListBytes += Windows1252::encode(name).size() + 2; // and CR LF
    if (nameListBytes > MaxNameListBytes)
        problems.append({0, QStringLiteral("kommunernas namn blir %1 byte i KommunNamn.txt, mer "
                                           "än de %2 byte programmet läser; korta namnen eller "
                                           "ta med färre kommuner")
                                .arg(decimalText(nameListBytes), decimalText(MaxNameListBytes))});

    const std::vector<int> positions = sortedPositions(names);

    for (size_t index = 0; index < positions.size(); ++index) {
        const Municipality& first = municipalities[static_cast<qsizetype>(index)];
        if (positions[index] == 0 && first.parties.size() >= ElectionYearSlot)
            problems.append({first.parties[ElectionYearSlot - 1].line,
                             QStringLiteral("kommunen %1 sorteras först och blir post 1, vars "
                                            "namnfält 30 håller valåret; den får ha högst 29 "
                                            "partier")
                                 .arg(quoted(first.name))});
    }

    if (!problems.isEmpty()) {
        sortByLine(problems);
        return result;
    }

    std::vector<MunicipalityRecord> records(municipalities.size() + 1);
    records[0] = recordZero.isEmpty() ? defaultRecordZero() : recordOf(recordZero);
    for (size_t index = 0; index < positions.size(); ++index)
        records[static_cast<size_t>(positions[index]) + 1] =
            recordOf(municipalities[static_cast<qsizetype>(index)].parties);
    records[1].names[ElectionYearSlot] = year;

    MunicipalityFilesContent files;
    for (const MunicipalityRecord& record : records)
        files.data += encodeMunicipalityRecord(record);
    files.nameList = crlfLines(names);
    files.municipalities = static_cast<int>(municipalities.size());
    result.files = files;
    return result;
}

DumpResult dumpMunicipalityFiles(const QByteArray& nameList, const QByteArray& data)
{
    DumpResult result;
    QList<TableProblem>& problems = result.problems;
    const QStringList names = splitNameList(nameList);

    if (names.isEmpty())
        problems.append({0, QStringLiteral("KommunNamn.txt har inga namn")});
    QHash<QString, int> lineOf;
    for (int index = 0; index < names.size(); ++index) {
        const QString& name = names[index];
        const QString where = QStringLiteral("KommunNamn.txt, rad %1: ").arg(index + 1);
        if (name.isEmpty())
            problems.append({0, where + QStringLiteral("tomt namn")});
        else if (name.contains(QLatin1Char(';')) || hasControlCharacter(name))
            problems.append({0, where + QStringLiteral("namnet %1 har semikolon eller styrtecken")
                                            .arg(quoted(name))});
        else if (lineOf.contains(name))
            problems.append({0, where + QStringLiteral("namnet %1 står redan på rad %2")
                                            .arg(quoted(name), decimalText(lineOf[name]))});
        else
            lineOf.insert(name, index + 1);
    }

    const qsizetype needed = qsizetype{MunicipalityRecordSize} * (names.size() + 1);
    if (data.size() < needed) {
        const qsizetype whole = data.size() / MunicipalityRecordSize;
        problems.append(
            {0, QStringLiteral("Kommundta.sav har %1 %2, men %3 namn i "
                               "KommunNamn.txt behöver %4 (post 0 och en per "
                               "kommun)")
                    .arg(decimalText(whole),
                         whole == 1 ? QStringLiteral("hel post") : QStringLiteral("hela poster"),
                         decimalText(names.size()), decimalText(names.size() + 1))});
        return result;
    }
    if (data.size() > needed)
        result.warnings << QStringLiteral("Kommundta.sav har %1 byte efter post %2; programmet "
                                          "läser dem aldrig och tabellen tar inte med dem")
                               .arg(decimalText(data.size() - needed), decimalText(names.size()));

    auto recordBytes = [&data](int index) {
        return QByteArrayView(data).sliced(qsizetype{MunicipalityRecordSize} * index,
                                           MunicipalityRecordSize);
    };
    auto checkRecord = [&](int index, const QString& label) -> std::optional<MunicipalityRecord> {
        const QString where = QStringLiteral("post %1%2: ").arg(decimalText(index), label);
        if (const QString fault = municipalityRecordFault(recordBytes(index), index == 1);
            !fault.isEmpty()) {
            problems.append({0, where + fault});
            return std::nullopt;
        }
        const MunicipalityRecord record = decodeMunicipalityRecord(recordBytes(index));
        if (index == 1 && record.partyCount == MunicipalityNameSlots) {
            problems.append({0, where + QStringLiteral("30 partier, men namnfält 30 håller "
                                                       "valåret")});
            return std::nullopt;
        }
        if (index > 0 && record.partyCount == 0) {
            problems.append({0, where + QStringLiteral("inga partier")});
            return std::nullopt;
        }
        bool fine = true;
        for (int k = 1; k <= record.partyCount; ++k) {
            if (record.names[k].contains(QLatin1Char(';')) ||
                hasControlCharacter(record.names[k])) {
                problems.append({0, where + QStringLiteral("partinamnet %1 har semikolon eller "
                                                           "styrtecken")
                                                .arg(quoted(record.names[k]))});
                fine = false;
            }
        }
        if (!fine)
            return std::nullopt;
        return record;
    };

    const std::optional<MunicipalityRecord> recordZero = checkRecord(0, QString());
    QString year;
    if (!names.isEmpty()) {
        year = decodeMunicipalityRecord(recordBytes(1)).names[ElectionYearSlot];
        if (year.contains(QLatin1Char(';')) || hasControlCharacter(year))
            problems.append({0, QStringLiteral("post 1: valåret %1 har semikolon eller "
                                               "styrtecken")
                                    .arg(quoted(year))});
    }

    const std::vector<int> positions = sortedPositions(names);
    QByteArray table = (yearKey + QLatin1Char(';') + year + QLatin1Char('\n')).toUtf8();
    if (recordZero && recordZero->partyCount == 0)
        result.warnings << QStringLiteral("post 0 har inga partier, så text som skrivs i "
                                          "kommunrutan ger ett felmeddelande; tabellen har inga "
                                          "rader för post 0, och build ger den tio tomma partier");
    if (recordZero && !isDefaultRecordZero(*recordZero))
        for (int k = 1; k <= recordZero->partyCount; ++k)
            table += (QLatin1Char(';') + recordZero->names[k] + QLatin1Char(';') +
                      decimalText(recordZero->mandates[k]) + QLatin1Char('\n'))
                         .toUtf8();
    for (int index = 0; index < names.size(); ++index) {
        const int recordIndex = positions[static_cast<size_t>(index)] + 1;
        const auto record = checkRecord(recordIndex, QStringLiteral(" (%1)").arg(names[index]));
        if (!record)
            continue;
        for (int k = 1; k <= record->partyCount; ++k)
            table += (names[index] + QLatin1Char(';') + record->names[k] + QLatin1Char(';') +
                      decimalText(record->mandates[k]) + QLatin1Char('\n'))
                         .toUtf8();
    }

    if (problems.isEmpty())
        result.table = table;
    return result;
}
