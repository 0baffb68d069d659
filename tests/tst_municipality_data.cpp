// The municipality data files without any window: the 211-byte records, the name list's line
// rules and the order of the choice box.

#include "Errors.h"
#include "MunicipalityData.h"
#include "TestFiles.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include <random>

namespace {

// A record's bytes, written by hand so that the reader is checked against the layout itself.
QByteArray rawRecord(int partyCount, const QList<QByteArray>& names, const QList<int>& mandates)
{
    QByteArray bytes(MunicipalityRecordSize, '\0');
    bytes[0] = static_cast<char>(partyCount);
    for (int k = 0; k < names.size(); ++k) {
        bytes[1 + 6 * k] = static_cast<char>(names[k].size());
        bytes.replace(2 + 6 * k, names[k].size(), names[k]);
    }
    for (int k = 0; k < mandates.size(); ++k)
        bytes[181 + k] = static_cast<char>(mandates[k]);
    return bytes;
}

} // namespace

class MunicipalityDataTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void decodesTheLayout();
    void nameIsExactlyItsLengthOfBytes();
    void outOfFormatBytesStayInsideTheRecord();
    void encodeThenDecodeKeepsEveryField();
    void faultsNameWhatLiesOutsideTheFormat();

    void readsTheRecordAtItsPlace();
    void readErrors_data();
    void readErrors();
    void yearIsSlot30OfRecord1WhateverThePartyCount();

    void nameListLineRules_data();
    void nameListLineRules();
    void missingNameListIsNoError();

    void boxOrderIsSwedishWhateverTheLocale();
    void equalNamesKeepTheirOrder();
    void commonNamesCompareAsTheFullCollation();
    void hyphenedNamesSortAsTheCollationDoes_data();
    void hyphenedNamesSortAsTheCollationDoes();
    void sortedPositionsPairLinesWithRecords();
};

void MunicipalityDataTest::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
}

void MunicipalityDataTest::decodesTheLayout()
{
    const QByteArray bytes = rawRecord(3, {"s", "m", "\xe5\xe4\xf6\xc5\xc4"}, {20, 15, 255});
    const MunicipalityRecord record = decodeMunicipalityRecord(bytes);
    QCOMPARE(record.partyCount, 3);
    QCOMPARE(record.partiesInSlots(), 3);
    QCOMPARE(record.names[1], QStringLiteral("s"));
    QCOMPARE(record.names[2], QStringLiteral("m"));
    QCOMPARE(record.names[3], QStringLiteral("åäöÅÄ"));
    QCOMPARE(record.mandates[1], 20);
    QCOMPARE(record.mandates[2], 15);
    QCOMPARE(record.mandates[3], 255);
    QCOMPARE(record.names[4], QString());
    QCOMPARE(record.mandates[4], 0);
}

void MunicipalityDataTest::nameIsExactlyItsLengthOfBytes()
{
    QByteArray bytes = rawRecord(1, {}, {4});
    bytes.replace(1, 6,
                  QByteArray("\x02"
                             "ab"
                             "XYZ",
                             6));
    const MunicipalityRecord record = decodeMunicipalityRecord(bytes);
    QCOMPARE(record.names[1], QStringLiteral("ab"));

    // Blanks are part of a name as they stand.
    bytes.replace(1, 6,
                  QByteArray("\x04"
                             " c  "
                             "Q",
                             6));
    QCOMPARE(decodeMunicipalityRecord(bytes).names[1], QStringLiteral(" c  "));
}

void MunicipalityDataTest::outOfFormatBytesStayInsideTheRecord()
{
    // Every byte 0xFF: a party count of 255 and length bytes of 255. The record still offers
    // its 30 slots, each with its five characters, and the mandate bytes as they stand.
    const QByteArray full(MunicipalityRecordSize, '\xff');
    const MunicipalityRecord record = decodeMunicipalityRecord(full);
    QCOMPARE(record.partyCount, 255);
    QCOMPARE(record.partiesInSlots(), 30);
    QCOMPARE(record.names[1], QStringLiteral("ÿÿÿÿÿ"));
    QCOMPARE(record.names[30], QStringLiteral("ÿÿÿÿÿ"));
    QCOMPARE(record.mandates[30], 255);

    // The last slot's length byte above 5 takes the five bytes up to the mandates, not the
    // mandate bytes after them.
    QByteArray bytes = rawRecord(30, {}, {});
    bytes[1 + 6 * 29] = '\x09';
    bytes.replace(2 + 6 * 29, 5, "vwxyz");
    bytes[181] = 'M';
    QCOMPARE(decodeMunicipalityRecord(bytes).names[30], QStringLiteral("vwxyz"));
}

void MunicipalityDataTest::encodeThenDecodeKeepsEveryField()
{
    MunicipalityRecord record;
    record.partyCount = 30;
    for (int k = 1; k <= 30; ++k) {
        record.names[k] = QStringLiteral("P%1ö").arg(k);
        record.mandates[k] = 200 + k;
    }
    const QByteArray bytes = encodeMunicipalityRecord(record);
    QCOMPARE(bytes.size(), MunicipalityRecordSize);
    QCOMPARE(bytes.mid(1, 6), QByteArray("\x03P1\xf6\0\0", 6));
    QCOMPARE(static_cast<unsigned char>(bytes[210]), 230);

    const MunicipalityRecord back = decodeMunicipalityRecord(bytes);
    QCOMPARE(back.partyCount, 30);
    QCOMPARE(back.names, record.names);
    QCOMPARE(back.mandates, record.mandates);
}

void MunicipalityDataTest::faultsNameWhatLiesOutsideTheFormat()
{
    QCOMPARE(municipalityRecordFault(rawRecord(30, {}, {}), false), QString());
    QCOMPARE(municipalityRecordFault(rawRecord(31, {}, {}), false),
             QStringLiteral("partiantalet 31 är större än 30"));

    QByteArray bytes = rawRecord(2, {"a", "b"}, {1, 1});
    bytes[1 + 6 * 2] = '\x07'; // slot 3 carries no party: its bytes mean nothing
    QCOMPARE(municipalityRecordFault(bytes, false), QString());
    bytes[1 + 6 * 1] = '\x06';
    QCOMPARE(municipalityRecordFault(bytes, false),
             QStringLiteral("namnfält 2 har längden 6, större än 5"));

    QByteArray first = rawRecord(1, {"a"}, {1});
    first[1 + 6 * 29] = '\x08';
    QCOMPARE(municipalityRecordFault(first, false), QString());
    QCOMPARE(municipalityRecordFault(first, true),
             QStringLiteral("namnfält 30 har längden 8, större än 5"));
}

void MunicipalityDataTest::readsTheRecordAtItsPlace()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kommundta.sav"));
    writeFile(path, rawRecord(1, {"zero"}, {1}) + rawRecord(2, {"one", "x"}, {2, 3}) +
                        rawRecord(12, {"two"}, {9}));
    QCOMPARE(readMunicipalityRecord(path, 0).names[1], QStringLiteral("zero"));
    QCOMPARE(readMunicipalityRecord(path, 1).names[1], QStringLiteral("one"));
    QCOMPARE(readMunicipalityRecord(path, 1).mandates[2], 3);
    QCOMPARE(readMunicipalityRecord(path, 2).partyCount, 12);
    QCOMPARE(readMunicipalityRecord(path, 2).mandates[1], 9);
}

void MunicipalityDataTest::readErrors_data()
{
    QTest::addColumn<int>("fileBytes"); // -1: no file
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("error");

    QTest::newRow("missing file") << -1 << 0 << FileErrorText::NotFound;
    QTest::newRow("empty file") << 0 << 0 << FileErrorText::ReadBeyondEnd;
    QTest::newRow("record past the end") << 2 * 211 << 2 << FileErrorText::ReadBeyondEnd;
    QTest::newRow("short last record") << 3 * 211 - 1 << 2 << FileErrorText::ReadBeyondEnd;
    QTest::newRow("one byte of the record") << 2 * 211 + 1 << 2 << FileErrorText::ReadBeyondEnd;
    QTest::newRow("whole record before a short one") << 3 * 211 - 1 << 1 << QString();
    QTest::newRow("last whole record") << 3 * 211 << 2 << QString();
}

void MunicipalityDataTest::readErrors()
{
    QFETCH(int, fileBytes);
    QFETCH(int, index);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kommundta.sav"));
    if (fileBytes >= 0)
        writeFile(path, QByteArray(fileBytes, '\x01'));
    try {
        const MunicipalityRecord record = readMunicipalityRecord(path, index);
        QVERIFY2(error.isEmpty(), "no error raised");
        QCOMPARE(record.partyCount, 1);
    } catch (const FileError& raised) {
        QCOMPARE(raised.text(), error);
    }
}

void MunicipalityDataTest::yearIsSlot30OfRecord1WhateverThePartyCount()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kommundta.sav"));
    QByteArray first = rawRecord(0, {}, {});
    first.replace(1 + 6 * 29, 6,
                  QByteArray("\x04"
                             "1998"
                             "7",
                             6));
    writeFile(path, rawRecord(0, {}, {}) + first);
    QCOMPARE(readElectionYear(path), QStringLiteral("1998"));

    writeFile(path, rawRecord(0, {}, {}) + first.left(210));
    try {
        readElectionYear(path);
        QFAIL("a data file without two whole records gave a year");
    } catch (const FileError& raised) {
        QCOMPARE(raised.text(), FileErrorText::ReadBeyondEnd);
    }
}

void MunicipalityDataTest::nameListLineRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("empty") << QByteArray() << QStringList();
    QTest::newRow("one line, no break") << QByteArray("Ale") << QStringList{"Ale"};
    QTest::newRow("final CR LF adds no name") << QByteArray("Ale\r\n") << QStringList{"Ale"};
    QTest::newRow("final LF adds no name") << QByteArray("Ale\n") << QStringList{"Ale"};
    QTest::newRow("final CR adds no name") << QByteArray("Ale\r") << QStringList{"Ale"};
    QTest::newRow("CR, LF and CR LF")
        << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
    QTest::newRow("empty line") << QByteArray("a\n\nb") << QStringList{"a", "", "b"};
    QTest::newRow("empty last line") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
    QTest::newRow("a break alone") << QByteArray("\r\n") << QStringList{""};
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
    QTest::newRow("CR CR LF is two breaks") << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
    QTest::newRow("zero byte ends the text")
        << QByteArray("ab\ncd\0ef\ngh", 11) << QStringList{"ab", "cd"};
    QTest::newRow("zero byte after a break") << QByteArray("ab\n\0cd", 6) << QStringList{"ab"};
    QTest::newRow("Windows-1252 letters")
        << QByteArray("\xc5m\xe5l\r\n\xd6rebro\r\n") << QStringList{"Åmål", "Örebro"};
    QTest::newRow("blanks stay") << QByteArray(" a \t\r\n") << QStringList{" a \t"};
}

void MunicipalityDataTest::nameListLineRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, names);
    QCOMPARE(splitNameList(bytes), names);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KommunNamn.txt"));
    writeFile(path, bytes);
    QCOMPARE(readNameList(path), std::optional<QStringList>(names));
}

void MunicipalityDataTest::missingNameListIsNoError()
{
    QTemporaryDir dir;
    QCOMPARE(readNameList(dir.filePath(QStringLiteral("KommunNamn.txt"))), std::nullopt);

    // A name list that is there but cannot be read is an error.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("KommunNamn.txt")));
    QVERIFY_THROWS_EXCEPTION(FileError,
                             readNameList(dir.filePath(QStringLiteral("KommunNamn.txt"))));
}

void MunicipalityDataTest::boxOrderIsSwedishWhateverTheLocale()
{
    const QStringList names{"Örebro",    "älvkarleby",   "Zeta", "ale",      "Åmål", "Borås",
                            "Ängelholm", "Östra Göinge", "Vara", "Alingsås", "ånge"};
    const QStringList swedish{"ale",  "Alingsås",   "Borås",     "Vara",   "Zeta",        "Åmål",
                              "ånge", "älvkarleby", "Ängelholm", "Örebro", "Östra Göinge"};
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Swedish, QLocale::Sweden)}) {
        QLocale::setDefault(locale);
        QCOMPARE(sortedMunicipalityNames(names), swedish);
    }
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
}

// Names of letters, digits, spaces and hyphens (on Windows not hyphens, below) are compared
// without the collation tables; every pair must still compare as the Swedish collation compares
// it, and so must pairs with any other character, which take the full collation.
void MunicipalityDataTest::commonNamesCompareAsTheFullCollation()
{
    QCollator collator(QLocale(QLocale::Swedish, QLocale::Sweden));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const QString common = QStringLiteral(" -09azAZvwVWåäöÅÄÖ");
    const QString other = QStringLiteral("éüÜæøİ\u0308.'_");
    std::mt19937 random(2024);
    auto name = [&](bool withOther) {
        QString text;
        const int length = static_cast<int>(random() % 6);
        for (int i = 0; i < length; ++i)
            text += common[static_cast<qsizetype>(random() % common.size())];
        if (withOther)
            text.insert(static_cast<qsizetype>(random() % (text.size() + 1)),
                        other[static_cast<qsizetype>(random() % other.size())]);
        return text;
    };
    for (int trial = 0; trial < 20000; ++trial) {
        const QString a = name(trial % 10 == 0);
        const QString b = trial % 3 == 0 ? a.toUpper() : name(false);
        QVERIFY2(municipalityNameLess(a, b) == (collator.compare(a, b) < 0),
                 qPrintable(QStringLiteral("\"%1\" / \"%2\"").arg(a, b)));
    }
}

// Where the platforms' collations really differ: ICU ranks the hyphen as a character after the
// space, and Windows' CompareStringEx (Qt's collation there) passes over it in its word sort,
// so that "co-op" stays beside "coop": both are Swedish orders, by character and letter by
// letter. Each platform's box must keep to one order, with no pair out of place.
void MunicipalityDataTest::hyphenedNamesSortAsTheCollationDoes_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("icuOrder");
    QTest::addColumn<QStringList>("windowsOrder");
    QTest::newRow("hyphen against a letter") << QStringList{"Malungsbyn", "Malung-Sälen", "Malung"}
                                             << QStringList{"Malung", "Malung-Sälen", "Malungsbyn"}
                                             << QStringList{"Malung", "Malungsbyn", "Malung-Sälen"};
    QTest::newRow("hyphen against a space")
        << QStringList{"a-b", "ab", "a b"} << QStringList{"a b", "a-b", "ab"}
        << QStringList{"a b", "ab", "a-b"};
    // The name with "é" takes the full collation; the others, of common characters, must
    // still compare as it does, or the three would go round in a circle.
    QTest::newRow("hyphen first beside a name of the full collation")
        << QStringList{"aé", "a", "-b"} << QStringList{"-b", "a", "aé"}
        << QStringList{"a", "aé", "-b"};
}

void MunicipalityDataTest::hyphenedNamesSortAsTheCollationDoes()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, icuOrder);
    QFETCH(QStringList, windowsOrder);
#ifdef Q_OS_WIN
    const QStringList& expected = windowsOrder;
#else
    const QStringList& expected = icuOrder;
#endif
    const QStringList sorted = sortedMunicipalityNames(names);
    QCOMPARE(sorted, expected);
    for (qsizetype i = 0; i < sorted.size(); ++i)
        for (qsizetype j = i + 1; j < sorted.size(); ++j) {
            QVERIFY2(municipalityNameLess(sorted[i], sorted[j]),
                     qPrintable(sorted[i] + QStringLiteral(" / ") + sorted[j]));
            QVERIFY2(!municipalityNameLess(sorted[j], sorted[i]),
                     qPrintable(sorted[j] + QStringLiteral(" / ") + sorted[i]));
        }
}

void MunicipalityDataTest::equalNamesKeepTheirOrder()
{
    QCOMPARE(sortedMunicipalityNames({"b", "ABC", "a", "abc", "Abc", ""}),
             (QStringList{"", "a", "ABC", "abc", "Abc", "b"}));
    QVERIFY(!municipalityNameLess("abc", "ABC"));
    QVERIFY(!municipalityNameLess("ABC", "abc"));
    QVERIFY(municipalityNameLess("z", "å"));
    QVERIFY(municipalityNameLess("Z", "å"));
    QVERIFY(municipalityNameLess("å", "Ä"));
    QVERIFY(municipalityNameLess("ä", "Ö"));
}

void MunicipalityDataTest::sortedPositionsPairLinesWithRecords()
{
    const QStringList names{"Öby", "Cby", "aby", "Aby", "Bby"};
    const std::vector<int> positions = sortedPositions(names);
    QCOMPARE(positions, (std::vector<int>{4, 3, 0, 1, 2}));
    const QStringList sorted = sortedMunicipalityNames(names);
    for (int line = 0; line < names.size(); ++line)
        QCOMPARE(sorted[positions[static_cast<size_t>(line)]], names[line]);
}

QTEST_GUILESS_MAIN(MunicipalityDataTest)
#include "tst_municipality_data.moc"
