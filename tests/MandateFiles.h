#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <tuple>

// The election authority's files as the planning tests start plans from them.

// A final mandate file of a municipal council as the election authority publishes it.
inline QByteArray mandateFile(const QString& municipality, const QString& code,
                              const QList<std::tuple<QString, QString, int>>& parties)
{
    QJsonArray list;
    for (const auto& [abbreviation, fullName, mandates] : parties)
        list.append(QJsonObject{{"partibeteckning", fullName},
                                {"partikod", "9"},
                                {"partiforkortning", abbreviation},
                                {"antalMandat", mandates},
                                {"antalFastaMandat", mandates},
                                {"antalUtjamningsmandat", 0}});
    const QJsonObject file{
        {"valtillfalle", "Val_2026"},
        {"valklass", "val"},
        {"rakningstillfalle", "slutlig"},
        {"valtyp", "KF"},
        {"valdatum", "2026-09-13"},
        {"valomrade", QJsonObject{{"namn", municipality},
                                  {"kod", code},
                                  {"mandatfordelning", QJsonObject{{"partiLista", list}}}}}};
    return QJsonDocument(file).toJson();
}
