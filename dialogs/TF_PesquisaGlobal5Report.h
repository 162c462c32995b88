#pragma once

#include "dialogs/PesquisaGlobalBase.h"
#include "dialogs/TParametrosPesquisa.h"

#include <QStringList>
#include <optional>

class QCheckBox;

// A lookup dialog returning texts: all columns of the chosen row, or, with
// multi-selection, the result column of every marked row. Rows may be
// filtered by an active/inactive status column. A search that leaves one
// row confirms it at once. The caller fills parametrosPesquisa before each
// Open(); they are reset after it. Created at load and reused; main thread
// only.
class TF_PesquisaGlobal5Report : public PesquisaGlobalBase
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);

    static QStringList operadores();

    // The texts chosen, or nothing when cancelled or on any error (which
    // then goes to the application's handler).
    std::optional<QStringList> Open();

    TParametrosPesquisa parametrosPesquisa;

    QWidget *PanelSelecao;
    QPushButton *B_SelecionarTodos;
    QPushButton *B_DesmarcarTodos;
    QPushButton *B_InverterSelecao;
    QWidget *PanelSituacao;
    QCheckBox *CheckAtivos;
    QCheckBox *CheckInativos;

    void SelecionarTodos();
    void DesmarcarTodos();
    void InverterSelecao();

protected:
    void showEvent(QShowEvent *event) override;
    bool condicoesExtras(QStringList &linhas) override;
    void depoisDaPesquisa() override;
    void confirma() override;
    void duploClique() override;

private:
    std::optional<QStringList> executa();
    void reconstroiConsulta();
    QStringList resultado() const;
    void marcaTodas(int modo); // 1 mark, 0 unmark, -1 flip

    std::optional<QStringList> m_resultado;
    QString m_campoAtivo; // in use by this Open()
};
