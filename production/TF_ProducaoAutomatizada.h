#pragma once

#include <QWidget>

// The operator's window of the automated line. Frees itself when closed.
class TF_ProducaoAutomatizada : public QWidget
{
    Q_OBJECT
public:
    explicit TF_ProducaoAutomatizada(QWidget *parent = nullptr);

    void FormCreate() {}

Q_SIGNALS:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
};
