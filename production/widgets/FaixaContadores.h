#pragma once

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

class ContadoresLinha;

// The window's compact strip of the line's counters: boxes today, boxes a
// minute and the three most frequent rejection codes with their counts. A
// click on a code asks the grid to show only its rows; a second click clears
// the filter. Reads snapshots of the counters once a second. Main thread.
class FaixaContadores : public QWidget
{
    Q_OBJECT
public:
    FaixaContadores(std::shared_ptr<const ContadoresLinha> contadores, QWidget *parent = nullptr);
    void atualiza();
    void retraduz();

Q_SIGNALS:
    void filtroAlterado(const QString &codigo); // empty: no filter

private:
    void clicado(int indice);

    std::shared_ptr<const ContadoresLinha> m_contadores;
    QLabel *m_caixas;
    QLabel *m_porMinuto;
    QLabel *m_rotuloRejeicoes;
    std::array<QPushButton *, 3> m_codigos{};
    QString m_filtro;
    QTimer m_timer;
};
