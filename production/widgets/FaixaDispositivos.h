#pragma once

#include "production/ContadoresLinha.h"

#include <QHash>
#include <QWidget>
#include <memory>

class QLabel;

// Beside the status: one small indicator per device of the line, green when
// up, red when down, grey when the line does not use it; its tool tip says
// since when. Main thread; follows LinhaAutomatizada::dispositivoAlterado.
class FaixaDispositivos : public QWidget
{
    Q_OBJECT
public:
    FaixaDispositivos(std::shared_ptr<ContadoresLinha> contadores, QWidget *parent = nullptr);

    // Reads the states again from the counters.
    void atualiza();
    QLabel *indicador(const QString &dispositivo) const { return m_indicadores.value(dispositivo); }

private:
    std::shared_ptr<ContadoresLinha> m_contadores;
    QHash<QString, QLabel *> m_indicadores; // children
};
