/*
 * Writes one accepted reading as a box row inside the transaction its caller holds open. Grava
 * draws the row's id, then the box number, binds what the earlier steps left in the reading's
 * apuracao and what is carried between readings, inserts, and ends with the order's quantity check
 * and the success log row. It commits nothing, so an exception on the way leaves the rows to the
 * caller's rollback. Gravada stands apart: it looks the id up again when the outcome of a commit
 * is unknown.
 */
#include "recording/RegistroCaixa.h"

#include "platform/text/StrToFloat.h"
#include "platform/text/StrToInt.h"
#include "platform/text/Variants.h"
#include "recording/ConsultasGravacao.h"
#include "recording/ResolucaoOrdemProducao.h"
#include "recording/ValoresLinha.h"
#include "session/CommonRoutines.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcGravacao)

using namespace ValoresLinha;

// ordem and log are used on every recorded box, so both must outlive this object.
RegistroCaixa::RegistroCaixa(const ContextoLinha &contexto, ResolucaoOrdemProducao &ordem, LogProducaoAutomatica &log,
                             Monitor monitora)
    : m_contexto(contexto), m_ordem(ordem), m_log(log), m_monitora(std::move(monitora))
{
    m_idLoteEntrada.setSql(QStringLiteral(" select zarvo_pcp.sq_lote_entrada.nextval id_lote_entrada from dual"));
    m_insere.setSql(ConsultasGravacao::insereLoteEntrada());
}

void RegistroCaixa::monitora(const QString &texto) const
{
    // The callback is optional, and calling an empty std::function would throw.
    if (m_monitora)
        m_monitora(texto);
}

QString RegistroCaixa::GeraNumeroCaixa(const EntreLeituras &entre)
{
    // Gera needs somewhere to put the factory code; here only the finished number is wanted, so
    // the code is dropped.
    QString codigoFabrica;
    return m_numeracao.Gera(entre.vLinhaProducao, codigoFabrica);
}

double RegistroCaixa::Grava(DadosLeitura &dados, const EntreLeituras &entre)
{
    const Leitura &leitura = dados.leitura;
    ApuracaoLeitura &a = dados.apuracao;
    m_idLoteEntrada.close();
    m_idLoteEntrada.open();
    // The id is kept in apuracao before the insert, because the log row, the caller's messages and
    // a later Gravada identify the box by it. The caller sets it back to 0 when the transaction
    // fails.
    a.vIdLoteEntrada = m_idLoteEntrada.fieldByName(QStringLiteral("id_lote_entrada")).asFloat();
    m_idLoteEntrada.close();

    // Without plant parameters this is an invalid variant, and both the lookup below and the
    // tipo_movimento column receive it as such.
    const QVariant producao = a.parametros ? a.parametros->producao : QVariant();
    a.v_especieMovimento = platform::varToStr(
        BuscaValorCampo(QStringLiteral("ZARVO_MAT.TIPO_MOVIMENTACAO"), QStringLiteral("CODIGO_ESPECIE"),
                        QStringLiteral("CODIGO_TIPO_MOVIMENTACAO"), QString(), producao));
    monitora(QStringLiteral("Gerando Numero Caixa"));
    a.numero_caixa = GeraNumeroCaixa(entre);
    monitora(QStringLiteral("Gerado Numero Caixa:") + a.numero_caixa);

    platform::Query &q = m_insere;
    q.close();
    q.paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(a.vIdLoteEntrada);
    q.paramByName(QStringLiteral("numero_caixa")).setAsString(a.numero_caixa);
    q.paramByName(QStringLiteral("data_producao")).setValue(a.data_producao);
    // Text that is not a number is stored as 0 rather than stopping the record; quantidade below
    // follows the same rule.
    q.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(platform::strToFloatDef(a.FSequencialProduto, 0));
    q.paramByName(QStringLiteral("peso")).setAsFloat(a.Peso_Gravar);
    q.paramByName(QStringLiteral("tipo_movimento")).setValue(producao);
    q.paramByName(QStringLiteral("especie_movimento")).setAsString(a.v_especieMovimento);
    q.paramByName(QStringLiteral("data_validade")).setValue(a.data_Validade);
    q.paramByName(QStringLiteral("quantidade")).setAsInteger(platform::strToIntDef(leitura.FPecas, 0));
    q.paramByName(QStringLiteral("tipo_embalagem")).setAsString(QStringLiteral("1"));
    q.paramByName(QStringLiteral("tara_total")).setAsFloat(a.p_tara);
    q.paramByName(QStringLiteral("reprocessamento")).setAsInteger(a.reprocessa ? 1 : 0);
    q.paramByName(QStringLiteral("reimpressao")).setAsInteger(a.reimpressao ? 1 : 0);
    q.paramByName(QStringLiteral("codigo_almoxarifado")).setAsFloat(a.codigo_almoxarifado);
    q.paramByName(QStringLiteral("tara_embalagem")).setAsFloat(a.tara_embalagem);
    q.paramByName(QStringLiteral("tara_caixa")).setAsFloat(a.peso_embalagem_externa);
    q.paramByName(QStringLiteral("data_etiqueta")).setAsDateTime(DataHoraServidor());
    // A language of 0 means none was chosen for the reading, so the default one is stored: idioma
    // 0 with idioma_padrao 2 stores 2.
    q.paramByName(QStringLiteral("id_idioma")).setAsFloat(entre.idioma != 0 ? entre.idioma : entre.idioma_padrao);
    q.paramByName(QStringLiteral("data_impressa")).setValue(a.data_impressa);
    q.paramByName(QStringLiteral("sexo")).setAsString(a.sexo);
    q.paramByName(QStringLiteral("origem")).setAsString(entre.Origem);
    q.paramByName(QStringLiteral("nome_terminal")).setAsString(m_contexto.nomeEstacao);
    q.paramByName(QStringLiteral("id_tabela_pcp")).setAsFloat(a.ordemProducaoVinculada);
    q.paramByName(QStringLiteral("id_item_tabela_pcp")).setAsFloat(a.itemOrdemProducao);
    q.paramByName(QStringLiteral("id_parametro_lote")).setAsFloat(entre.parametro_lote);
    q.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(entre.vLinhaProducao);
    q.paramByName(QStringLiteral("codigo_sif")).setAsString(QString::number(a.codigoSIF));
    // The sales order comes only with the product's details; without them the column gets no
    // value.
    q.paramByName(QStringLiteral("id_ordem_venda"))
        .setValue(a.detalhesProduto ? a.detalhesProduto->id_ordem_venda : QVariant());
    // The Null test comes before the conversion, and a value that does not convert to a valid date
    // is treated like Null. The time of day is cut off: 14:30 is stored as the start of the same
    // day.
    const QDateTime abate = platform::isNull(a.data_abate) ? QDateTime() : a.data_abate.toDateTime();
    q.paramByName(QStringLiteral("data_abate"))
        .setValue(abate.isValid() ? QVariant(abate.date().startOfDay()) : QVariant());
    q.paramByName(QStringLiteral("peso_padrao_real")).setAsFloat(a.vPesoPadraoReal);
    q.paramByName(QStringLiteral("id_processo")).setAsFloat(a.vIdProcesso);
    // The columns the line's box stores as fixed values; the label job's
    // own columns stay unbound (Null).
    q.paramByName(QStringLiteral("producao")).setAsInteger(1);
    q.paramByName(QStringLiteral("usuario_do_banco")).setAsInteger(1);
    q.paramByName(QStringLiteral("utiliza_processo_producao")).setAsInteger(0);
    q.paramByName(QStringLiteral("peso_recipiente")).setAsInteger(0);
    q.paramByName(QStringLiteral("qtde_vara")).setAsInteger(0);
    q.paramByName(QStringLiteral("tara_total_vara")).setAsInteger(0);
    q.execSql();

    // Runs after the insert and still before the caller's commit, so an exception here also takes
    // back the new box.
    m_ordem.VerificaQuantidadeProduzida(a);
    // Comes last because registro builds the log row from dados, which by now holds the box's id
    // and number. The row shares the box's transaction, so neither is committed without the other.
    return m_log.GravaSucesso(dados.registro(entre, m_contexto.linhaSelecionada));
}

// Must run on a connection where the server answers again, since the one that lost the commit
// cannot tell; the caller repeats it until then. It relies on vIdLoteEntrada still holding the id
// Grava drew.
bool RegistroCaixa::Gravada(const ApuracaoLeitura &apuracao)
{
    // The statement is set on the first call and kept for repeated attempts.
    if (m_confirma.sql().isEmpty())
        m_confirma.setSql(QStringLiteral("select count(*) QUANTIDADE from zarvo_pcp.lote_entrada\n"
                                         " where id_lote_entrada = :id_lote_entrada"));
    m_confirma.close();
    m_confirma.paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(apuracao.vIdLoteEntrada);
    m_confirma.open();
    // A count returns one row even when the box is missing, so no end-of-data test is needed: 0
    // means the commit did not take effect, 1 that it did.
    const bool gravada = m_confirma.fieldByName(QStringLiteral("QUANTIDADE")).asInteger() > 0;
    m_confirma.close();
    return gravada;
}
