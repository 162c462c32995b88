/*
 * Builds a TEtiqueta from the [etiqueta] group of an INI file, with keys that are the member names
 * themselves. ler() walks the keys, finds each in tabela() and lets atribui() convert the text
 * according to the member's type. Problems are collected in the caller's list instead of stopping
 * the read, so one run reports them together. listaLoteAbate is a list of pairs, has no entry in
 * the table and is handled apart in both campos() and ler().
 */
#include "PedidoEtiqueta.h"

#include "platform/db/Dialect.h"

#include <QFile>
#include <QSettings>
#include <functional>
#include <map>
#include <variant>

namespace {

using Membro = std::variant<bool TEtiqueta::*, int TEtiqueta::*, qint16 TEtiqueta::*, double TEtiqueta::*,
                            QString TEtiqueta::*, QVariant TEtiqueta::*, QDateTime TEtiqueta::*>;

// Makes the key and the member pointer from one name, so the two cannot drift apart. Renaming a
// member of TEtiqueta therefore also renames the key that files must use.
#define CAMPO(nome)                                                                                                    \
    {                                                                                                                  \
        QStringLiteral(#nome), &TEtiqueta::nome                                                                        \
    }

// Built on the first call and shared afterwards. A new field needs one line here, provided its
// type is among the alternatives of Membro; a new type also needs a look at the branches of
// atribui().
const std::map<QString, Membro> &tabela()
{
    static const std::map<QString, Membro> campos = {
        CAMPO(geraLoteEntrada),
        CAMPO(geraProducaoAutomatica),
        CAMPO(validaTesteira),
        CAMPO(seta2ViaImpressa),
        CAMPO(idMotivoSegundaVia),
        CAMPO(validaPcPrdRastreabilidade),
        CAMPO(atualizaPrateleira),
        CAMPO(usaSpoolImpressora),
        CAMPO(imprimeTesteira),
        CAMPO(utilizaRendimento),
        CAMPO(OrdemProducaoGenerica),
        CAMPO(qtdEtiquetas),
        CAMPO(validaQtdMinima),
        CAMPO(qtdPcMinima),
        CAMPO(validaQtdMaxima),
        CAMPO(qtdPcMaxima),
        CAMPO(validaPesoMinimoMaximo),
        CAMPO(pesoMinimo),
        CAMPO(pesoMaximo),
        CAMPO(PreEtiquetaID),
        CAMPO(PreEtiquetaQtdePecas),
        CAMPO(PreEtiquetasLeitura),
        CAMPO(origemProcessoLinha),
        CAMPO(operacaoProcessoTela),
        CAMPO(sequencialProduto),
        CAMPO(codigoProduto),
        CAMPO(unidadeMedidaProduto),
        CAMPO(tipoPrateleira),
        CAMPO(portaImpressora),
        CAMPO(qtdPC),
        CAMPO(validaTara),
        CAMPO(tara),
        CAMPO(taraEmbalagem),
        CAMPO(taraCaixa),
        CAMPO(validaPeso),
        CAMPO(pesoLiquido),
        CAMPO(pesoBruto),
        CAMPO(dataProducao),
        CAMPO(dataImpressa),
        CAMPO(validarDataValidade),
        CAMPO(dataValidade),
        CAMPO(dataAbate),
        CAMPO(dataCongelamento),
        CAMPO(sexo),
        CAMPO(reimpressao),
        CAMPO(reprocessamento),
        CAMPO(tipoMovimento),
        CAMPO(especieMovimento),
        CAMPO(numeroCaixa),
        CAMPO(codigoSif),
        CAMPO(numeroLote),
        CAMPO(idParametroLote),
        CAMPO(idLocalProducao),
        CAMPO(tipoEmbalagem),
        CAMPO(idOrdemVenda),
        CAMPO(sequencialPedido),
        CAMPO(idTabelaPcp),
        CAMPO(idItemTabelaPcp),
        CAMPO(idLoteAnteriorRep),
        CAMPO(cracha),
        CAMPO(idLoteEntrada),
        CAMPO(idLinhaProducao),
        CAMPO(codigoEmpresa),
        CAMPO(validaIdiomaProduto),
        CAMPO(idIdioma),
        CAMPO(idLayoutImpressao),
        CAMPO(idLayoutImpressaoSecundaria),
        CAMPO(imprimeCodigoFabricaCodBar),
        CAMPO(sqlFixaImpressao),
        CAMPO(idPallet),
        CAMPO(atualizaLoteAbate),
        CAMPO(nomeTerminal),
        CAMPO(pesoPadraoReal),
        CAMPO(utilizaProcessoProducao),
        CAMPO(idProcesso),
        CAMPO(agruparProcesso),
        CAMPO(qtdeVara),
        CAMPO(idRecipienteIndustrial),
        CAMPO(taraTotalVara),
        CAMPO(pesoRecipiente),
        CAMPO(dataBaseName),
        CAMPO(setaImpressaoClassificacaoFinalRastreabilidade),
        CAMPO(idRecepcaoOrigem),
        CAMPO(idRastreioOrigem),
        CAMPO(etiquetaRetornoMateriaPrima),
        CAMPO(pesoRetornoMateriaPrima),
        CAMPO(qtdeEtiquetaRetorno),
    };
    return campos;
}

#undef CAMPO

// Reads with a decimal point whatever the system's locale: "1.5" is a number, "1,5" is not. Empty
// text gives nullopt, so a numeric field cannot be cleared with an empty value.
std::optional<double> numero(const QString &texto)
{
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// Sets one field from its text; false when the text is not of its type.
bool atribui(TEtiqueta &e, const Membro &membro, const QString &texto)
{
    const QString t = texto.trimmed();
    return std::visit(
        [&](auto campo) -> bool {
            using T = std::remove_reference_t<decltype(e.*campo)>;
            if constexpr (std::is_same_v<T, bool>) {
                // Exactly these four words, in any case; "sim" or an empty text is refused rather
                // than taken as false.
                const QString v = t.toLower();
                if (v != QLatin1String("1") && v != QLatin1String("0") && v != QLatin1String("true") &&
                    v != QLatin1String("false"))
                    return false;
                e.*campo = v == QLatin1String("1") || v == QLatin1String("true");
            } else if constexpr (std::is_same_v<T, QString>) {
                // Stores the text as it came, not the trimmed copy, since spaces may be part of a
                // string.
                e.*campo = texto;
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                // Ten characters are taken as a date without a time and get midnight: "2024-03-05"
                // is read as "2024-03-05 00:00:00".
                const QDateTime d =
                    platform::Dialect::fromCanonicalDateTime(t.size() == 10 ? t + QStringLiteral(" 00:00:00") : t);
                // Empty text is accepted and leaves the field without a date; other text must be a
                // valid one.
                if (!t.isEmpty() && !d.isValid())
                    return false;
                e.*campo = d;
            } else if constexpr (std::is_same_v<T, QVariant>) {
                // The type is found by trial, and the order matters: empty gives a null variant,
                // then a number, then a date, and what is left stays text. "0012" is thus stored
                // as the number 12, not as a string.
                if (t.isEmpty()) {
                    e.*campo = QVariant();
                } else if (const auto n = numero(t)) {
                    e.*campo = *n;
                } else {
                    const QDateTime d =
                        platform::Dialect::fromCanonicalDateTime(t.size() == 10 ? t + QStringLiteral(" 00:00:00") : t);
                    e.*campo = d.isValid() ? QVariant(d) : QVariant(texto);
                }
            } else {
                const auto n = numero(t);
                if (!n)
                    return false;
                // For the integer members the cast drops the fraction: "2.9" is stored as 2 and no
                // error is reported.
                e.*campo = static_cast<T>(*n);
            }
            return true;
        },
        membro);
}

} // namespace

QStringList PedidoEtiqueta::campos()
{
    // The names come out in the map's sorted order, with listaLoteAbate added last because the
    // table lacks it.
    QStringList nomes;
    for (const auto &[nome, membro] : tabela())
        nomes << nome;
    nomes << QStringLiteral("listaLoteAbate");
    return nomes;
}

// Fields without a key keep the defaults of TEtiqueta, and a refused value leaves its field
// unchanged. The record is returned even when something failed, so the caller must look at erros
// before using it; messages are appended and the list is not cleared.
TEtiqueta PedidoEtiqueta::ler(const QString &arquivo, QStringList &erros)
{
    TEtiqueta e;
    // QSettings treats a missing file as an empty one, without an error, so its absence has to be
    // tested here.
    if (!QFile::exists(arquivo)) {
        erros << QStringLiteral("%1: file not found").arg(arquivo);
        return e;
    }
    QSettings ini(arquivo, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        erros << QStringLiteral("%1: not an INI file").arg(arquivo);
        return e;
    }
    ini.beginGroup(QStringLiteral("etiqueta"));
    // childKeys() gives only the keys directly in the group; those in a subgroup are passed over
    // without a message.
    for (const QString &chave : ini.childKeys()) {
        const QVariant bruto = ini.value(chave);
        // QSettings splits unquoted values at commas.
        const QString texto =
            bruto.typeId() == QMetaType::QStringList ? bruto.toStringList().join(QLatin1Char(',')) : bruto.toString();
        if (chave == QLatin1String("listaLoteAbate")) {
            // "10:5,11:3" appends the pairs 10 and 5, then 11 and 3. Empty parts, such as after a
            // trailing comma, are skipped.
            for (const QString &par : texto.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList partes = par.split(QLatin1Char(':'));
                // value() gives an empty string past the end, so "10" without a colon fails in
                // numero() instead of reading out of range; "10:5:2" is caught by the size.
                const auto lote = numero(partes.value(0));
                const auto pecas = numero(partes.value(1));
                if (partes.size() != 2 || !lote || !pecas) {
                    erros << QStringLiteral("listaLoteAbate: \"%1\" is not lot:pieces").arg(par.trimmed());
                    // Only the bad pair is dropped; the good ones around it are still appended.
                    continue;
                }
                e.listaLoteAbate.append({*lote, *pecas});
            }
            continue;
        }
        const auto it = tabela().find(chave);
        if (it == tabela().end()) {
            erros << QStringLiteral("%1: unknown field").arg(chave);
            continue;
        }
        if (!atribui(e, it->second, texto))
            erros << QStringLiteral("%1: \"%2\" is not a value of this field").arg(chave, texto);
    }
    return e;
}
