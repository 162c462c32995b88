/*
 * Builds the shared frame of a window and filters key presses for the whole application to catch
 * Enter. The constructor sets up a bar that ends in a stretch and an empty body below it, and
 * derived windows add to both. eventFilter() first passes on what does not concern this window,
 * then handles Enter according to the kind of widget that receives it.
 */
#include "errors/widgets/TF_Single_Form5.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TF_Single_Form5::TF_Single_Form5(QWidget *parent) : QDialog(parent)
{
    auto *principal = new QVBoxLayout(this);
    m_barra = new QHBoxLayout;
    m_barra->addStretch();
    principal->addLayout(m_barra);
    m_corpo = new QVBoxLayout;
    principal->addLayout(m_corpo, 1);
    B_Sair = adicionaBotao("B_Sair", tr("&Sair"), tr("Fechar a janela"),
                           style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(B_Sair, &QToolButton::clicked, this, &QDialog::reject);
    auto *sair = new QAction(tr("&Sair"), this);
    sair->setObjectName(QStringLiteral("Sair1"));
    sair->setShortcut(Qt::Key_Escape);
    addAction(sair);
    connect(sair, &QAction::triggered, this, &QDialog::reject);
    // The window previews the keys of every control it holds.
    qApp->installEventFilter(this);
}

QToolButton *TF_Single_Form5::adicionaBotao(const char *nome, const QString &texto, const QString &dica,
                                            const QIcon &icone)
{
    auto *b = new QToolButton(this);
    b->setObjectName(QLatin1String(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setIcon(icone);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    // The stretch stays last: with one button present count() is 2, so the new one goes in at
    // index 1, between that button and the stretch.
    m_barra->insertWidget(m_barra->count() - 1, b);
    return b;
}

bool TF_Single_Form5::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on qApp and sees the events of other windows too, so this cheap test comes
    // first.
    if (event->type() != QEvent::KeyPress || !isActiveWindow())
        return QDialog::eventFilter(watched, event);
    auto *w = qobject_cast<QWidget *>(watched);
    auto *key = static_cast<QKeyEvent *>(event);
    // A key press also passes here for the QWindow, which is not a QWidget and is let through.
    if (!w || w->window() != this || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
        return QDialog::eventFilter(watched, event);
    if (qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w))
        return false;
    if (auto *grade = qobject_cast<QAbstractItemView *>(w)) {
        const QModelIndex atual = grade->currentIndex();
        if (grade->model() && atual.isValid()) {
            const int colunas = grade->model()->columnCount(atual.parent());
            int coluna = atual.column();
            // Next shown column, wrapping to the first.
            for (int i = 0; i < colunas; ++i) {
                // With 6 columns, column 5 goes to (5 + 1) % 6 = 0. If the other columns are
                // hidden, the loop comes back to the starting column and ends.
                coluna = (coluna + 1) % colunas;
                auto *tabela = qobject_cast<QTableView *>(grade);
                if (!tabela || !tabela->isColumnHidden(coluna))
                    break;
            }
            grade->setCurrentIndex(grade->model()->index(atual.row(), coluna, atual.parent()));
        }
        return true;
    }
    if (qobject_cast<QAbstractItemView *>(w->parentWidget()))
        return false; // a cell editor of a grid keeps the key
    focusNextChild();
    return true;
}
