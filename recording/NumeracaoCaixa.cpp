/*
 * Builds box numbers in two stages: Gera reads the parts from the database, then Formata turns
 * them into text without touching it. Gera needs the factory code before the number, because the
 * company's setting may append it. The two lookups fail separately, so an unreadable factory code
 * alone does not stop the numbering.
 */
#include "recording/NumeracaoCaixa.h"

#include "platform/text/FormatFloat.h"
#include "platform/text/StrToFloat.h"
#include "recording/ConsultasGravacao.h"
#include "session/CommonRoutines.h"

#include <QLoggingCategory>
#include <stdexcept>

Q_LOGGING_CATEGORY(lcNumeracao, "quorvant.recording.number", QtInfoMsg)

NumeracaoCaixa::NumeracaoCaixa(QString alias)
    : m_alias(std::move(alias)), m_codigoFabrica(m_alias), m_numeracao(m_alias)
{
    m_codigoFabrica.setSql(ConsultasGravacao::codigoFabrica());
    m_numeracao.setSql(ConsultasGravacao::numeracaoEtiqueta());
}

QString NumeracaoCaixa::Formata(double numero, const QString &formato, bool imprimeEmpresa,
                                const QString &codigoFabrica)
{
    // The picture pads but does not limit the length: with the default one, 1234 gives 00001234.
    QString caixa = platform::formatFloat(formato.isEmpty() ? QStringLiteral("00000000") : formato, numero);
    if (imprimeEmpresa) {
        double fabrica = 0;
        if (!platform::tryStrToFloat(codigoFabrica, fabrica))
            throw std::runtime_error(
                QStringLiteral("'%1' is not a valid floating point value").arg(codigoFabrica).toStdString());
        // Appended without a separator: number 1234 in the default picture with factory code 7
        // becomes 00001234007.
        caixa += platform::formatFloat(QStringLiteral("000"), fabrica);
    }
    return caixa;
}

QString NumeracaoCaixa::Gera(double idLinhaProducao, QString &codigoFabrica)
{
    try {
        m_codigoFabrica.close();
        m_codigoFabrica.paramByName(QStringLiteral("id_linha_producao")).setAsFloat(idLinhaProducao);
        m_codigoFabrica.open();
        // A line without a row leaves the caller's text unchanged, just as a failed query does.
        if (!m_codigoFabrica.eof())
            codigoFabrica = m_codigoFabrica.field(0).asString();
        m_codigoFabrica.close();
    } catch (const std::exception &e) {
        qCWarning(lcNumeracao) << "factory code of line" << idLinhaProducao << e.what();
    }
    try {
        const QVariant empresa =
            BuscaValorCampo(QStringLiteral("ZARVO_PCP.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                            QStringLiteral("ID_LINHA_PRODUCAO"), QString(), idLinhaProducao);
        m_numeracao.close();
        m_numeracao.paramByName(QStringLiteral("codigo_empresa")).setValue(empresa);
        m_numeracao.open();
        // These defaults stand when the company has no numbering row: the eight-digit picture and
        // no factory code.
        QString formato;
        bool imprimeEmpresa = false;
        if (!m_numeracao.eof()) {
            formato = m_numeracao.fieldByName(QStringLiteral("FORMATO_NUMERO_CAIXA")).asString();
            imprimeEmpresa = m_numeracao.fieldByName(QStringLiteral("IMPRIME_EMPRESA")).asFloat() == 1;
        }
        m_numeracao.close();
        // Drawn after the settings are read, so a failure in those lookups uses up no number.
        const double n = ProximoValorSequencia(QStringLiteral("ZARVO_PCP.SQ_NUMERO_CAIXA"), m_alias);
        return Formata(n, formato, imprimeEmpresa, codigoFabrica);
    } catch (const std::exception &e) {
        qCWarning(lcNumeracao) << "box number of line" << idLinhaProducao << e.what();
        return {};
    }
}
