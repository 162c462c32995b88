#pragma once

#include "production/AvisosOperador.h"
#include "production/ContadoresLinha.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QLabel;

// Beside the status: one chip per device of the line, green when up, red when
// down (or, on a stopped line, the link of a start that failed or of a thread
// that stopped on an error), grey when the line is stopped or does not use
// it; its tool tip says since when and why. Main thread; follows
// LinhaAutomatizada::dispositivoAlterado and the window's state.
class FaixaDispositivos : public QWidget
{
    Q_OBJECT
public:
    FaixaDispositivos(std::shared_ptr<ContadoresLinha> contadores, const AvisosOperador &avisos,
                      QWidget *parent = nullptr);

    // Reads the states again from the counters.
    void atualiza();
    QLabel *indicador(const QString &dispositivo) const { return m_indicadores.value(dispositivo); }

protected:
    void changeEvent(QEvent *event) override;

private:
    std::shared_ptr<ContadoresLinha> m_contadores;
    const AvisosOperador &m_avisos;
    QHash<QString, QLabel *> m_indicadores; // children
};
