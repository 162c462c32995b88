/*
 * Waits on the window's mailboxes for the raw text of the conveyor's supplier and turns it into
 * one reading, with vERRO set when that text reports a failure. The socket suppliers filter
 * repeats: the wait compares the mailbox with ControleValor, and the text taken is then stored
 * there so that it does not end the next wait. A supplier matching no branch falls through to the
 * serial reader, whose wait makes no such comparison.
 */
#include "production/EtapasLeitura.h"
#include "session/FornecedorEsteira.h"

#include "errors/CatalogoErros.h"
#include "production/TF_ProducaoAutomatizada.h"
#include "production/TThreadLeitura.h"

namespace {

using Caixa = TF_ProducaoAutomatizada::Caixa;

// Waits for a socket mailbox to hold a text other than the last one taken.
QString esperaTextoNovo(TThreadLeitura &t, Caixa caixa)
{
    QString bruto;
    t.janela().caixaPostal().waitUntil(
        [&](const QStringList &valores) {
            bruto = valores.value(caixa).trimmed();
            return !bruto.isEmpty() && bruto != valores.value(TF_ProducaoAutomatizada::ControleValor);
        },
        t.terminatedFlag());
    // A stop can end the wait while bruto still holds a text already taken, so the flag decides
    // here, not the text.
    return t.Terminated() ? QString() : bruto;
}

} // namespace

QString EtapasLeitura::ObtemLeitura(TThreadLeitura &t)
{
    TF_ProducaoAutomatizada &janela = t.janela();
    // An error left from the previous cycle would otherwise mark this reading as failed.
    t.vERRO.clear();
    const QString fornecedor = t.vEsteira;
    if (fornecedor == FornecedorEsteira::Torfresma || fornecedor == FornecedorEsteira::WRAutomacao) {
        const QString bruto = esperaTextoNovo(t, TF_ProducaoAutomatizada::RetornossServerAutomatizacao);
        if (bruto.isEmpty())
            return {};
        if (fornecedor == FornecedorEsteira::Torfresma) {
            const std::pair<const char *, const QString *> erros[] = {
                {"ERRO1", &ERROR_0024}, {"ERRO2", &ERROR_0025}, {"ERRO3", &ERROR_0026}, {"ERRO4", &ERROR_0027}};
            for (const auto &[texto, erro] : erros) {
                // Matches anywhere in the text and the first hit wins, so "ERRO12" counts as
                // ERRO1.
                if (bruto.contains(QLatin1String(texto))) {
                    t.vERRO = *erro;
                    break;
                }
            }
        } else if (bruto.contains(QLatin1String("NO READ"))) {
            t.vERRO = ERROR_0028;
        }
        if (!t.vERRO.isEmpty()) {
            janela.setCaixa(TF_ProducaoAutomatizada::ControleValor, QString());
            janela.setCaixa(TF_ProducaoAutomatizada::RetornossServerAutomatizacao, QString());
        }
        // With FStringAnterior "A", another "A" gives an empty reading, while "B" is returned as
        // it is.
        const QString leitura = bruto != t.FStringAnterior ? bruto : QString();
        janela.setCaixa(TF_ProducaoAutomatizada::ControleValor, bruto);
        t.Monitora(QStringLiteral("FStringAnterior   = ") + t.FStringAnterior);
        t.Monitora(QStringLiteral("String Lida Atual = ") + bruto);
        return leitura;
    }
    if (fornecedor == FornecedorEsteira::Aplipack) {
        const QString bruto = esperaTextoNovo(t, TF_ProducaoAutomatizada::RetornossClientAutomatizacao);
        if (bruto.isEmpty())
            return {};
        t.Monitora(QStringLiteral("Retorno PLC: ") + bruto);
        janela.setCaixa(TF_ProducaoAutomatizada::ControleValor, bruto);
        // The raw text is returned even on this error, so the caller must look at vERRO.
        if (bruto.contains(QLatin1String("NO LEIDO")))
            t.vERRO = ERROR_0023;
        return bruto;
    }
    if (fornecedor == FornecedorEsteira::Asuan) {
        // The tag server is read by the stages that own the OPC session;
        // without them there is nothing to wait for but the stop.
        janela.caixaPostal().waitUntil([](const QStringList &) { return false; }, t.terminatedFlag());
        return {};
    }
    // Serial bar-code reader.
    QString codigo;
    janela.caixaPostal().waitUntil(
        [&](const QStringList &valores) {
            codigo = valores.value(TF_ProducaoAutomatizada::RetornoComPortLeitor).trimmed();
            return !codigo.isEmpty();
        },
        t.terminatedFlag());
    if (t.Terminated())
        return {};
    // The length is taken after trimming: 24 or 26 characters are both rejected.
    if (codigo.size() == 25)
        return codigo;
    t.vERRO = ERROR_0019 + QStringLiteral(": ") + codigo;
    return QStringLiteral("00000000000000000000000000000g");
}
