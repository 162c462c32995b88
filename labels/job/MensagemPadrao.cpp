/*
 * Trims a message's ends and hands it to the operator's notice window.
 */
#include "labels/job/MensagemPadrao.h"

#include "platform/ui/OperatorUi.h"

void MostrarMensagemPadrao(const QString &Texto, int TamanhoFonte, bool DisparaSom)
{
    qsizetype inicio = 0, fim = Texto.size();
    // Cuts spaces and control characters at the ends only: "\r Falha \n" becomes "Falha". A text
    // made of nothing else ends up empty.
    while (inicio < fim && Texto.at(inicio).unicode() <= 0x20)
        ++inicio;
    while (fim > inicio && Texto.at(fim - 1).unicode() <= 0x20)
        --fim;
    platform::OperatorUi::Request pedido;
    pedido.style = platform::OperatorUi::Style::Standard;
    pedido.caption = QStringLiteral("Mensagem");
    pedido.text = Texto.mid(inicio, fim - inicio);
    pedido.buttons = platform::OperatorUi::Ok;
    pedido.fontPoints = TamanhoFonte;
    pedido.errorSound = DisparaSom;
    platform::OperatorUi::instance().notify(pedido);
}
