#pragma once

#include "errors/widgets/RelatorioInconsistencias.h"
#include "errors/widgets/TF_Single_Form5.h"
#include "platform/db/Query.h"

class QPrinter;
class QStandardItemModel;
class QTableView;

// "Inconsistências Contábeis": the accounting inconsistencies the online
// accounting check recorded, in a grid, with their printed list. Created by
// the error window for one exception and freed after it. Main thread only;
// database errors propagate from FormCreate and Reabre.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);

    // Reads the company's name and the period (today, by the server's clock).
    void FormCreate();
    // Reopens Q_Inconsistencia and shows its rows.
    void Reabre();
    bool temLinhas() const { return !Q_Inconsistencia.isEmpty(); }

    // Asks for a printer, then prints Relatorio on it.
    void B_ImprimeClick();
    // Prints Relatorio on printer.
    void imprime(QPrinter &printer);
    void RelatorioBeforePrint();

    platform::Query Q_Inconsistencia;
    RelatorioInconsistencias Relatorio;
    QString sEmpresaContabil;
    QString sPeriodoContabil;
    QToolButton *B_Imprime;
    QTableView *cxGrid1;

private:
    QStandardItemModel *m_modelo;
};
