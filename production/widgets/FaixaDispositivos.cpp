/*
 * Draws one coloured chip per device of the line and keeps it in step with the device's state. The
 * constructor makes the labels once from the list of names; atualiza() then passes each state
 * through the operator notices, which decide colour and tool tip. The notices are held by
 * reference and must outlive every call of atualiza(). A language change runs the same refresh.
 */
#include "production/widgets/FaixaDispositivos.h"

#include "production/TF_ProducaoAutomatizada.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

FaixaDispositivos::FaixaDispositivos(std::shared_ptr<ContadoresLinha> contadores, const AvisosOperador &avisos,
                                     QWidget *parent)
    : QWidget(parent), m_contadores(std::move(contadores)), m_avisos(avisos)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    for (const QString &nome : ContadoresLinha::nomesDispositivos()) {
        auto *indicador = new QLabel(this);
        indicador->setObjectName(QStringLiteral("dispositivo_") + nome);
        indicador->setAlignment(Qt::AlignCenter);
        indicador->setMargin(6);
        QFont negrito = indicador->font();
        negrito.setPointSize(12);
        negrito.setBold(true);
        indicador->setFont(negrito);
        layout->addWidget(indicador);
        m_indicadores.insert(nome, indicador);
    }
    atualiza();
}

void FaixaDispositivos::atualiza()
{
    const QMap<QString, ContadoresLinha::Dispositivo> estados = m_contadores->dispositivos();
    for (auto it = m_indicadores.cbegin(); it != m_indicadores.cend(); ++it) {
        // A device absent from the map gets a default-constructed state from value(), so chip() is
        // asked about it all the same.
        const AvisosOperador::Chip chip = m_avisos.chip(it.key(), estados.value(it.key()));
        // Grey is the starting value: whatever is neither green nor red keeps it.
        QString fundo = QStringLiteral("#a0a0a0");
        if (chip.cor == AvisosOperador::Cor::Verde)
            fundo = QColor(TF_ProducaoAutomatizada::corVerde).name();
        else if (chip.cor == AvisosOperador::Cor::Vermelho)
            fundo = QColor(TF_ProducaoAutomatizada::corVermelha).name();
        const QString folha = QStringLiteral("QLabel { color: white; background: %1; border-radius: 3px; }").arg(fundo);
        QLabel *indicador = it.value();
        // Setting a style sheet makes Qt style the label again, so an unchanged one is skipped.
        if (indicador->styleSheet() != folha)
            indicador->setStyleSheet(folha);
        indicador->setProperty("cor", int(chip.cor));
        indicador->setText(AvisosOperador::nomeDispositivo(it.key()));
        indicador->setToolTip(chip.dica);
    }
}

void FaixaDispositivos::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        atualiza();
}
