/*
 * Turns one delivered reading string into fields, pre-label data and production context, stopping
 * at the first step that rejects. Interpreta drives the steps in a fixed order: the pre-label
 * lookup supplies the company that LeSif binds and the line from which origin and warehouse are
 * taken. Statements set in the constructor are rebound for each reading. Values meant for later
 * readings go into EntreLeituras, the others into Leitura and ApuracaoLeitura.
 */
#include "recording/InterpretacaoLeitura.h"

#include "errors/CatalogoErros.h"
#include "errors/LogProducaoAutomatica.h"
#include "platform/text/StrToFloat.h"
#include "platform/text/StrToInt.h"
#include "platform/text/Variants.h"
#include "recording/ConsultasGravacao.h"
#include "recording/StringLeitura.h"
#include "recording/ValoresLinha.h"
#include "session/CommonRoutines.h"

#include <stdexcept>

using namespace ValoresLinha;

namespace {

// The pre-label number as the database keys it; 0 when it is not a number.
double numeroPreEtiqueta(const QString &texto)
{
    // The lock, the consumed check and the lookup all convert through here, so they address the
    // same key.
    return platform::strToFloatDef(texto, 0);
}

} // namespace

// The context is held by reference and must outlive this object. Its line statement is checked
// now, since an empty one would otherwise show only at a reading's line lookup.
InterpretacaoLeitura::InterpretacaoLeitura(const ContextoLinha &contexto) : m_contexto(contexto)
{
    if (m_contexto.sqlLinhaProducao.isEmpty())
        throw std::logic_error("ContextoLinha::sqlLinhaProducao is empty");
    m_bloqueio.setSql(ConsultasGravacao::bloqueiaPreEtiqueta());
    m_preEtiqueta.setSql(ConsultasGravacao::preEtiquetaLinha());
    m_linhaProducao.setSql(m_contexto.sqlLinhaProducao);
    m_sif.setSql(ConsultasGravacao::sifEmpresa());
}

std::optional<Rejeicao> InterpretacaoLeitura::Interpreta(Leitura &leitura, ApuracaoLeitura &apuracao,
                                                         EntreLeituras &entre)
{
    // An empty reading also returns nullopt, with leitura and apuracao untouched, so nullopt alone
    // does not prove that the fields were filled.
    if (leitura.FRetorno.isEmpty())
        return std::nullopt;
    const StringLeitura texto(leitura.FRetorno);

    // 1. Product: a code that is not a number ends the thread.
    leitura.FCodigoProduto = texto.codigoProduto();
    if (auto r = texto.erroProduto())
        return r;

    // 2. Pre-label.
    leitura.FNumeroCaixa = texto.preEtiqueta();
    if (auto r = texto.erroPreEtiqueta())
        return r;

    // 3. Consumed check, after taking the pre-label's lock.
    if (PreEtiquetaConsumida(leitura))
        return Rejeicao(5);

    // 4. Pre-label, its line and a pending sample.
    if (auto r = VerificaPreEtiqueta(leitura, apuracao, entre))
        return r;

    // 5. The inspection number of the line's company.
    LeSif(apuracao);

    // 6. Class, line type and the gross weight in grams.
    leitura.FTemperatura = texto.temperatura();
    leitura.FTipoLinha = texto.tipoLinha();
    leitura.FPeso = texto.peso();
    // Grams are divided down for the recorded weight: 25000 gives 25. A missing gram value counts
    // as 0 here, and the test below decides on the rejection.
    apuracao.Peso_Gravar = texto.gramas().value_or(0) / 1000;
    if (auto r = texto.erroPeso())
        return r;

    // 7. Pieces; a PLC must always report them.
    leitura.FPecas = texto.pecas();
    if (auto r = texto.erroPecas(m_contexto.contagemPecasObrigatoria))
        return r;

    // 8. Origin of the production from the line's process type.
    DefineOrigem(apuracao, entre);

    // 9. Warehouse.
    DefineAlmoxarifado(apuracao, entre);

    // 10. Flags, and the plant's yield setting once per thread.
    apuracao.producao = false;
    apuracao.reprocessa = false;
    apuracao.reimpressao = false;
    // A null setting is stored as 0, since a null left here would be loaded again at the next
    // reading.
    if (platform::isEmptyOrNull(entre.utiliza_rendimento)) {
        const QVariant valor = ValorConfiguracao(QStringLiteral("utiliza_rendimento"));
        entre.utiliza_rendimento = platform::isNull(valor) ? QVariant(0) : valor;
    }
    return std::nullopt;
}

bool InterpretacaoLeitura::PreEtiquetaConsumida(const Leitura &leitura)
{
    const double idPreEtiqueta = numeroPreEtiqueta(leitura.FNumeroCaixa);
    // Opened only for the row lock, which lasts until the reading's transaction ends, not until
    // close. Asking whether the pre-label is consumed before holding the lock would let two
    // readings both be told no.
    m_bloqueio.close();
    m_bloqueio.paramByName(QStringLiteral("id_pre_etiqueta")).setAsFloat(idPreEtiqueta);
    m_bloqueio.open();
    m_bloqueio.close();
    return LogProducaoAutomatica::PreEtiquetaConsumida(m_consumida, idPreEtiqueta);
}

// Needs vEmpresa, so it runs after VerificaPreEtiqueta. No company row, or text that is not an
// integer after trimming, gives 0.
void InterpretacaoLeitura::LeSif(ApuracaoLeitura &apuracao)
{
    m_sif.close();
    m_sif.paramByName(QStringLiteral("codigo_empresa")).setAsFloat(apuracao.vEmpresa);
    m_sif.open();
    apuracao.codigoSIF =
        m_sif.eof() ? 0 : platform::strToIntDef(m_sif.fieldByName(QStringLiteral("sif")).asString().trimmed(), 0);
    m_sif.close();
}

void InterpretacaoLeitura::DefineOrigem(ApuracaoLeitura &apuracao, EntreLeituras &entre) const
{
    // Only an open line reaches this step.
    apuracao.Operacao = apuracao.linhaProducao->tipo_processo;
    // v_origem keeps the raw process type while entre.Origem gets the mapped one: a line of type
    // "D" gives "D" here and "P" there.
    apuracao.v_origem = apuracao.Operacao;
    static const std::pair<const char *, const char *> origens[] = {
        {"D", "P"}, {"E", "E"}, {"M", "M"}, {"I", "I"}, {"T", "T"}};
    for (const auto &[processo, origem] : origens) {
        if (apuracao.Operacao == QLatin1String(processo))
            entre.Origem = QLatin1String(origem);
    }
}

void InterpretacaoLeitura::DefineAlmoxarifado(ApuracaoLeitura &apuracao, const EntreLeituras &entre) const
{
    // The window's process, else the line's, else the order item the
    // previous reading resolved.
    const double almoxarifadoProcesso = m_contexto.processo ? m_contexto.processo->codigo_almoxarifado : 0;
    // Only a null line warehouse falls through to the order item; a stored 0 is taken as it is.
    // With process 0, line null and a previous order item at 7, the result is 7.
    if (almoxarifadoProcesso > 0)
        apuracao.codigo_almoxarifado = almoxarifadoProcesso;
    else if (apuracao.linhaProducao->codigo_almoxarifado_producao)
        apuracao.codigo_almoxarifado = *apuracao.linhaProducao->codigo_almoxarifado_producao;
    else
        apuracao.codigo_almoxarifado = entre.ordemProducao ? entre.ordemProducao->codigo_almoxarifado : 0;
}

std::optional<Rejeicao> InterpretacaoLeitura::VerificaPreEtiqueta(const Leitura &leitura, ApuracaoLeitura &apuracao,
                                                                  EntreLeituras &entre)
{
    m_preEtiqueta.close();
    m_preEtiqueta.paramByName(QStringLiteral("id_pre_etiqueta")).setAsFloat(numeroPreEtiqueta(leitura.FNumeroCaixa));
    m_preEtiqueta.open();
    if (m_preEtiqueta.eof()) {
        m_preEtiqueta.close();
        return Rejeicao(4);
    }
    // Set before the line is looked up, so that a rejection with 14 or 18 already finds this
    // pre-label's line.
    entre.vLinhaProducao = qint32(numero(coluna(m_preEtiqueta, "ID_LINHA_PRODUCAO")));
    apuracao.vEmpresa = numero(coluna(m_preEtiqueta, "CODIGO_EMPRESA"));
    apuracao.vPreEtiquetaOP = qint32(numero(coluna(m_preEtiqueta, "ID_TABELA_PCP")));
    // A sample that was due and not collected blocks the pre-label whatever
    // its line.
    const bool amostraPendente = texto(coluna(m_preEtiqueta, "AMOSTRA")) == QLatin1String("S") &&
                                 nulo(coluna(m_preEtiqueta, "DATA_COLETA_AMOSTRA"));
    m_preEtiqueta.close();

    m_linhaProducao.close();
    m_linhaProducao.paramByName(QStringLiteral("id_linha_producao")).setAsInteger(entre.vLinhaProducao);
    m_linhaProducao.open();
    apuracao.linhaProducao = LinhaProducao::de(m_linhaProducao);
    m_linhaProducao.close();
    std::optional<Rejeicao> rejeicao;
    // An unknown line leaves the error-label choice as it was. linhaProducao stays empty, and the
    // rejection keeps Interpreta from the steps that dereference it.
    if (!apuracao.linhaProducao) {
        rejeicao = Rejeicao(14);
    } else {
        entre.vImprimiEtiquetaErro = apuracao.linhaProducao->imprime_etiqueta_erro;
        apuracao.vEtiquetaOP = apuracao.linhaProducao->pre_etiqueta_id_tabela_pcp;
    }
    // Tested last so that it wins: an unknown line together with a pending sample gives 18, not
    // 14.
    if (amostraPendente)
        rejeicao = Rejeicao(18);
    return rejeicao;
}
