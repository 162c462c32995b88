#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

class DialogoEtiqueta;
class EditorDataLimpavel;
class GradeRegistros;
class FaixaContadores;
class FaixaDispositivos;
class ModeloMainTable;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RelatorioTabelaErros;
class TF_ProducaoAutomatizada;

// The automated production window: shows a TF_ProducaoAutomatizada it owns
// and forwards the operator's actions to it. Frees itself when closed; while
// the line runs the operator cannot close it, but a close asked by the
// program (the host shutting down) stops the line and waits for its thread.
// Each widget's object name is its component name on the form, so tests and
// screenshots find it by name. Main thread only.
class ProducaoAutomatizadaWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProducaoAutomatizadaWindow(QWidget *parent = nullptr);
    ~ProducaoAutomatizadaWindow() override;

    TF_ProducaoAutomatizada &estado() { return *m_estado; }

Q_SIGNALS:
    void closed();
    // The operator asked for the printed error table.
    void tabelaErrosPedida();

protected:
    void iniciaLinhaPedida();
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Makes the widgets, top to bottom (their order is the focus order).
    void montaTela();
    void montaEntradas(QGridLayout *topo); // line, date and station
    void montaStatus(QGridLayout *topo);   // the status line and the devices' strip
    void montaUltimaCaixa(QGridLayout *topo);
    void montaOrientacao(QGridLayout *topo); // the newest problem and what to do
    void montaPainelInicio(QGridLayout *topo);
    void montaBarraDaGrade(QVBoxLayout *principal); // the grid's buttons and the legend
    void montaGrade(QVBoxLayout *principal);        // the counters' strip and the grid
    void montaMonitoramento(QVBoxLayout *principal);
    void retraduz();
    void atualiza();
    void carregaLinhas();
    void mostraStatus(const QString &texto);
    void mostraAvisos();
    // The close icon follows the running state on the window as it is: the
    // native window is never made again, so the window manager keeps its
    // place, size and maximised or full-screen state.
    void atualizaBordas();
    // Shows the error table in a preview of its own; the report (and the
    // logo it read once) lives as long as the window.
    void btnTabelaErrosClick();
    // The grid's chosen row, invalid when none is chosen.
    QModelIndex linhaEscolhida() const;
    // The label action works on a chosen row that recorded a box, or with no
    // row chosen on the newest box of the grid (else of the workstation).
    void atualizaAcaoEtiqueta();
    // Fills the box's layout as the label job would and shows it drawn,
    // replacing a label shown before. Throws when there is no box or layout.
    void visualizaEtiqueta();
    void menuDaGrade(const QPoint &posicao);

    std::unique_ptr<TF_ProducaoAutomatizada> m_estado;
    bool m_mostrada = false;
    std::unique_ptr<RelatorioTabelaErros> m_ppRListError;

    QLabel *lblLinha = nullptr;
    QLabel *lblData = nullptr;
    QLabel *lblEstacao = nullptr;
    QComboBox *DBLookupComboBox1 = nullptr;
    EditorDataLimpavel *cxDateEdit1 = nullptr;
    QLineEdit *edtestacao = nullptr;
    QLineEdit *edtprogresso = nullptr;
    QLabel *lblOrientacao = nullptr; // the newest problem and what to do
    QFrame *pnUltimaCaixa = nullptr;
    QLabel *lblUltimaCaixa = nullptr; // caption, box number and time
    QLabel *lblUltimoPeso = nullptr;
    QLabel *lblUltimoResultado = nullptr; // pass, or the rejection's text
    QFrame *pnInicio = nullptr;
    QPushButton *btnInicio = nullptr;
    QToolButton *btnatualizar = nullptr;
    QToolButton *btnTabelaErros = nullptr;
    QToolButton *btnVisualizarEtiqueta = nullptr;
    QAction *acaoVisualizarEtiqueta = nullptr;
    QPointer<DialogoEtiqueta> m_dialogoEtiqueta;
    GradeRegistros *cxGrid1DBTableView1 = nullptr;
    FaixaContadores *m_faixaContadores = nullptr;
    FaixaDispositivos *m_faixaDispositivos = nullptr;
    ModeloMainTable *m_modelo = nullptr;
    QFrame *pnLegenda = nullptr;
    QLabel *pnERROR_9999 = nullptr;
    QLabel *pnERROR_0005 = nullptr;
    QLabel *lblF10 = nullptr;
    QLabel *lblPararAutomacao = nullptr;
    QWidget *pnlLog = nullptr;
    QCheckBox *cbReiniciaThread = nullptr;
    QCheckBox *cbMonitorar = nullptr;
    QPlainTextEdit *mmMonitorar = nullptr;
};
