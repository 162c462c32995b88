#pragma once

#include <QWidget>
#include <memory>

class TF_ProducaoAutomatizada;

// The automated production window: shows a TF_ProducaoAutomatizada it owns
// and forwards the operator's actions to it. Frees itself when closed; while
// the line runs the operator cannot close it, but a close asked by the
// program (the host shutting down) stops the line and waits for its thread.
class ProducaoAutomatizadaWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ProducaoAutomatizadaWindow(QWidget *parent = nullptr);
    ~ProducaoAutomatizadaWindow() override;

    TF_ProducaoAutomatizada &estado() { return *m_estado; }

Q_SIGNALS:
    void closed();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void atualiza();

    std::unique_ptr<TF_ProducaoAutomatizada> m_estado;
    bool m_mostrada = false;
};
