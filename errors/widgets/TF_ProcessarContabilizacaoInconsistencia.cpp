/*
 * Lists inconsistency rows in a grid and prints a report from the same query. The owner calls
 * FormCreate() for the heading texts and Reabre() for the rows, then asks temLinhas() whether
 * there is anything to show. The grid works on a copy held in m_modelo, while the report is built
 * on Q_Inconsistencia itself. Just before printing, RelatorioBeforePrint() hands the heading texts
 * to the report.
 */
#include "errors/widgets/TF_ProcessarContabilizacaoInconsistencia.h"

#include "platform/process/ExceptionHandler.h"
#include "platform/text/DateTimeFormat.h"
#include "session/CommonRoutines.h"

#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <array>

namespace {
// One field per grid column, in the order of the headings set in the constructor; change both
// together.
const std::array<const char *, 6> campos{"CODIGO_EMPRESA", "DATA", "CHAVE", "ESPECIE", "DOCUMENTO", "DESCRICAO"};
}

// Q_Inconsistencia is declared before Relatorio, so it is built first and destroyed after it; the
// report is given the query at construction and relies on that order.
TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent), Relatorio(Q_Inconsistencia), m_modelo(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(tr("Inconsistências Contábeis"));
    resize(900, 500);
    B_Imprime =
        adicionaBotao("B_Imprime", tr("&Imprime"), tr("Imprimir o relatório"),
                      QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)));
    connect(B_Imprime, &QToolButton::clicked, this,
            [this] { platform::ExceptionHandler::guarded([this] { B_ImprimeClick(); }); });
    m_modelo->setHorizontalHeaderLabels(
        {tr("Empresa"), tr("Data"), tr("Chave"), tr("Espécie"), tr("Documento"), tr("Descrição")});
    cxGrid1 = new QTableView(this);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setModel(m_modelo);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->verticalHeader()->hide();
    corpo()->addWidget(cxGrid1);
    // DESCRICAO is an alias made here from the first 250 characters of DESCRICAO_ERRO; Reabre()
    // looks it up by that name.
    Q_Inconsistencia.setSql(QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao\n"
                                           "  from zarvo_fis.inconsistencia_contabilizacao i\n"
                                           " order by data, especie"));
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate()
{
    sEmpresaContabil = NomeEmpresa(EmpresaAtual().toDouble()).toUpper();
    const QString hoje = platform::dateToStr(DataHoraServidor().date());
    sPeriodoContabil = hoje + tr(" a ") + hoje;
}

void TF_ProcessarContabilizacaoInconsistencia::Reabre()
{
    Q_Inconsistencia.close();
    Q_Inconsistencia.open();
    // setRowCount(0) drops the rows but keeps the column headings, which clear() would also
    // remove.
    m_modelo->setRowCount(0);
    for (Q_Inconsistencia.first(); !Q_Inconsistencia.eof(); Q_Inconsistencia.next()) {
        QList<QStandardItem *> linha;
        for (const char *campo : campos) {
            // Dates are shown without their time; a null date goes through asString() like the
            // other fields.
            const platform::Field f = Q_Inconsistencia.fieldByName(QLatin1String(campo));
            linha << new QStandardItem(f.kind() == platform::FieldKind::DateTime && !f.isNull()
                                           ? platform::dateToStr(f.asDateTime().date())
                                           : f.asString());
        }
        m_modelo->appendRow(linha);
    }
    // The loop leaves the query past its last row; the report shares it, so it is put back on the
    // first.
    Q_Inconsistencia.first();
    cxGrid1->resizeColumnsToContents();
}

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint()
{
    Relatorio.pplbEmpresa = sEmpresaContabil;
    Relatorio.pplbPeriodo = sPeriodoContabil;
}

void TF_ProcessarContabilizacaoInconsistencia::imprime(QPrinter &printer)
{
    RelatorioBeforePrint();
    printer.setDocName(Relatorio.nomeDocumento());
    Relatorio.imprime(printer);
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(Relatorio.layoutPagina());
    QPrintDialog dialogo(&printer, this);
    if (dialogo.exec() == QDialog::Accepted)
        imprime(printer);
}
