#include "ElectionFile.h"

#include "IntegerText.h"
#include "JsonFields.h"
#include "ProblemList.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <vector>

namespace {

const QString municipalCouncil = QStringLiteral("KF");
const QString finalCount = QStringLiteral("slutlig");
const QString preliminaryCount = QStringLiteral("preliminär");
const QString listPath = QStringLiteral("valomrade.mandatfordelning.partiLista");

// The data file holds a party's mandates in one byte.
constexpr double maxMandates = 255;

using namespace JsonFields;

bool atMandateCount(const std::vector<JsonFrame>& stack)
{
    return stack.size() == 5 && stack[0].object && stack[0].key == QLatin1String("valomrade") &&
           stack[1].object && stack[1].key == QLatin1String("mandatfordelning") &&
           stack[2].object && stack[2].key == QLatin1String("partiLista") && !stack[3].object &&
           stack[4].object && stack[4].key == QLatin1String("antalMandat");
}

// The mandates of a party as the file writes them, where they are not plain 0 to 999.
JsonScan scanMandates(QByteArrayView json)
{
    static const QRegularExpression plainNumber(QStringLiteral("^(0|[1-9][0-9]{0,2})$"));
    return scanJson(json, [](const std::vector<JsonFrame>& stack, const QString& text) {
        return atMandateCount(stack) && !plainNumber.match(text).hasMatch();
    });
}

bool checkElection(const QJsonObject& root, bool acceptPreliminary, FileProblems& problems)
{
    const auto type = field(root, QStringLiteral("valtyp"), QStringLiteral("valtyp"),
                            QJsonValue::String, problems);
    if (type && type->toString() != municipalCouncil)
        problems.add(QStringLiteral("filen gäller inte ett kommunfullmäktigeval (valtyp är "
                                    "\"%1\", inte \"KF\")")
                         .arg(type->toString()));

    const auto occasion = field(root, QStringLiteral("valtillfalle"),
                                QStringLiteral("valtillfalle"), QJsonValue::String, problems);
    if (occasion && occasion->toString().startsWith(QLatin1String("Genrep")))
        problems.add(QStringLiteral("filen är från en generalrepetition (valtillfalle är %1), "
                                    "inte ett valresultat")
                         .arg(quoted(occasion->toString())));

    const auto test = optionalField(root, QStringLiteral("test"), QStringLiteral("test"),
                                    QJsonValue::Bool, problems);
    if (test && test->toBool())
        problems.add(QStringLiteral("filen är en testfil (test är true), inte ett valresultat"));

    const auto count = field(root, QStringLiteral("rakningstillfalle"),
                             QStringLiteral("rakningstillfalle"), QJsonValue::String, problems);
    if (count && count->toString() == preliminaryCount && !acceptPreliminary)
        problems.add(QStringLiteral("räkningen är preliminär; ange --preliminar för att ändå "
                                    "läsa den"));
    else if (count && count->toString() != finalCount && count->toString() != preliminaryCount)
        problems.add(QStringLiteral("räkningen är varken slutlig eller preliminär "
                                    "(rakningstillfalle är \"%1\")")
                         .arg(count->toString()));
    return occasion.has_value();
}

// The year from the election date where the file gives one (2026), else from the occasion,
// "Val_20220911" (2022).
std::optional<QString> electionYear(const QJsonObject& root, bool occasionRead,
                                    FileProblems& problems)
{
    static const QRegularExpression yearFirst(QStringLiteral("^[0-9]{4}"));
    static const QRegularExpression occasionYear(QStringLiteral("^Val_([0-9]{4})"));
    if (root.contains(QStringLiteral("valdatum"))) {
        const auto date = field(root, QStringLiteral("valdatum"), QStringLiteral("valdatum"),
                                QJsonValue::String, problems);
        if (!date)
            return std::nullopt;
        if (!yearFirst.match(date->toString()).hasMatch()) {
            problems.add(QStringLiteral("fältet valdatum (\"%1\") börjar inte med ett årtal")
                             .arg(date->toString()));
            return std::nullopt;
        }
        return date->toString().left(4);
    }
    if (!occasionRead)
        return std::nullopt;
    const QString occasion = root.value(QStringLiteral("valtillfalle")).toString();
    const QRegularExpressionMatch match = occasionYear.match(occasion);
    if (!match.hasMatch()) {
        problems.add(QStringLiteral("valåret saknas: filen har inget valdatum, och "
                                    "valtillfalle (%1) börjar inte med \"Val_\" och ett årtal")
                         .arg(quoted(occasion)));
        return std::nullopt;
    }
    return match.captured(1);
}

std::optional<ElectedParty> readParty(const QJsonValue& entry, qsizetype index,
                                      const JsonScan& scan, FileProblems& problems)
{
    const QString path = QStringLiteral("%1[%2]").arg(listPath).arg(index);
    if (!entry.isObject()) {
        problems.add(QStringLiteral("fältet %1 ska vara ett objekt").arg(path));
        return std::nullopt;
    }
    const QJsonObject party = entry.toObject();
    const auto abbreviation =
        field(party, QStringLiteral("partiforkortning"), path + QStringLiteral(".partiforkortning"),
              QJsonValue::String, problems);
    const auto fullName =
        optionalField(party, QStringLiteral("partibeteckning"),
                      path + QStringLiteral(".partibeteckning"), QJsonValue::String, problems);
    bool whole = abbreviation && (fullName || !party.contains(QStringLiteral("partibeteckning")));
    if (abbreviation && abbreviation->toString().isEmpty() &&
        (!fullName || fullName->toString().isEmpty())) {
        problems.add(QStringLiteral("partiet %1 har varken förkortning (partiforkortning är tom) "
                                    "eller partibeteckning")
                         .arg(path));
        whole = false;
    }

    const QString mandatesPath = path + QStringLiteral(".antalMandat");
    const auto mandates =
        field(party, QStringLiteral("antalMandat"), mandatesPath, QJsonValue::Double, problems);
    if (!mandates)
        return std::nullopt;
    const double count = mandates->toDouble();
    const bool counted = count >= 0 && std::floor(count) == count;
    if (!counted || count > maxMandates) {
        // The number as the file writes it: 2147483648 is not to be shown as the largest int.
        const QString written =
            scan.numberTexts.value(mandatesPath, QString::number(count, 'g', 17));
        problems.add(counted ? QStringLiteral("fältet %1 är %2; ett parti kan ha högst 255 "
                                              "mandat")
                                   .arg(mandatesPath, written)
                             : QStringLiteral("fältet %1 (%2) ska vara ett heltal från 0 och "
                                              "uppåt")
                                   .arg(mandatesPath, written));
        return std::nullopt;
    }
    if (!whole)
        return std::nullopt;
    return ElectedParty{abbreviation->toString(), fullName ? fullName->toString() : QString(),
                        static_cast<int>(count)};
}

std::optional<QList<ElectedParty>> readDistribution(const QJsonObject& area, const JsonScan& scan,
                                                    FileProblems& problems)
{
    const QString path = QStringLiteral("valomrade.mandatfordelning");
    if (area.value(QStringLiteral("mandatfordelning")).isNull()) {
        problems.add(QStringLiteral("mandaten är inte fördelade än (%1 är null)").arg(path));
        return std::nullopt;
    }
    const auto distribution =
        field(area, QStringLiteral("mandatfordelning"), path, QJsonValue::Object, problems);
    if (!distribution)
        return std::nullopt;
    const auto list = field(distribution->toObject(), QStringLiteral("partiLista"), listPath,
                            QJsonValue::Array, problems);
    if (!list)
        return std::nullopt;

    QList<ElectedParty> parties;
    bool whole = true;
    const QJsonArray entries = list->toArray();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const auto party = readParty(entries[index], index, scan, problems);
        if (!party)
            whole = false;
        else if (party->mandates > 0)
            parties.append(*party);
    }
    if (!whole)
        return std::nullopt;
    if (parties.isEmpty()) {
        problems.add(QStringLiteral("inget parti i %1 har mandat").arg(listPath));
        return std::nullopt;
    }
    return parties;
}

// Why the file is not one municipality's mandate distribution, or nothing when it is.
std::optional<QString> notAMunicipality(const QJsonObject& root)
{
    static const QRegularExpression municipalityCode(QStringLiteral("^[0-9]{4}$"));
    const QJsonValue area = root.value(QStringLiteral("valomrade"));
    if (area.isUndefined())
        return root.contains(QStringLiteral("valdistrikt"))
                   ? QStringLiteral("rösterna per valdistrikt, inte mandatfördelningen")
                   : QStringLiteral("ingen kommuns mandatfördelning (fältet valomrade saknas)");
    const QJsonValue code = area.toObject().value(QStringLiteral("kod"));
    if (code.isString() && !municipalityCode.match(code.toString()).hasMatch())
        return QStringLiteral("sammanställning för landet eller ett län, inte en kommun "
                              "(valomrade.kod är %1)")
            .arg(quoted(code.toString()));
    return std::nullopt;
}

std::optional<ElectionResult> readDocument(const ElectionFile& file, bool acceptPreliminary,
                                           FileProblems& problems, QStringList& skipped)
{
    QByteArrayView json(file.bytes);
    if (json.startsWith("\xEF\xBB\xBF"))
        json = json.sliced(3);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        problems.add(QStringLiteral("filen är inte giltig JSON: %1 (vid byte %2)")
                         .arg(parseErrorReason(parseError.error),
                              decimalText(static_cast<int>(parseError.offset))));
        return std::nullopt;
    }
    if (!document.isObject()) {
        problems.add(QStringLiteral("JSON-filen är inte ett objekt"));
        return std::nullopt;
    }
    const JsonScan scan = scanMandates(json);
    if (!scan.fault.isEmpty()) {
        problems.add(scan.fault);
        return std::nullopt;
    }
    const QJsonObject root = document.object();
    if (const auto reason = notAMunicipality(root)) {
        skipped << QStringLiteral("%1 hoppas över: %2").arg(file.name, *reason);
        return std::nullopt;
    }

    const bool occasionRead = checkElection(root, acceptPreliminary, problems);
    const std::optional<QString> year = electionYear(root, occasionRead, problems);
    const auto area = field(root, QStringLiteral("valomrade"), QStringLiteral("valomrade"),
                            QJsonValue::Object, problems);
    std::optional<QJsonValue> name;
    std::optional<QList<ElectedParty>> parties;
    if (area) {
        name = field(area->toObject(), QStringLiteral("namn"), QStringLiteral("valomrade.namn"),
                     QJsonValue::String, problems);
        if (name && name->toString().isEmpty())
            problems.add(QStringLiteral("fältet valomrade.namn är tomt"));
        field(area->toObject(), QStringLiteral("kod"), QStringLiteral("valomrade.kod"),
              QJsonValue::String, problems);
        parties = readDistribution(area->toObject(), scan, problems);
    }
    if (problems.found())
        return std::nullopt;
    return ElectionResult{file.name, name->toString(), *year, *parties};
}

} // namespace

std::optional<ElectionResult> readElectionFile(const ElectionFile& file, bool acceptPreliminary,
                                               QStringList& problems, QStringList& skipped)
{
    ProblemList found;
    FileProblems fileProblems(file.name, found);
    auto result = readDocument(file, acceptPreliminary, fileProblems, skipped);
    problems << found.lines();
    return result;
}
