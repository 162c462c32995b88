/*
 * Builds the list of named, typed values that a label's SQL statement takes as parameters, read
 * from the label itself or looked up in the database. Each candidate is offered in a fixed order
 * and kept only if the statement uses its name. The mode and the internal-label flag decide which
 * names exist, their types and how empty values are treated.
 */
#include "labels/layouts/CatalogoParametrosEtiqueta.h"

#include "platform/text/Variants.h"
#include "session/CommonRoutines.h"

#include <functional>

namespace CatalogoParametrosEtiqueta {

namespace {

QVariant data(const QDateTime &d)
{
    // An invalid date becomes a null variant, so the parameter carries no value instead of an
    // invalid date.
    return d.isValid() ? QVariant(d) : QVariant();
}

QVariant texto(const QVariant &v)
{
    // Null stays null; converting it directly would lose the difference between no value and a
    // text.
    return platform::isNull(v) ? QVariant() : QVariant(platform::varToStr(v));
}

} // namespace

// The result follows the order of the offers below, not that of usados. For a label that is not
// internal, usados {PESO, DATA} gives DATA then PESO in ZPL mode, and PESO alone in another mode.
std::vector<TParametrosEtiqueta> Parametros(const TEtiqueta &e, Modo modo, const QStringList &usados,
                                            int quantidadeInternas)
{
    const bool zpl = modo == Modo::ZPL;
    std::vector<TParametrosEtiqueta> saida;
    // Values are computed only for names the statement uses: some are
    // lookups.
    const auto oferece = [&](const char *nome, TFieldType tipo, const std::function<QVariant()> &valor) {
        const QString n = QString::fromLatin1(nome);
        // The match is case-sensitive, so usados must hold the names in upper case as written
        // below. valor runs only inside this branch, which keeps unused lookups from reaching the
        // database.
        if (usados.contains(n))
            saida.push_back({n, valor(), tipo});
    };
    const auto empresa = [&]() -> QVariant {
        QVariant v = e.codigoEmpresa;
        // A production line's company takes precedence over the label's own; line id 0 means no
        // line and skips the lookup.
        if (e.idLinhaProducao != 0) {
            v = BuscaValorCampo(QStringLiteral("zarvo_pcp.LINHA_PRODUCAO"), QStringLiteral("CODIGO_EMPRESA"),
                                QStringLiteral("ID_LINHA_PRODUCAO"), QString(), e.idLinhaProducao);
            // Only outside ZPL does an empty lookup fall back to the label's company; in ZPL the
            // empty result is passed on.
            if (!zpl && platform::isEmptyOrNull(v))
                v = e.codigoEmpresa;
        }
        return v;
    };
    using enum TFieldType;
    oferece("ID_LOTE_ENTRADA", ftFloat, [&] { return e.idLoteEntrada; });
    oferece("NUMERO_CAIXA", ftString, [&] { return QVariant(e.numeroCaixa); });
    oferece("ID_IDIOMA", ftFloat, [&] { return e.idIdioma; });
    oferece("MAQUINA", ftString, [&] {
        const QVariant v =
            BuscaValorCampo(QStringLiteral("zarvo_pcp.PARAMETRO_BALANCA"), QStringLiteral("ID_PARAMETRO_BALANCA"),
                            QStringLiteral("upper(ESTACAO)"), QString(), NomeEstacao().toUpper());
        // ZPL gets the id as the lookup returned it, other modes get it as text, though both
        // declare the parameter a string.
        return zpl ? v : texto(v);
    });
    oferece("DATA_IMPRESSA", ftDateTime, [&] { return data(e.dataImpressa); });
    oferece("DATA_PRODUCAO", ftDateTime, [&] { return data(e.dataProducao); });
    if (zpl)
        oferece("DATA", ftDateTime, [&] { return data(e.dataProducao); });
    oferece("PESO", ftFloat, [&] { return QVariant(e.pesoLiquido); });
    oferece("NUMERO_LOTE", ftFloat, [&] { return QVariant(e.numeroLote); });
    oferece("DATA_VALIDADE", zpl ? ftDateTime : ftDate, [&] { return data(e.dataValidade); });
    oferece("QUANTIDADE", ftFloat, [&] { return QVariant(double(e.qtdPC)); });
    oferece("CODIGO_PRODUTO", ftString, [&] { return QVariant(e.codigoProduto); });
    oferece("TARA_CAIXA", ftFloat, [&] { return QVariant(e.taraCaixa); });
    oferece("TARA_EMBALAGEM", ftFloat, [&] { return QVariant(e.taraEmbalagem); });
    oferece("PESO_BRUTO", ftFloat, [&] { return QVariant(e.pesoBruto); });
    oferece("PESO_LIQUIDO", ftFloat, [&] { return QVariant(e.pesoLiquido); });
    oferece("SEQUENCIAL_PRODUTO", ftFloat, [&] { return QVariant(e.sequencialProduto); });
    oferece("CODIGO_EMPRESA", ftFloat, empresa);
    // Internal ZPL labels are left out because they offer EMPRESA further down with the product
    // code as text; without this test the name would be added twice.
    if (!zpl || !e.etiquetaInterna)
        oferece("EMPRESA", ftFloat, empresa);
    oferece("CLIENTE", ftFloat, [&] { return e.codigoCliente; });
    oferece("CODIGO_FABRICA", ftString, [&] { return QVariant(e.codigoFabricaCodBar); });
    oferece("PRODUTO_SIMILAR", ftString, [&] { return zpl ? e.codigoProdutoSimilar : texto(e.codigoProdutoSimilar); });
    oferece("SEQUENCIAL_PRODUTO_SIMILAR", ftFloat, [&] { return e.sequencialProdutoSimilar; });
    oferece("ID_CARCACA_PESAGEM", ftFloat, [&] { return e.idCarcacaPesagem; });
    oferece("CRACHA", ftString, [&] { return QVariant(e.cracha); });
    oferece("DATA_ABATE", ftDateTime, [&] { return e.dataAbate; });
    oferece("EMPRESA_CONECTADA", ftFloat, [] { return EmpresaAtual(); });
    oferece("ID_PALLET", ftFloat, [&] { return e.idPallet; });
    oferece("ID_GANCHEIRA", ftFloat, [&] { return e.idGancheira; });
    oferece("BANDA", ftInteger, [&] { return QVariant(e.banda); });
    if (zpl) {
        oferece("RASTREABILIDADE", ftString, [&] { return QVariant(e.rastreabilidade); });
        oferece("ID_TABELA_PCP", ftFloat, [&] { return e.idTabelaPcp; });
        oferece("ID_ITEM_TABELA_PCP", ftFloat, [&] { return e.idItemTabelaPcp; });
    }
    if (zpl && e.etiquetaInterna) {
        oferece("REPRESENTANTE", ftInteger, [&] { return QVariant(quantidadeInternas); });
        oferece("QUANTIDADE_ETIQUETAS", ftInteger, [&] { return QVariant(quantidadeInternas); });
        oferece("EMPRESA", ftString, [&] { return QVariant(e.codigoProduto); });
        oferece("CODIGO_BARRA", ftString, [&] { return QVariant(e.codigoBarrasEtiquetaInterna); });
        // These are added whether or not the statement uses their names, always as strings, and
        // after all the others.
        for (const auto &[parametro, valor] : e.Q_ParametrosAdicionais)
            saida.push_back({parametro, valor, ftString});
    }
    return saida;
}

} // namespace CatalogoParametrosEtiqueta
