#include "production/TF_ProducaoAutomatizada.h"

#include <QCloseEvent>

TF_ProducaoAutomatizada::TF_ProducaoAutomatizada(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Produção Automática - Asuan"));
    FormCreate();
}

void TF_ProducaoAutomatizada::closeEvent(QCloseEvent *event)
{
    event->accept();
    Q_EMIT closed();
}
