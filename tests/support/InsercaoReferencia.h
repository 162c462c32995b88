#pragma once

#include "platform/db/Query.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>
#include <QVariantMap>
#include <utility>
#include <vector>

// Checks that a table's insert stores what an earlier text of it stored:
// the row a path wrote is compared, column by column, with the row the
// earlier text writes for the same values. The earlier texts name each
// parameter after its column, so the values are those of the written row;
// what the earlier text computed itself (constants, server expressions,
// the table's defaults for the columns it left out) is computed again.

// The whole row of tabela whose key column is id, keyed by upper-case names.
inline QVariantMap linhaGravada(const QString &tabela, const QString &chave, double id)
{
    platform::Query q;
    q.setSql(QStringLiteral("select * from %1 where %2 = :id").arg(tabela, chave));
    q.paramByName(QStringLiteral("id")).setAsFloat(id);
    q.open();
    QVariantMap linha;
    if (!q.eof())
        for (int i = 0; i < q.fieldCount(); ++i)
            linha.insert(q.field(i).fieldName().toUpper(), q.field(i).value());
    return linha;
}

// Runs the earlier text sql with each parameter bound to the column of its
// name in linha (a Null there bound as the value semNulo gives for the
// upper-case name, when it gives one: the value a decode turned into Null)
// and, when the text takes the key as a parameter, the key to novaChave;
// returns the id of the row it wrote (novaChave, or the one the text drew
// itself: the highest key afterwards, so keep novaChave below the others).
inline double insereReferencia(const QString &sql, const QString &tabela, const QString &chave,
                               const QVariantMap &linha, double novaChave, const QVariantMap &semNulo = {})
{
    platform::Query q;
    q.setSql(sql);
    bool chaveParametro = false;
    for (int i = 0; i < q.paramCount(); ++i) {
        platform::Param &p = q.param(i);
        if (p.name().compare(chave, Qt::CaseInsensitive) == 0) {
            p.setAsFloat(novaChave);
            chaveParametro = true;
        } else {
            const QString coluna = p.name().toUpper();
            const QVariant v = linha.value(coluna);
            p.setValue(v.isNull() && semNulo.contains(coluna) ? semNulo.value(coluna) : v);
        }
    }
    q.execSql();
    if (chaveParametro)
        return novaChave;
    platform::Query maior;
    maior.setSql(QStringLiteral("select max(%1) from %2").arg(chave, tabela));
    maior.open();
    return maior.field(0).asFloat();
}

// A stored value as text that is equal for equal values on every backend.
inline QString valorComparavel(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QDate:
        return v.toDate().startOfDay().toString(Qt::ISODateWithMs);
    default:
        return QLatin1Char('\'') + v.toString() + QLatin1Char('\'');
    }
}

// The columns (but the key) where the two rows differ, as
// "COLUMN: written / reference"; empty when they are the same row. A
// server's time stamp (carimbo, upper case) is the same when both are set
// and a few seconds apart.
inline QStringList diferencas(const QVariantMap &gravada, const QVariantMap &referencia, const QString &chave,
                              const QString &carimbo = QString())
{
    QStringList out;
    QStringList colunas = gravada.keys();
    for (const QString &c : referencia.keys())
        if (!colunas.contains(c))
            colunas << c;
    for (const QString &c : colunas) {
        if (c.compare(chave, Qt::CaseInsensitive) == 0)
            continue;
        const QVariant va = gravada.value(c);
        const QVariant vb = referencia.value(c);
        if (c == carimbo && !va.isNull() && !vb.isNull() && qAbs(va.toDateTime().secsTo(vb.toDateTime())) <= 5)
            continue;
        const QString a = valorComparavel(va);
        const QString b = valorComparavel(vb);
        if (a != b)
            out << c + QStringLiteral(": ") + a + QStringLiteral(" / ") + b;
    }
    return out;
}

// The (column, value expression) pairs of "insert into t (cols) values
// (exprs)", in order, spaces collapsed; empty when the counts differ.
inline std::vector<std::pair<QString, QString>> colunasEValores(const QString &sql)
{
    const auto lista = [](const QString &texto) {
        QStringList out;
        QString atual;
        int nivel = 0;
        for (const QChar c : texto) {
            if (c == QLatin1Char('('))
                ++nivel;
            else if (c == QLatin1Char(')'))
                --nivel;
            if (c == QLatin1Char(',') && nivel == 0) {
                out << atual.simplified();
                atual.clear();
            } else {
                atual += c;
            }
        }
        out << atual.simplified();
        return out;
    };
    static const QRegularExpression forma(QStringLiteral(R"(\((.*)\)\s*values\s*\((.*)\)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = forma.match(sql);
    if (!m.hasMatch())
        return {};
    const QStringList colunas = lista(m.captured(1));
    const QStringList valores = lista(m.captured(2));
    if (colunas.size() != valores.size())
        return {};
    std::vector<std::pair<QString, QString>> out;
    for (qsizetype i = 0; i < colunas.size(); ++i)
        out.emplace_back(colunas[i].toLower(), valores[i]);
    return out;
}
