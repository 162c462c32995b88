// The scale's decoder, the serial packet splitter and the conveyor message
// framer, each fed the same bytes in chunks of fuzzed sizes and settings.
#include "FuzzInput.h"
#include "peripherals/TBalanca.h"
#include "platform/devices/MessageFramer.h"
#include "platform/devices/PacketSplitter.h"

#include <QVariant>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput in(data, size);
    TBalanca balanca;
    // Each setting takes one byte, reduced by its limit: byte 45 read with number(40) gives 5. The
    // order of these calls is the input's layout, so a setting added or moved changes what saved
    // inputs mean.
    balanca.setPosicaoCaracterEstabilizacao(qint16(in.number(40)));
    balanca.setPosicaoInicioPeso(qint16(in.number(40)));
    balanca.setTamanhoPeso(qint16(in.number(20)));
    balanca.setCasasDecimaisPeso(qint16(in.number(6)));
    balanca.setUtilizaEstabilizacaoBalanca(qint16(in.number(2)));
    balanca.setQuantidadeVerificacoesPeso(qint16(in.number(5)));
    balanca.setUtilizaProtocoloPrt1(in.number(2) == 1);
    balanca.setProtocoloCapturaPeso(qint16(in.number(4)));
    balanca.setCaracterInicioString(in.number(256));
    balanca.setTamanhoBuffer(qint16(in.number(40)));
    balanca.setFormaEnvioPeso(qint16(in.number(4)));
    balanca.setPosicaoInicioIndicadorPesagem(qint16(in.number(40)));
    balanca.setTamanhoIndicadorPesagem(qint16(in.number(10)));
    balanca.setCaracterPesoEstavel(QString::fromLatin1(in.text()));

    platform::PacketSplitter splitter;
    splitter.setStartString(in.text());
    splitter.setStopString(in.text());
    // The lambdas hold balanca by reference. It is declared before the splitter and the framer, so
    // it outlives both.
    QObject::connect(&splitter, &platform::PacketSplitter::packetReceived,
                     [&](const QByteArray &packet) { balanca.processarString(QString::fromLatin1(packet)); });
    platform::MessageFramer framer(std::chrono::milliseconds(30));
    QObject::connect(&framer, &platform::MessageFramer::messageReceived,
                     [&](const QByteArray &message) { balanca.processarString(QString::fromLatin1(message)); });

    // Ends for any input: text() moves past its separator even when the chunk is empty, and past
    // the end when no separator is left.
    while (!in.done()) {
        const QByteArray chunk = in.text();
        splitter.feed(chunk);
        framer.feed(chunk);
        const QString mensagem = balanca.geraStringLeitura(QString::fromLatin1(chunk));
        if (!mensagem.isEmpty())
            balanca.processarString(mensagem);
        // The chunk's length decides, so weighing starts between chunks of 3, 10 or 17 bytes
        // without spending input.
        if (chunk.size() % 7 == 3)
            balanca.iniciaPesagem();
    }
    // No event loop runs here to drive a timeout, so the framer is flushed explicitly.
    framer.flush();
    return 0;
}
