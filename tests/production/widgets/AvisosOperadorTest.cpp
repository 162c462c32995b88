/*
 * Feeds an AvisosOperador with line starts and stops, failures, device changes and box outcomes,
 * and checks the chip, the guidance text and the last box it gives back. Small builders make the
 * device states and outcomes, stamped from one fixed instant so that clock times can be written
 * into the expected texts. The object remembers what it was told, so the calls of a test form a
 * sequence in which later expectations rest on earlier calls. Guidance that depends on elapsed
 * time is asked for a chosen moment, and one test waits in a real event loop.
 */
#include "production/AvisosOperador.h"
#include "errors/CatalogoErros.h"

#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Cor = AvisosOperador::Cor;
using Estado = ContadoresLinha::Estado;

// Set once at static initialisation, so it already lies a little in the past when a test runs.
const QDateTime agora = QDateTime::currentDateTime();

// haSegundos counts back from agora: 60 is a change one minute earlier, 0 one at agora itself, and
// -1 one a second later, which ranks as newer than 0.
ContadoresLinha::Dispositivo dispositivo(Estado estado, const QString &detalhe = {}, int haSegundos = 60)
{
    // A device not in use gets a null time, so haSegundos has no effect on it.
    return {estado, estado == Estado::NaoUsado ? QDateTime() : agora.addSecs(-haSegundos), detalhe};
}

DesfechoCaixa aprovada(const QString &numero, double peso)
{
    DesfechoCaixa d;
    d.desfecho = DesfechoLeitura::Sucesso;
    d.numeroCaixa = numero;
    d.peso = peso;
    d.quando = agora;
    return d;
}

// The weight is -1 unless given, and numeroCaixa is left unset; the last-box test relies on that
// when it expects an empty number after a rejection.
DesfechoCaixa rejeitada(const QString &vERRO, double peso = -1)
{
    DesfechoCaixa d;
    d.desfecho = DesfechoLeitura::Rejeicao;
    d.vERRO = vERRO;
    d.peso = peso;
    d.quando = agora;
    return d;
}

TEST(AvisosOperador, ChipsFollowTheDeviceOnlyWhileTheLineRunsAndTheLinkShowsAFailedStartOrStop)
{
    AvisosOperador avisos;
    // The rows are a script played on one object: an empty passo keeps the line as the row above
    // left it, so the rows cannot be reordered.
    const struct
    {
        const char *momento;
        std::function<void()> passo;
        Estado estado; // the counters' state of the device
        const char *nome;
        Cor cor;
        const char *dica; // a part of the tool tip
    } casos[] = {
        {"never started", [] {}, Estado::Inativo, "esteira", Cor::Cinza, "linha parada"},
        {"never started", [] {}, Estado::Ativo, "balanca", Cor::Cinza, "linha parada"},
        {"running", [&] { avisos.linhaIniciada(); }, Estado::Ativo, "esteira", Cor::Verde, "ativo desde"},
        {"running", [] {}, Estado::Inativo, "impressora", Cor::Vermelho, "sem papel"},
        {"running", [] {}, Estado::NaoUsado, "plc", Cor::Cinza, "não utilizado"},
        // The line takes its link down when stopped: grey, not red.
        {"stopped", [&] { avisos.linhaParada(); }, Estado::Inativo, "esteira", Cor::Cinza, "linha parada"},
        // The channel had reported the link up before its open failed.
        {"start failed",
         [&] {
             // The line is marked as started first, so the failure must also take it back to
             // stopped: the next row expects the reader's chip grey although its state is Ativo.
             avisos.linhaIniciada();
             avisos.inicioFalhou(QStringLiteral("porta 5001 em uso"));
         },
         Estado::Ativo, "esteira", Cor::Vermelho, "porta 5001 em uso"},
        {"start failed", [] {}, Estado::Ativo, "leitor", Cor::Cinza, "linha parada"},
        {"started again", [&] { avisos.linhaIniciada(); }, Estado::Ativo, "esteira", Cor::Verde, "ativo"},
        {"thread ended", [&] { avisos.threadFalhou(QStringLiteral("conexão perdida")); }, Estado::Inativo, "esteira",
         Cor::Vermelho, "conexão perdida"},
        {"stopped after the error", [&] { avisos.linhaParada(); }, Estado::Inativo, "esteira", Cor::Vermelho,
         "conexão perdida"},
    };
    for (const auto &caso : casos) {
        caso.passo();
        // The detail is the same for each row, but only the printer's row expects it in the tool
        // tip; the failed rows expect the failure's reason instead.
        const AvisosOperador::Chip chip =
            avisos.chip(QLatin1String(caso.nome), dispositivo(caso.estado, QStringLiteral("sem papel")));
        EXPECT_EQ(chip.cor, caso.cor) << caso.momento << " " << caso.nome;
        EXPECT_TRUE(chip.dica.contains(QString::fromUtf8(caso.dica)))
            << caso.momento << ": " << chip.dica.toStdString();
    }
}

TEST(AvisosOperador, ADeviceDownIsToldAfterItsGraceWithWhatToDoUntilItIsBack)
{
    AvisosOperador avisos;
    int alterado = 0;
    QEventLoop espera;
    // A quit before exec has no lasting effect, because exec clears it; signals sent until then
    // are only counted.
    QObject::connect(&avisos, &AvisosOperador::alterado, [&] {
        ++alterado;
        espera.quit();
    });
    avisos.dispositivoAlterado(QStringLiteral("balanca"), dispositivo(Estado::Inativo));
    EXPECT_TRUE(avisos.orientacao().isEmpty()) << "a stopped line's devices need nobody";

    avisos.linhaIniciada();
    // Down since agora itself, so the grace ends exactly at agora plus carenciaSegundos. The next
    // two checks pin that edge: silent one second before it, told on it.
    avisos.dispositivoAlterado(QStringLiteral("balanca"), dispositivo(Estado::Inativo, QStringLiteral("ttyUSB0"), 0));
    EXPECT_TRUE(avisos.orientacao(agora.addSecs(AvisosOperador::carenciaSegundos - 1)).isEmpty());
    const QString aviso = avisos.orientacao(agora.addSecs(AvisosOperador::carenciaSegundos));
    EXPECT_TRUE(aviso.startsWith(
        QStringLiteral("Balança desconectada desde %1 (ttyUSB0).").arg(agora.toString(QStringLiteral("HH:mm:ss")))))
        << aviso.toStdString();
    EXPECT_TRUE(aviso.contains(QStringLiteral("Verifique o cabo"))) << aviso.toStdString();
    // Remembered here so that the signals of the calls above do not count as the one awaited.
    const int antes = alterado;
    // Ends the wait two seconds after the grace, so that a signal that does not come fails the
    // check below instead of hanging the test.
    QTimer::singleShot((AvisosOperador::carenciaSegundos + 2) * 1000, &espera, &QEventLoop::quit);
    espera.exec();
    EXPECT_GT(alterado, antes) << "told again once the grace passed";

    // The printer's reason is the job's own text.
    avisos.dispositivoAlterado(QStringLiteral("impressora"),
                               dispositivo(Estado::Inativo, QStringLiteral("Connection refused"), -1));
    // The printer went down one second after the scale, and at 60 seconds both are told: the newer
    // in words, the other as [+1].
    const QString dois = avisos.orientacao(agora.addSecs(60));
    EXPECT_TRUE(dois.startsWith(QStringLiteral("A impressora recusa etiquetas"))) << dois.toStdString();
    EXPECT_TRUE(dois.contains(QStringLiteral("(Connection refused)")));
    EXPECT_TRUE(dois.endsWith(QStringLiteral("[+1]"))) << "the newest first, and the scale is still down";

    avisos.dispositivoAlterado(QStringLiteral("impressora"), dispositivo(Estado::Ativo));
    EXPECT_TRUE(avisos.orientacao(agora.addSecs(60)).startsWith(QStringLiteral("Balança desconectada")));
    avisos.dispositivoAlterado(QStringLiteral("balanca"), dispositivo(Estado::Ativo));
    EXPECT_TRUE(avisos.orientacao().isEmpty());

    // Down for 60 seconds by default, so it is told at once, without passing a moment.
    avisos.dispositivoAlterado(QStringLiteral("leitor"), dispositivo(Estado::Inativo));
    EXPECT_FALSE(avisos.orientacao().isEmpty());
    avisos.linhaParada();
    EXPECT_TRUE(avisos.orientacao().isEmpty()) << "the operator's stop clears the devices' problems";
}

TEST(AvisosOperador, ARunOfOneRejectionIsToldUntilABoxPasses)
{
    AvisosOperador avisos;
    avisos.linhaIniciada();
    // Starts at 1 and so sends one rejection fewer than the limit: with the 3 named in the text
    // below, two.
    for (int i = 1; i < AvisosOperador::rejeicoesSeguidas; ++i)
        avisos.leituraRespondida(rejeitada(ERROR_0005));
    EXPECT_TRUE(avisos.orientacao().isEmpty());
    avisos.leituraRespondida(rejeitada(ERROR_0005));
    EXPECT_EQ(avisos.orientacao(),
              QStringLiteral("3 caixas seguidas rejeitadas: %1. As pré-etiquetas já foram usadas: confira se não estão "
                             "sendo reimpressas ou reaproveitadas.")
                  .arg(ERROR_0005));
    avisos.leituraRespondida(rejeitada(ERROR_0005));
    EXPECT_TRUE(avisos.orientacao().startsWith(QStringLiteral("4 caixas seguidas")))
        << avisos.orientacao().toStdString();

    // This starts a run of 1 for another code; the run already told stays with its count of 4.
    avisos.leituraRespondida(rejeitada(ERROR_0009, 61.2));
    EXPECT_TRUE(avisos.orientacao().startsWith(QStringLiteral("4 caixas seguidas")))
        << "another rejection does not solve it";
    // With these two ERROR_0009 reaches 3 in a row and is told, while the ERROR_0005 run becomes
    // the [+1].
    avisos.leituraRespondida(rejeitada(ERROR_0009));
    avisos.leituraRespondida(rejeitada(ERROR_0009));
    EXPECT_TRUE(avisos.orientacao().contains(QStringLiteral("calibração da balança")))
        << "the newest run is told first";
    EXPECT_TRUE(avisos.orientacao().endsWith(QStringLiteral("[+1]")));
    avisos.leituraRespondida(aprovada(QStringLiteral("00000001001"), 19.96));
    EXPECT_TRUE(avisos.orientacao().isEmpty()) << "a box that passes ends the run";
}

TEST(AvisosOperador, TheThreadsStopIsToldWithItsReasonUntilTheNextStart)
{
    AvisosOperador avisos;
    avisos.linhaIniciada();
    avisos.threadFalhou(QStringLiteral("ORA-03113: end-of-file on communication channel"), agora);
    // The stop follows the failure and must not wipe its reason, unlike the devices' problems,
    // which a stop clears.
    avisos.linhaParada();
    EXPECT_EQ(avisos.orientacao(),
              QStringLiteral("A linha parou às %1: ORA-03113: end-of-file on communication channel. Verifique o banco "
                             "de dados e o equipamento e pressione Iniciar (F10).")
                  .arg(agora.toString(QStringLiteral("HH:mm:ss"))));
    avisos.linhaIniciada();
    EXPECT_TRUE(avisos.orientacao().isEmpty());

    avisos.inicioFalhou(QStringLiteral("porta 5001 em uso"));
    EXPECT_EQ(avisos.orientacao(),
              QStringLiteral("A linha não iniciou: porta 5001 em uso. Corrija a causa e pressione Iniciar (F10)."));
    EXPECT_FALSE(avisos.rodando());
}

TEST(AvisosOperador, TheLastBoxIsItsWeightAndWhetherItPassed)
{
    AvisosOperador avisos;
    EXPECT_FALSE(avisos.ultimaCaixa().existe);
    avisos.leituraRespondida(aprovada(QStringLiteral("00000001001"), 19.96));
    EXPECT_TRUE(avisos.ultimaCaixa().aprovada);
    EXPECT_EQ(avisos.ultimaCaixa().numeroCaixa, QStringLiteral("00000001001"));
    EXPECT_DOUBLE_EQ(avisos.ultimaCaixa().peso, 19.96);

    // A rejected box keeps its weight, but the number of the approved box before it must not
    // linger.
    avisos.leituraRespondida(rejeitada(ERROR_0009, 61.2));
    EXPECT_FALSE(avisos.ultimaCaixa().aprovada);
    EXPECT_EQ(avisos.ultimaCaixa().mensagem, ERROR_0009);
    EXPECT_TRUE(avisos.ultimaCaixa().numeroCaixa.isEmpty());
    EXPECT_DOUBLE_EQ(avisos.ultimaCaixa().peso, 61.2);

    // Built as a rejection and then turned into an exception; the message becomes the error's
    // text, a hyphen and the exception's text.
    DesfechoCaixa excecao = rejeitada(ERROR_9999);
    excecao.desfecho = DesfechoLeitura::Excecao;
    excecao.excecao = QStringLiteral("disk full");
    avisos.leituraRespondida(excecao);
    EXPECT_EQ(avisos.ultimaCaixa().mensagem, ERROR_9999 + QStringLiteral("-disk full"));

    avisos.esqueceUltimaCaixa();
    EXPECT_FALSE(avisos.ultimaCaixa().existe);
}

} // namespace
