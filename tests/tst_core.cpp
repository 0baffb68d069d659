#include "CellStore.h"
#include "CsvFields.h"
#include "Errors.h"
#include "IntegerText.h"
#include "LotDrawing.h"
#include "SafeFiles.h"
#include "SystemErrorText.h"
#include "Utf8Lines.h"
#include "Windows1252.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

class CoreTest : public QObject
{
    Q_OBJECT

private slots:
    void parsesIntegers_data();
    void parsesIntegers();
    void conversionErrorNamesTheText();
    void writesPlainDecimal();

    void cellStoreKeepsTextsAndIgnoresCellsOutside();

    void lotDrawingNeverRepeatsAPosition();

    void windows1252RoundTripsEveryByte();
    void windows1252WritesQuestionMarkForMissingCharacters();
    void atomicWriteReplacesWholeFileOrNothing();
    void everySystemErrorOfTheFileLayerHasASwedishText();
    void fileErrorTextsNameTheFile_data();
    void fileErrorTextsNameTheFile();

    void utf8LinesAsWindowsAndLinuxToolsSaveThem_data();
    void utf8LinesAsWindowsAndLinuxToolsSaveThem();

    void csvFieldsHoldNoFormula_data();
    void csvFieldsHoldNoFormula();
};

void CoreTest::parsesIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("plain") << "42" << true << 42;
    QTest::newRow("leading blanks") << "   5" << true << 5;
    QTest::newRow("trailing blank") << "5 " << false << 0;
    QTest::newRow("inner blank") << "1 2" << false << 0;
    QTest::newRow("plus") << "+7" << true << 7;
    QTest::newRow("minus") << "-2" << true << -2;
    QTest::newRow("blank after sign") << "- 2" << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("blanks only") << "   " << false << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("digits then letter") << "12a" << false << 0;
    QTest::newRow("decimal point") << "1.5" << false << 0;
    QTest::newRow("tab is no blank") << "\t5" << false << 0;
    QTest::newRow("max") << "2147483647" << true << 2147483647;
    QTest::newRow("above max") << "2147483648" << false << 0;
    QTest::newRow("min") << "-2147483648" << true << int(-2147483647 - 1);
    QTest::newRow("below min") << "-2147483649" << false << 0;
    QTest::newRow("huge") << "99999999999999999999999" << false << 0;
    QTest::newRow("dollar hex") << "$1F" << true << 31;
    QTest::newRow("x hex") << "x10" << true << 16;
    QTest::newRow("X hex") << "Xff" << true << 255;
    QTest::newRow("0x hex") << "0x1a" << true << 26;
    QTest::newRow("0X hex") << "0XA" << true << 10;
    QTest::newRow("hex after blanks") << "  $10" << true << 16;
    QTest::newRow("hex all bits") << "$FFFFFFFF" << true << -1;
    QTest::newRow("hex too long") << "$100000000" << false << 0;
    QTest::newRow("prefix alone") << "$" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("bad hex digit") << "$1G" << false << 0;
    QTest::newRow("sign before hex") << "-$10" << false << 0;
    QTest::newRow("zero") << "0" << true << 0;
}

void CoreTest::parsesIntegers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);

    const auto parsed = tryParseInteger(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid) {
        QCOMPARE(*parsed, value);
        QCOMPARE(parseInteger(text), value);
    } else {
        QVERIFY_THROWS_EXCEPTION(ConversionError, parseInteger(text));
    }
}

void CoreTest::conversionErrorNamesTheText()
{
    try {
        parseInteger(QStringLiteral("5 "));
        QFAIL("no error");
    } catch (const ConversionError& error) {
        QCOMPARE(error.text(), QStringLiteral("'5 ' is not a valid integer value"));
    }
}

void CoreTest::writesPlainDecimal()
{
    QCOMPARE(decimalText(0), QStringLiteral("0"));
    QCOMPARE(decimalText(-12), QStringLiteral("-12"));
    QCOMPARE(decimalText(1234567), QStringLiteral("1234567"));
    QCOMPARE(decimalText(4294967296LL), QStringLiteral("4294967296"));
}

void CoreTest::cellStoreKeepsTextsAndIgnoresCellsOutside()
{
    CellStore store(5, 10);
    QVERIFY(store.text(3, 4).isEmpty());
    store.setText(3, 4, QStringLiteral("x"));
    QCOMPARE(store.text(3, 4), QStringLiteral("x"));

    QList<QPair<int, int>> changes;
    store.setChangeListener([&](int c, int r) { changes.append({c, r}); });
    store.setText(5, 0, QStringLiteral("outside"));
    store.setText(0, 10, QStringLiteral("outside"));
    store.setText(-1, 0, QStringLiteral("outside"));
    QVERIFY(store.text(5, 0).isEmpty());
    QVERIFY(store.text(0, 10).isEmpty());
    QVERIFY(store.text(-1, -1).isEmpty());
    QVERIFY(changes.isEmpty());

    store.setText(4, 9, QStringLiteral("corner"));
    QCOMPARE(store.text(4, 9), QStringLiteral("corner"));
    QCOMPARE(changes, (QList<QPair<int, int>>{{4, 9}}));

    // Clearing an area empties exactly its written cells, however far out they lie.
    changes.clear();
    store.setText(0, 8, QStringLiteral("left"));
    store.clearArea(1, 99, 5, 99);
    QVERIFY(store.text(4, 9).isEmpty());
    QCOMPARE(store.text(0, 8), QStringLiteral("left"));
    QCOMPARE(store.text(3, 4), QStringLiteral("x"));
    QCOMPARE(changes, (QList<QPair<int, int>>{{0, 8}, {4, 9}}));
}

void CoreTest::lotDrawingNeverRepeatsAPosition()
{
    quint32 seed = 0;
    LotGenerator generator([&seed] { return seed++; });
    for (int round = 0; round < 200; ++round) {
        const int tieCount = 1 + round % 30;
        LotDrawing drawing(generator, tieCount);
        QSet<int> drawn;
        for (int i = 0; i < tieCount; ++i) {
            const int position = drawing.drawPosition();
            QVERIFY(position >= 0 && position <= tieCount);
            QVERIFY(!drawn.contains(position));
            drawn.insert(position);
        }
    }
}

void CoreTest::windows1252RoundTripsEveryByte()
{
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes.append(static_cast<char>(b));
    const QString text = Windows1252::decode(bytes);
    QCOMPARE(text.size(), 256);
    QCOMPARE(text.mid(0xE4, 1), QStringLiteral("ä"));
    QCOMPARE(text.mid(0x80, 4), QStringLiteral("€\u0081‚ƒ"));
    QCOMPARE(text.mid(0x9C, 4), QStringLiteral("œ\u009DžŸ"));
    QCOMPARE(Windows1252::encode(text), bytes);
    QCOMPARE(Windows1252::encode(QStringLiteral("Väl")), QByteArray("V\xE4l"));
}

void CoreTest::windows1252WritesQuestionMarkForMissingCharacters()
{
    QCOMPARE(Windows1252::encode(QStringLiteral("a\u2212b\u4e2d\u200B")), QByteArray("a?b??"));
    // A character beyond the basic plane is one character, and so one question mark.
    QCOMPARE(Windows1252::encode(QStringLiteral("x\U0001F600y")), QByteArray("x?y"));
    const QString loneSurrogates = QString(QChar(0xD800)) + u'z' + QChar(0xDC00);
    QCOMPARE(Windows1252::encode(loneSurrogates), QByteArray("?z?"));
    QCOMPARE(crlfLines({QStringLiteral("å"), QString()}), QByteArray("\xE5\r\n\r\n"));
}

void CoreTest::atomicWriteReplacesWholeFileOrNothing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    writeFileAtomically(path, "first");
    writeFileAtomically(path, "second");
    QCOMPARE(readWholeFile(path), QByteArray("second"));

    // A target whose folder does not exist fails with the system's text; nothing is made.
    const QString missing = dir.filePath(QStringLiteral("no/such/a.txt"));
    QVERIFY_THROWS_EXCEPTION(FileError, writeFileAtomically(missing, "x"));
    QVERIFY(!QFile::exists(missing));

    try {
        readWholeFile(dir.filePath(QStringLiteral("absent.txt")));
        QFAIL("no error");
    } catch (const FileError& error) {
        QCOMPARE(error.text(), QStringLiteral("File not found"));
    }
}

void CoreTest::everySystemErrorOfTheFileLayerHasASwedishText()
{
    // What open, read, write, fsync, rename, link, lock, chmod and chown can give a file layer.
    const int errors[] = {ENOSPC,  EDQUOT,    EFBIG,  EPIPE,       EACCES,  EPERM,        ENOENT,
                          ENOTDIR, EISDIR,    EROFS,  EIO,         ELOOP,   ENAMETOOLONG, ENXIO,
                          ENODEV,  ETXTBSY,   EMFILE, ENFILE,      EBUSY,   ENOTEMPTY,    EEXIST,
                          EXDEV,   EMLINK,    EAGAIN, EWOULDBLOCK, EINTR,   EINVAL,       EBADF,
                          ESPIPE,  EOVERFLOW, ENOMEM, ENOLCK,      EDEADLK, EOPNOTSUPP,   ENOTSUP,
                          ESTALE,  ETIMEDOUT};
    QSet<QString> texts;
    for (const int error : errors) {
        const QString text = systemErrorInSwedish(error);
        QVERIFY2(!text.startsWith(QStringLiteral("systemfel")) &&
                     !text.contains(QString::fromLocal8Bit(std::strerror(error))),
                 qPrintable(text));
        texts << text;
    }
    // Four pairs share a text: a full disk, a refused access, and two pairs of names of one error.
    QCOMPARE(texts.size(), int(std::size(errors)) - 4);
    QCOMPARE(systemErrorInSwedish(ELOOP), QStringLiteral("för många nivåer av symboliska länkar"));
    QCOMPARE(systemErrorInSwedish(ENAMETOOLONG), QStringLiteral("filnamnet är för långt"));
    QCOMPARE(systemErrorInSwedish(ECHILD), QStringLiteral("systemfel %1 (%2)")
                                               .arg(ECHILD)
                                               .arg(QString::fromLocal8Bit(std::strerror(ECHILD))));
}

void CoreTest::fileErrorTextsNameTheFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("sizeLimit");
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("shown");

    QTest::newRow("a loop of links")
        << "Too many levels of symbolic links" << ELOOP << qint64(0) << false
        << "Filen val.pls kan inte läsas: för många nivåer av "
           "symboliska länkar";
    QTest::newRow("a folder, as Qt says it")
        << "file to open is a directory" << EISDIR << qint64(0) << false
        << "Filen val.pls kan inte läsas: det är en mapp";
    QTest::newRow("access, saving") << "Permission denied" << EACCES << qint64(0) << true
                                    << "Filen val.pls kan inte sparas: åtkomst nekas";
    // The program's own texts, and the full disk's as the error box has always shown it.
    QTest::newRow("missing") << "File not found" << ENOENT << qint64(0) << false
                             << "File not found";
    QTest::newRow("short") << "Read beyond end of file" << 0 << qint64(0) << false
                           << "Read beyond end of file";
    QTest::newRow("too large to read")
        << "Filen val.pls är större än 10 byte och har inte lästs" << 0 << qint64(10) << false
        << "Filen val.pls är större än 10 byte och har inte lästs";
    QTest::newRow("file size limit")
        << "File too large" << EFBIG << qint64(0) << true << "File too large";
    QTest::newRow("full disk") << "No space left on device" << ENOSPC << qint64(0) << true
                               << "No space left on device";
    QTest::newRow("no error number")
        << "Skrivaren svarar inte" << 0 << qint64(0) << true << "Skrivaren svarar inte";
}

void CoreTest::fileErrorTextsNameTheFile()
{
    QFETCH(QString, text);
    QFETCH(int, error);
    QFETCH(qint64, sizeLimit);
    QFETCH(bool, save);
    QFETCH(QString, shown);

    const QString path = QStringLiteral("/mapp/val.pls");
    const FileAction action = save ? FileAction::Save : FileAction::Read;
    QCOMPARE(fileErrorText(FileError(text, error, sizeLimit), path, action), shown);
    try {
        onFile(path, action, [&] { throw FileError(text, error, sizeLimit); });
        QFAIL("no error");
    } catch (const FileError& raised) {
        QCOMPARE(raised.text(), shown);
        QCOMPARE(raised.systemError(), error);
        QCOMPARE(raised.sizeLimit(), sizeLimit);
        QCOMPARE(raised.path(), path);
    }
    QCOMPARE(onFile(path, action, [] { return 7; }), 7);
}

void CoreTest::utf8LinesAsWindowsAndLinuxToolsSaveThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("firstLineNotUtf8");

    const QStringList two{QStringLiteral("Åsby;ÅP"), QStringLiteral("b")};
    QTest::newRow("LF") << QByteArray("\xc3\x85sby;\xc3\x85P\nb\n") << two << 0;
    QTest::newRow("CR LF") << QByteArray("\xc3\x85sby;\xc3\x85P\r\nb\r\n") << two << 0;
    QTest::newRow("byte-order mark, CR LF, no end after the last line, as Notepad saves")
        << QByteArray("\xef\xbb\xbf\xc3\x85sby;\xc3\x85P\r\nb") << two << 0;
    QTest::newRow("only a byte-order mark") << QByteArray("\xef\xbb\xbf") << QStringList() << 0;
    QTest::newRow("empty") << QByteArray() << QStringList() << 0;
    QTest::newRow("empty lines stay lines")
        << QByteArray("\n\r\n\n") << QStringList{"", "", ""} << 0;
    QTest::newRow("a lone CR ends no line, also at the end")
        << QByteArray("a\rb\nc\r") << QStringList{"a\rb", "c\r"} << 0;
    QTest::newRow("CR CR LF: one CR belongs to the line end")
        << QByteArray("a\r\r\nb") << QStringList{"a\r", "b"} << 0;
    QTest::newRow("a mark after the start is text")
        << QByteArray("a\n\xef\xbb\xbf"
                      "b")
        << QStringList{"a", QStringLiteral("\ufeffb")} << 0;
    QTest::newRow("Windows-1252 on line 2, counted after a mark")
        << QByteArray("\xef\xbb\xbfvalår;1\n\xe5\nx\n\xf6\n")
        << QStringList{QStringLiteral("valår;1"), QStringLiteral("\ufffd"), "x",
                       QStringLiteral("\ufffd")}
        << 2;
    QTest::newRow("a sequence cut at the end of the text")
        << QByteArray("ok\n\xc3") << QStringList{"ok", QStringLiteral("\ufffd")} << 2;
    QTest::newRow("an overlong zero") << QByteArray("\xc0\x80") << QStringList{"?"} << 1;
    QTest::newRow("a surrogate's bytes are no UTF-8")
        << QByteArray("ok\n\xed\xa0\x80") << QStringList{"ok", QStringLiteral("\ufffd\ufffd\ufffd")}
        << 2;
}

void CoreTest::utf8LinesAsWindowsAndLinuxToolsSaveThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, firstLineNotUtf8);

    const Utf8Lines text = readUtf8Lines(bytes);
    if (firstLineNotUtf8 == 0)
        QCOMPARE(text.lines, lines);
    else
        QCOMPARE(text.lines.size(), lines.size());
    QCOMPARE(text.firstLineNotUtf8, firstLineNotUtf8);
}

void CoreTest::csvFieldsHoldNoFormula_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");

    QTest::newRow("a name") << "Åsbylistan"
                            << "Åsbylistan";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("a semicolon") << "Bygg; miljö"
                                 << "\"Bygg; miljö\"";
    QTest::newRow("quotes") << "Det \"nya\" partiet"
                            << "\"Det \"\"nya\"\" partiet\"";
    QTest::newRow("a line break") << "A\nB"
                                  << "\"A\nB\"";
    QTest::newRow("a formula") << "=HYPERLINK(\"http://x\";\"y\")"
                               << "\"'=HYPERLINK(\"\"http://x\"\";\"\"y\"\")\"";
    QTest::newRow("plus") << "+A1"
                          << "\"'+A1\"";
    QTest::newRow("minus") << "-A1+2"
                           << "\"'-A1+2\"";
    QTest::newRow("at") << "@SUM(A1)"
                        << "\"'@SUM(A1)\"";
    QTest::newRow("tab") << "\t=1"
                         << "\"'\t=1\"";
    QTest::newRow("carriage return") << "\r=1"
                                     << "\"'\r=1\"";
    QTest::newRow("a sign alone") << "-"
                                  << "\"'-\"";
    QTest::newRow("an inner equals sign") << "A=B"
                                          << "A=B";
    QTest::newRow("a cooperation") << "M+KD+L"
                                   << "M+KD+L";
    QTest::newRow("a fraction") << "17/3"
                                << "17/3";
    QTest::newRow("a negative number") << "-1"
                                       << "-1";
    QTest::newRow("a signed number") << "+2"
                                     << "+2";
    QTest::newRow("a decimal comma") << "-3,50"
                                     << "-3,50";
    QTest::newRow("a decimal point") << "2.5"
                                     << "2.5";
    QTest::newRow("no decimals") << "-3,"
                                 << "\"'-3,\"";
}

void CoreTest::csvFieldsHoldNoFormula()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QCOMPARE(csvField(text), field);
}

QTEST_GUILESS_MAIN(CoreTest)
#include "tst_core.moc"
