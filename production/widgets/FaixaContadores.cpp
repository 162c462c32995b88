/*
 * Shows the line's counters as text, and the leading rejection codes on buttons that double as a
 * filter. The constructor builds the widgets once and starts a timer; each tick takes a snapshot
 * and rewrites the captions from it. A click toggles the chosen code, redraws the strip and emits
 * the new filter. The choice is kept in m_filtro and not in the buttons, because a button may
 * stand for another code after the next tick.
 */
#include "production/widgets/FaixaContadores.h"

#include "production/ContadoresLinha.h"

#include "platform/text/FormatFloat.h"

#include <QHBoxLayout>

FaixaContadores::FaixaContadores(std::shared_ptr<const ContadoresLinha> contadores, QWidget *parent)
    : QWidget(parent), m_contadores(std::move(contadores)), m_caixas(new QLabel(this)), m_porMinuto(new QLabel(this)),
      m_rotuloRejeicoes(new QLabel(this))
{
    auto *faixa = new QHBoxLayout(this);
    faixa->setContentsMargins(0, 0, 0, 0);
    faixa->addWidget(m_caixas);
    faixa->addSpacing(16);
    faixa->addWidget(m_porMinuto);
    faixa->addSpacing(16);
    faixa->addWidget(m_rotuloRejeicoes);
    for (size_t i = 0; i < m_codigos.size(); ++i) {
        m_codigos[i] = new QPushButton(this);
        m_codigos[i]->setObjectName(QStringLiteral("btnCodigo%1").arg(i + 1));
        m_codigos[i]->setCheckable(true);
        m_codigos[i]->setFlat(true);
        // The index is fixed for each button, the code is not: clicado() reads the code from the
        // property that atualiza() last stored.
        connect(m_codigos[i], &QPushButton::clicked, this, [this, i] { clicado(int(i)); });
        faixa->addWidget(m_codigos[i]);
    }
    faixa->addStretch(1);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &FaixaContadores::atualiza);
    m_timer.start();
    retraduz();
}

void FaixaContadores::retraduz()
{
    m_rotuloRejeicoes->setText(tr("Rejeições:"));
    atualiza();
}

void FaixaContadores::atualiza()
{
    const ContadoresLinha::Foto f = m_contadores->foto();
    // The workstation's separators, as the grid's weights have them.
    const platform::NumberFormat numeros = platform::NumberFormat::workstation();
    const auto inteiro = [&](double n) { return platform::formatFloat(QStringLiteral(",0"), n, numeros); };
    const auto decimal = [&](double n) { return platform::formatFloat(QStringLiteral(",0.0"), n, numeros); };
    m_caixas->setText(tr("Caixas hoje: %1").arg(inteiro(double(f.caixas))));
    m_porMinuto->setText(tr("Caixas por minuto: %1 (1 min) %2 (15 min) %3 (60 min)")
                             .arg(inteiro(f.caixasMinuto1), decimal(f.caixasMinuto15), decimal(f.caixasMinuto60)));
    const auto principais = f.principaisRejeicoes(int(m_codigos.size()));
    for (size_t i = 0; i < m_codigos.size(); ++i) {
        QPushButton *b = m_codigos[i];
        if (i < principais.size()) {
            b->setText(QStringLiteral("ERROR_%1: %2").arg(principais[i].first, inteiro(double(principais[i].second))));
            b->setProperty("codigo", principais[i].first);
            // Compared by code and not by position, so when the filtered code moves from first to
            // second place the pressed look moves with it. setChecked() does not emit clicked, so
            // a refresh does not toggle the filter.
            b->setChecked(principais[i].first == m_filtro);
            b->setToolTip(tr("Mostrar só os registros deste código (clique de novo para mostrar todos)"));
            b->show();
        } else {
            b->hide();
        }
    }
}

void FaixaContadores::clicado(int indice)
{
    const QString codigo = m_codigos[size_t(indice)]->property("codigo").toString();
    // With 0005 chosen, a click on 9999 changes the filter to 9999; a second click on 9999 empties
    // it.
    m_filtro = m_filtro == codigo ? QString() : codigo;
    atualiza();
    Q_EMIT filtroAlterado(m_filtro);
}
