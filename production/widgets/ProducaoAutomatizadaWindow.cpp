#include "production/widgets/ProducaoAutomatizadaWindow.h"

#include "platform/ExceptionHandler.h"
#include "production/TF_ProducaoAutomatizada.h"

#include <QCloseEvent>
#include <QKeyEvent>

ProducaoAutomatizadaWindow::ProducaoAutomatizadaWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_estado(std::make_unique<TF_ProducaoAutomatizada>())
{
    setObjectName(QStringLiteral("F_ProducaoAutomatizada"));
    setAttribute(Qt::WA_DeleteOnClose);
    connect(m_estado.get(), &TF_ProducaoAutomatizada::estadoAlterado, this, &ProducaoAutomatizadaWindow::atualiza);
    atualiza();
}

ProducaoAutomatizadaWindow::~ProducaoAutomatizadaWindow() = default;

void ProducaoAutomatizadaWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_mostrada)
        return;
    m_mostrada = true;
    platform::ExceptionHandler::guarded([this] { m_estado->FormShow(); });
}

void ProducaoAutomatizadaWindow::closeEvent(QCloseEvent *event)
{
    if (!m_estado->podeFechar() && event->spontaneous()) {
        event->ignore();
        return;
    }
    platform::ExceptionHandler::guarded([this] { m_estado->FormClose(); });
    event->accept();
    Q_EMIT closed();
}

void ProducaoAutomatizadaWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F10) {
        platform::ExceptionHandler::guarded([this] { m_estado->FormKeyDown(Qt::Key_F10); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void ProducaoAutomatizadaWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
}

void ProducaoAutomatizadaWindow::atualiza()
{
    setWindowTitle(m_estado->caption());
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint;
    if (m_estado->podeFechar())
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    else
        flags |= Qt::CustomizeWindowHint;
    if (windowFlags() != flags) {
        const bool visible = isVisible();
        setWindowFlags(flags);
        if (visible)
            showMaximized();
    }
}
