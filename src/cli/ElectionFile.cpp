#include "ElectionFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

const QString municipalCouncil = QStringLiteral("KF");
const QString finalCount = QStringLiteral("slutlig");
const QString preliminaryCount = QStringLiteral("preliminär");

// The problems of one file, each headed by the file's name.
class FileProblems
{
public:
    FileProblems(const QString& file, QStringList& problems) : file_(file), problems_(problems) {}
    void add(const QString& text)
    {
        problems_ << QStringLiteral("%1: %2").arg(file_, text);
        found_ = true;
    }
    bool found() const { return found_; }

private:
    const QString& file_;
    QStringList& problems_;
    bool found_ = false;
};

QString kindName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Bool:
        return QStringLiteral("true eller false");
    case QJsonValue::Double:
        return QStringLiteral("ett tal");
    case QJsonValue::String:
        return QStringLiteral("en text");
    case QJsonValue::Array:
        return QStringLiteral("en lista");
    default:
        return QStringLiteral("ett objekt");
    }
}

// The field `key` of `object` when it is of the type given; `path` names it in a problem.
std::optional<QJsonValue> field(const QJsonObject& object, const QString& key, const QString& path,
                                QJsonValue::Type type, FileProblems& problems)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        problems.add(QStringLiteral("fältet %1 saknas").arg(path));
        return std::nullopt;
    }
    if (value.type() != type) {
        problems.add(QStringLiteral("fältet %1 ska vara %2").arg(path, kindName(type)));
        return std::nullopt;
    }
    return value;
}

bool isZip(const ElectionFile& file)
{
    return file.name.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive) ||
           file.bytes.startsWith(QByteArrayLiteral("PK\x03\x04"));
}

void checkElection(const QJsonObject& root, bool acceptPreliminary, FileProblems& problems)
{
    const auto type = field(root, QStringLiteral("valtyp"), QStringLiteral("valtyp"),
                            QJsonValue::String, problems);
    if (type && type->toString() != municipalCouncil)
        problems.add(QStringLiteral("filen gäller inte ett kommunfullmäktigeval (valtyp är "
                                    "\"%1\", inte \"KF\")")
                         .arg(type->toString()));

    const auto test =
        field(root, QStringLiteral("test"), QStringLiteral("test"), QJsonValue::Bool, problems);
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
}

std::optional<QString> electionYear(const QJsonObject& root, FileProblems& problems)
{
    const auto date = field(root, QStringLiteral("valdatum"), QStringLiteral("valdatum"),
                            QJsonValue::String, problems);
    if (!date)
        return std::nullopt;
    static const QRegularExpression yearFirst(QStringLiteral("^[0-9]{4}"));
    if (!yearFirst.match(date->toString()).hasMatch()) {
        problems.add(QStringLiteral("fältet valdatum (\"%1\") börjar inte med ett årtal")
                         .arg(date->toString()));
        return std::nullopt;
    }
    return date->toString().left(4);
}

std::optional<ElectedParty> readParty(const QJsonValue& entry, const QString& path,
                                      FileProblems& problems)
{
    if (!entry.isObject()) {
        problems.add(QStringLiteral("fältet %1 ska vara ett objekt").arg(path));
        return std::nullopt;
    }
    const QJsonObject party = entry.toObject();
    const auto abbreviation =
        field(party, QStringLiteral("partiforkortning"), path + QStringLiteral(".partiforkortning"),
              QJsonValue::String, problems);
    const QString mandatesPath = path + QStringLiteral(".antalMandat");
    const auto mandates =
        field(party, QStringLiteral("antalMandat"), mandatesPath, QJsonValue::Double, problems);
    const qint64 count = mandates ? mandates->toInteger(-1) : -1;
    if (mandates && count < 0)
        problems.add(
            QStringLiteral("fältet %1 ska vara ett heltal från 0 och uppåt").arg(mandatesPath));
    if (!abbreviation || count < 0)
        return std::nullopt;
    return ElectedParty{abbreviation->toString(), static_cast<int>(qMin<qint64>(count, INT_MAX))};
}

std::optional<QList<ElectedParty>> readDistribution(const QJsonObject& area, FileProblems& problems)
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
    const QString listPath = path + QStringLiteral(".partiLista");
    const auto list = field(distribution->toObject(), QStringLiteral("partiLista"), listPath,
                            QJsonValue::Array, problems);
    if (!list)
        return std::nullopt;

    QList<ElectedParty> parties;
    bool whole = true;
    const QJsonArray entries = list->toArray();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        const auto party =
            readParty(entries[index], QStringLiteral("%1[%2]").arg(listPath).arg(index), problems);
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

} // namespace

std::optional<ElectionResult> readElectionFile(const ElectionFile& file, bool acceptPreliminary,
                                               QStringList& problems)
{
    FileProblems fileProblems(file.name, problems);
    if (isZip(file)) {
        fileProblems.add(QStringLiteral("filen är en zip-fil; packa upp den först och ge "
                                        "JSON-filen i den"));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        fileProblems.add(document.isNull()
                             ? QStringLiteral("filen är inte giltig JSON (fel vid byte %1)")
                                   .arg(parseError.offset)
                             : QStringLiteral("JSON-filen är inte ett objekt"));
        return std::nullopt;
    }
    const QJsonObject root = document.object();

    checkElection(root, acceptPreliminary, fileProblems);
    const std::optional<QString> year = electionYear(root, fileProblems);
    const auto area = field(root, QStringLiteral("valomrade"), QStringLiteral("valomrade"),
                            QJsonValue::Object, fileProblems);
    std::optional<QJsonValue> name;
    std::optional<QList<ElectedParty>> parties;
    if (area) {
        name = field(area->toObject(), QStringLiteral("namn"), QStringLiteral("valomrade.namn"),
                     QJsonValue::String, fileProblems);
        if (name && name->toString().isEmpty())
            fileProblems.add(QStringLiteral("fältet valomrade.namn är tomt"));
        parties = readDistribution(area->toObject(), fileProblems);
    }
    if (fileProblems.found())
        return std::nullopt;
    return ElectionResult{file.name, name->toString(), *year, *parties};
}
