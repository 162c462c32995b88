#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QMenu;
class QPrinter;
class QToolButton;
class Relatorio;
class TNumEdit;
class VisualizadorRelatorio;

// The report preview: a Relatorio page by page with navigation, zoom and
// printing. Execute() shows it modally. The report is laid out when the page
// box first takes the focus after showing (Executed). Handlers hand their
// exceptions to the application's handler. Main thread only.
class TF_Preview : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);
    ~TF_Preview() override;

    // Shows relatorio (not owned) modally and returns when the window closes.
    void Execute(Relatorio &relatorio);
    // Attaches the report without showing the window (Execute's first step).
    void setRelatorio(Relatorio &relatorio);

    // The zoom list's entries, in order.
    static QStringList entradasZoom();

    // Prints every page on printer (B_Imprime asks for it first).
    void imprime(QPrinter &printer);

    bool Executed = false;
    VisualizadorRelatorio *ppViewer1;
    QLabel *L_Status;
    QToolButton *B_Sair;
    QToolButton *B_Imprime;
    QToolButton *SpeedButton3; // first page
    QToolButton *SpeedButton4; // previous
    QToolButton *SpeedButton5; // next
    QToolButton *SpeedButton6; // last
    TNumEdit *NumEdit1;
    QComboBox *AdrockComboBox1;
    QMenu *PopupMenu1;

    void B_ImprimeClick();
    void AdrockComboBox1Change(int index);
    void NumEdit1Exit();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The window's parts, built in this order: the controls (the focus
    // chain's order), the toolbar's layout, the context menu and its
    // shortcuts, the controls' handlers.
    void criaControles();
    void dispoeControles();
    void montaMenu();
    void ligaControles();
    bool teclaDaPagina(QKeyEvent *event);
    void mostraPagina(int pagina);

    Relatorio *m_relatorio = nullptr;
};

// The preview being shown by the error table's button, or null.
extern TF_Preview *F_Preview;
