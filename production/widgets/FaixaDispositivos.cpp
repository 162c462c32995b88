/*
 * Shows one coloured label for each device name given by ContadoresLinha. The constructor makes
 * the labels once and keeps them by name; atualiza() then reads the current states and sets each
 * label's colour and tool tip. It has no timer or connection of its own, so the owner has to call
 * atualiza() after a state changes.
 */
#include "production/widgets/FaixaDispositivos.h"

#include "production/TF_ProducaoAutomatizada.h"

#include <QHBoxLayout>
#include <QLabel>

FaixaDispositivos::FaixaDispositivos(std::shared_ptr<ContadoresLinha> contadores, QWidget *parent)
    : QWidget(parent), m_contadores(std::move(contadores))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    for (const QString &nome : ContadoresLinha::nomesDispositivos()) {
        auto *indicador = new QLabel(ContadoresLinha::rotuloDispositivo(nome), this);
        indicador->setObjectName(QStringLiteral("dispositivo_") + nome);
        indicador->setAlignment(Qt::AlignCenter);
        indicador->setMargin(3);
        layout->addWidget(indicador);
        m_indicadores.insert(nome, indicador);
    }
    // Gives the labels their first colours without waiting for a change.
    atualiza();
}

void FaixaDispositivos::atualiza()
{
    const QMap<QString, ContadoresLinha::Dispositivo> estados = m_contadores->dispositivos();
    for (auto it = m_indicadores.cbegin(); it != m_indicadores.cend(); ++it) {
        // A device absent from the states yields a default-constructed Dispositivo; the grey below
        // stays unless the state is Ativo or Inativo.
        const ContadoresLinha::Dispositivo estado = estados.value(it.key());
        QString fundo = QStringLiteral("#a0a0a0");
        if (estado.estado == ContadoresLinha::Estado::Ativo)
            fundo = QColor(TF_ProducaoAutomatizada::corVerde).name();
        else if (estado.estado == ContadoresLinha::Estado::Inativo)
            fundo = QColor(Qt::red).name();
        it.value()->setStyleSheet(
            QStringLiteral("QLabel { color: white; background: %1; border-radius: 3px; }").arg(fundo));
        QString dica = ContadoresLinha::textoDispositivo(it.key(), estado);
        if (estado.estado == ContadoresLinha::Estado::Ativo)
            dica += QStringLiteral(" desde ") + estado.desde.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        it.value()->setToolTip(dica);
    }
}
