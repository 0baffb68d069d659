#include "ComparisonNumberText.h"

#include <QTest>

// The status bar's comparison number: the stored 32-bit value, widened exactly, in 15
// significant digits with only the decimal separator taken from the locale.
class ComparisonNumberTextTest : public QObject
{
    Q_OBJECT

private slots:
    void writesTheWidenedValue_data();
    void writesTheWidenedValue();
    void takesTheSeparatorOfTheDefaultLocale();
};

void ComparisonNumberTextTest::writesTheWidenedValue_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    const auto quotient = [](double mandates, double divisor) {
        return static_cast<float>(mandates / divisor);
    };

    QTest::newRow("12 mandates, no seat") << 12.0f << swedish << "12";
    QTest::newRow("5 mandates after two seats") << quotient(5, 3) << swedish << "1,66666662693024";
    QTest::newRow("7 mandates after two seats") << quotient(7, 3) << swedish << "2,33333325386047";
    QTest::newRow("10 mandates after one seat") << quotient(10, 2) << swedish << "5";
    QTest::newRow("10 mandates after two seats")
        << quotient(10, 3) << swedish << "3,33333325386047";
    QTest::newRow("no grouping of thousands") << 1234567.0f << swedish << "1234567";
    QTest::newRow("largest mandates, no exponent")
        << static_cast<float>(2147483647.0) << swedish << "2147483648";
    QTest::newRow("eight digits after division") << quotient(123456789, 7) << swedish << "17636684";
    QTest::newRow("small quotient") << quotient(1, 31) << swedish << "0,0322580635547638";
    QTest::newRow("plain minus sign") << quotient(-5, 3) << swedish << "-1,66666662693024";
    QTest::newRow("half") << 0.5f << swedish << "0,5";
    QTest::newRow("zero") << 0.0f << swedish << "0";
    QTest::newRow("point under English") << quotient(5, 3) << english << "1.66666662693024";
    QTest::newRow("comma under German, no grouping")
        << quotient(7654321, 3) << german << "2551440,25";
}

void ComparisonNumberTextTest::writesTheWidenedValue()
{
    QFETCH(float, value);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(comparisonNumberText(value, locale), expected);
}

void ComparisonNumberTextTest::takesTheSeparatorOfTheDefaultLocale()
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    const QString swedish = comparisonNumberText(static_cast<float>(10.0 / 3.0));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const QString english = comparisonNumberText(static_cast<float>(10.0 / 3.0));
    QLocale::setDefault(before);
    QCOMPARE(swedish, QStringLiteral("3,33333325386047"));
    QCOMPARE(english, QStringLiteral("3.33333325386047"));
}

QTEST_GUILESS_MAIN(ComparisonNumberTextTest)
#include "tst_editing_numbers.moc"
