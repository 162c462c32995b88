/*
 * Writes the rows of the automation log through one prepared insert that is reused from row to
 * row. Each writing method follows the same path: iniciaLinha clears the parameters, the method
 * binds what its outcome knows, and insere draws an id and executes. A column that is not bound
 * stays cleared, which is how missing data is recorded. The id of the last rejection is kept
 * between calls, so a reading in hand can ask for its rejection row without writing it twice;
 * NovaLeitura must reset it between readings.
 */
#include "errors/LogProducaoAutomatica.h"

#include "errors/CatalogoErros.h"
#include "platform/db/Query.h"
#include "platform/text/FloatToStr.h"
#include "platform/text/FormatFloat.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/TDateTime.h"
#include "platform/text/Variants.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <stdexcept>

// The threshold is info, so the debug line in insere stays silent until debug output is enabled
// for this category.
Q_LOGGING_CATEGORY(lcLogProducao, "quorvant.errors.log", QtInfoMsg)

namespace {

// These names must match the parameters in insertSql. This one is also the column alias read from
// the sequence query in insere, and id_pre_etiqueta is a parameter of PreEtiquetaConsumida too.
const QString P_ID = QStringLiteral("id_producao_automatica");
const QString P_LINHA = QStringLiteral("id_linha_producao");
const QString P_PRE_ETIQUETA = QStringLiteral("id_pre_etiqueta");
const QString P_LOTE = QStringLiteral("id_lote_entrada");
const QString P_DATA_PRODUCAO = QStringLiteral("data_producao");
const QString P_STRING_PLC = QStringLiteral("string_plc");
const QString P_MENSAGEM = QStringLiteral("mensagem_erro");
const QString P_OP = QStringLiteral("id_tabela_pcp");
const QString P_ORIGEM = QStringLiteral("origem_automatica");

// Widths of the text columns (schema/tables.sql), in characters as
// PostgreSQL counts them.
constexpr qsizetype LARGURA_STRING_PLC = 200;
constexpr qsizetype LARGURA_MENSAGEM_ERRO = 4000;

// What a text column can hold: a peer's text may carry NUL characters and
// run past the column, and either would fail the insert on PostgreSQL (and
// with it the exception row that should record the failure). NUL is
// dropped and the rest cut to the width, never inside a surrogate pair, the
// same on every backend.
QString textoColuna(QString texto, qsizetype largura)
{
    // NULs go before the length is measured, so they take up none of the width.
    texto.remove(QChar(0));
    // QString counts UTF-16 units, so a character outside the basic plane counts as two and the
    // cut can only fall short of the column's width. With a width of 200, a high surrogate at
    // index 199 moves the cut to 199 units, dropping the whole pair.
    if (texto.size() > largura)
        texto.truncate(texto.at(largura - 1).isHighSurrogate() ? largura - 1 : largura);
    return texto;
}

double numeroPreEtiqueta(const QString &texto)
{
    double valor = 0;
    if (!platform::tryStrToFloat(texto, valor))
        throw std::runtime_error(
            QStringLiteral("'%1' não é um número de pré-etiqueta válido").arg(texto).toStdString());
    return valor;
}

// The production date as the date-time it stands for, bound as such so that
// every backend stores the same moment (a date's text would depend on the
// server's date format). Null, or an invalid date-time, gives Null.
QVariant dataProducao(const QVariant &valor)
{
    if (platform::isNull(valor))
        return {};
    // A plain date becomes the start of that day. A number is read as a TDateTime, days with the
    // time as the fraction, so 2.5 is noon of day two. Other types, text included, raise an error
    // instead of being parsed.
    switch (valor.typeId()) {
    case QMetaType::QDateTime:
        return valor.toDateTime().isValid() ? QVariant(valor.toDateTime()) : QVariant();
    case QMetaType::QDate:
        return valor.toDate().isValid() ? QVariant(valor.toDate().startOfDay()) : QVariant();
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return platform::fromTDateTime(valor.toDouble());
    default:
        throw std::runtime_error(
            QStringLiteral("Data de produção inválida: '%1'").arg(platform::varToStr(valor)).toStdString());
    }
}

} // namespace

LogProducaoAutomatica::LogProducaoAutomatica(QString alias) : m_aux(alias), m_insere(alias)
{
    // The statement is set once; afterwards only its parameter values change.
    m_insere.setSql(insertSql());
}

QString LogProducaoAutomatica::insertSql()
{
    // The nine parameters carry the names of their columns. A new parameter needs a P_ constant
    // and a binding in each method that knows its value; elsewhere iniciaLinha leaves it cleared.
    return QStringLiteral(
        "insert into zarvo_pcp.producao_automatica\n"
        "  (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao,\n"
        "   data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica)\n"
        "values\n"
        "  (:id_producao_automatica, :id_linha_producao, :id_pre_etiqueta, :id_lote_entrada, :data_producao,\n"
        "   sysdate, user, :string_plc, :mensagem_erro, :id_tabela_pcp, :origem_automatica)");
}

// The insert query is reused from row to row: a value left from the previous
// row must not leak into this one. The line's rows carry origem_automatica 1
// (the table's default), the rows the window shows.
void LogProducaoAutomatica::iniciaLinha()
{
    m_insere.close();
    for (int i = 0; i < m_insere.paramCount(); ++i)
        m_insere.param(i).clear();
    // This must follow the loop, which would clear it. GravaSaidaProducao overrides it with 0
    // afterwards.
    m_insere.paramByName(P_ORIGEM).setAsInteger(1);
}

// Draws the id right before the insert, as every writer of the table does.
double LogProducaoAutomatica::insere()
{
    m_aux.close();
    m_aux.setSql(QStringLiteral("select zarvo_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
    m_aux.open();
    // The id is read while the query is still open, then bound to the insert, which is a separate
    // query and keeps its other bindings meanwhile.
    const double id = m_aux.fieldByName(P_ID).asFloat();
    m_aux.close();
    m_insere.paramByName(P_ID).setAsFloat(id);
    m_insere.execSql();
    // The cast prints the id as a whole number; a large double would appear in exponent form.
    qCDebug(lcLogProducao) << "row" << qint64(id) << m_insere.paramByName(P_MENSAGEM).value().toString();
    return id;
}

// The pre-label number normalised through a number ("0000000000" logs 0).
void LogProducaoAutomatica::ligaPreEtiqueta(const RegistroLeitura &leitura, bool excluiInexistente)
{
    // Returning early leaves the parameter cleared, so the row refers to no pre-label. This
    // happens while the number has not been split from the reading, or when the caller asks for it
    // and the message is exactly ERROR_0004.
    if (leitura.FNumeroCaixa.isEmpty() || (excluiInexistente && leitura.vERRO == ERROR_0004))
        return;
    m_insere.paramByName(P_PRE_ETIQUETA).setAsString(platform::floatToStr(numeroPreEtiqueta(leitura.FNumeroCaixa)));
}

void LogProducaoAutomatica::ligaLoteEDataProducao(const RegistroLeitura &leitura)
{
    // While no box id is drawn the column must stay empty: PreEtiquetaConsumida takes any non-null
    // box beside a pre-label as proof of use, and a bound 0 would count.
    if (leitura.vIdLoteEntrada > 0)
        m_insere.paramByName(P_LOTE).setAsString(platform::floatToStr(leitura.vIdLoteEntrada));
    m_insere.paramByName(P_DATA_PRODUCAO).setValue(dataProducao(leitura.data_producao));
}

double LogProducaoAutomatica::GravaSucesso(const RegistroLeitura &leitura)
{
    iniciaLinha();
    // Unlike the other rows of a reading, this one binds the pre-label and the box
    // unconditionally, so both must be known. A pre-label that is not a number throws before
    // anything is inserted.
    m_insere.paramByName(P_PRE_ETIQUETA).setAsFloat(numeroPreEtiqueta(leitura.FNumeroCaixa));
    m_insere.paramByName(P_LOTE).setAsFloat(leitura.vIdLoteEntrada);
    m_insere.paramByName(P_DATA_PRODUCAO).setValue(dataProducao(leitura.data_producao));
    m_insere.paramByName(P_LINHA).setAsInteger(leitura.vLinhaProducao);
    m_insere.paramByName(P_STRING_PLC).setAsString(textoColuna(leitura.FRetorno, LARGURA_STRING_PLC));
    m_insere.paramByName(P_MENSAGEM).setAsString(MENSAGEM_LOTE_GERADO);
    m_insere.paramByName(P_OP).setAsString(leitura.numero_op);
    return insere();
}

double LogProducaoAutomatica::GravaRejeicao(const RegistroLeitura &leitura)
{
    iniciaLinha();
    // Zero means the line's number is not known, so the text of the window's chosen line is bound
    // instead.
    if (leitura.vLinhaProducao != 0)
        m_insere.paramByName(P_LINHA).setAsInteger(leitura.vLinhaProducao);
    else
        m_insere.paramByName(P_LINHA).setAsString(leitura.linhaSelecionada);
    m_insere.paramByName(P_STRING_PLC).setAsString(textoColuna(leitura.FRetorno, LARGURA_STRING_PLC));
    m_insere.paramByName(P_MENSAGEM).setAsString(textoColuna(leitura.vERRO, LARGURA_MENSAGEM_ERRO));
    m_insere.paramByName(P_OP).setAsString(leitura.numero_op);
    ligaPreEtiqueta(leitura, true);
    ligaLoteEDataProducao(leitura);
    // Assigned only once the insert has succeeded. If it throws, the earlier value stays, and with
    // 0 there GravaRejeicaoDaLeitura would still write a row.
    m_rejeicao = insere();
    return m_rejeicao;
}

double LogProducaoAutomatica::GravaRejeicaoDaLeitura(const RegistroLeitura &leitura)
{
    // With 57 remembered, 57 is returned and the database is not touched. Without a NovaLeitura in
    // between, that would be the previous reading's row.
    return m_rejeicao != 0 ? m_rejeicao : GravaRejeicao(leitura);
}

double LogProducaoAutomatica::GravaExcecao(const RegistroLeitura &leitura, const QString &excecao)
{
    iniciaLinha();
    m_insere.paramByName(P_LINHA).setAsInteger(leitura.vLinhaProducao);
    m_insere.paramByName(P_STRING_PLC).setAsString(textoColuna(leitura.FRetorno, LARGURA_STRING_PLC));
    // The cut applies to the joined text, so a long exception loses its end while the code in
    // front survives.
    m_insere.paramByName(P_MENSAGEM)
        .setAsString(textoColuna(leitura.vERRO + QLatin1Char('-') + excecao, LARGURA_MENSAGEM_ERRO));
    ligaPreEtiqueta(leitura, false);
    ligaLoteEDataProducao(leitura);
    return insere();
}

double LogProducaoAutomatica::GravaFalhaEtiqueta(const RegistroLeitura &leitura)
{
    // The box exists by now, so the row normally carries its id beside the pre-label and also
    // counts as use in PreEtiquetaConsumida. The remembered rejection is left alone.
    iniciaLinha();
    m_insere.paramByName(P_LINHA).setAsInteger(leitura.vLinhaProducao);
    m_insere.paramByName(P_STRING_PLC).setAsString(textoColuna(leitura.FRetorno, LARGURA_STRING_PLC));
    m_insere.paramByName(P_MENSAGEM).setAsString(textoColuna(leitura.vERRO, LARGURA_MENSAGEM_ERRO));
    ligaPreEtiqueta(leitura, true);
    ligaLoteEDataProducao(leitura);
    return insere();
}

double LogProducaoAutomatica::GravaFalhaInicio(const QString &mensagem, const QVariant &idLinhaProducao)
{
    iniciaLinha();
    // Bound as a variant, so the line can arrive as a number or as text. Apart from the message
    // and the origin set by iniciaLinha, the other columns stay empty, since no reading exists
    // yet.
    m_insere.paramByName(P_LINHA).setValue(idLinhaProducao);
    m_insere.paramByName(P_MENSAGEM).setAsString(textoColuna(mensagem, LARGURA_MENSAGEM_ERRO));
    return insere();
}

bool LogProducaoAutomatica::PreEtiquetaConsumida(platform::Query &q, double idPreEtiqueta)
{
    // The query belongs to the caller and its previous text is replaced; addLine would otherwise
    // append to it. It is left closed, with this statement in it.
    q.clearSql();
    q.addLine(QStringLiteral(" select id_lote_entrada from zarvo_pcp.producao_automatica"));
    q.addLine(QStringLiteral("  where id_pre_etiqueta = :id_pre_etiqueta"));
    // Rejected readings log the pre-label without a box; this condition keeps them from counting
    // as use.
    q.addLine(QStringLiteral("  and id_lote_entrada is not null"));
    q.paramByName(P_PRE_ETIQUETA).setAsFloat(idPreEtiqueta);
    q.open();
    // The result must be taken before the query is closed.
    const bool consumida = !q.isEmpty();
    q.close();
    return consumida;
}

void LogProducaoAutomatica::GravaSaidaProducao(const RegistroSaidaProducao &saida)
{
    // Pieces are padded to at least two digits and kilograms become grams: pre-labels "123", 5
    // pieces and 12.5 kg give "123%05%12500g".
    const QString stringPlc = saida.PreEtiquetasLeitura + QLatin1Char('%') +
                              platform::formatFloat(QStringLiteral("00"), saida.PreEtiquetaQtdePecas) +
                              QLatin1Char('%') + platform::floatToStr(saida.pesoLiquido * 1000) + QLatin1Char('g');
    iniciaLinha();
    platform::Query &q = m_insere;
    q.paramByName(P_LINHA).setAsFloat(saida.idLinhaProducao);
    q.paramByName(P_PRE_ETIQUETA).setAsFloat(saida.PreEtiquetaID);
    // With the pre-label and the box both bound, this row makes PreEtiquetaConsumida true for that
    // pre-label.
    q.paramByName(P_LOTE).setAsFloat(saida.idLoteEntrada);
    q.paramByName(P_DATA_PRODUCAO).setValue(saida.dataProducao.isValid() ? QVariant(saida.dataProducao) : QVariant());
    q.paramByName(P_STRING_PLC).setAsString(stringPlc.left(200));
    q.paramByName(P_MENSAGEM).setAsString(QStringLiteral("Gerado Lote Entrada (Saída de Produção)"));
    q.paramByName(P_OP).setValue(saida.idTabelaPcp);
    // Replaces the 1 that iniciaLinha put there, so it has to come after that call.
    q.paramByName(P_ORIGEM).setAsInteger(0);
    insere();
}
