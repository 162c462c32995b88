/*
 * Turns a caught exception into a modal dialog whose text comes from the database. Translate() is
 * the entry point and picks one of two paths: the usual one looks the message up, fills Memo1 and
 * runs this dialog, while the accounting one leaves this dialog hidden and runs an inconsistency
 * window in its place. The usual path also keeps the raw text in sMensagemTecnica, from which
 * informacoesTecnicas() builds what the popup menu copies. The constructor only builds the fixed
 * layout, so one object can show several messages in turn.
 */
#include "errors/widgets/TF_Erro.h"

#include "errors/widgets/TF_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

using platform::Query;

namespace {

// The window's artwork: white with a navy band on the left and a thin frame.
QPixmap fundo(const QSize &tamanho)
{
    QPixmap pixmap(tamanho);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    QLinearGradient faixa(0, 0, 0, tamanho.height());
    faixa.setColorAt(0, QColor(0x1F, 0x3A, 0x7A));
    faixa.setColorAt(1, QColor(0x0A, 0x1A, 0x40));
    p.fillRect(0, 0, 110, tamanho.height(), faixa);
    p.setPen(QColor(0x0A, 0x1A, 0x40));
    // drawRect() with a one-pixel pen covers one pixel more than the size given, so a width of 479
    // needs 478 to keep the right edge inside the pixmap.
    p.drawRect(0, 0, tamanho.width() - 1, tamanho.height() - 1);
    return pixmap;
}

} // namespace

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(tr("Mensagem"));
    setFixedSize(479, 208);
    setStyleSheet(QStringLiteral("TF_Erro { background: white; }"));

    // Created before the other children because later siblings are stacked above earlier ones;
    // made last, it would cover them.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setPixmap(fundo(size()));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(136, 24, 32, 32);
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { color: navy; background: white; }"));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    Memo1->setGeometry(136, 62, 305, 90);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    SpeedButton1 = new QPushButton(tr("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    SpeedButton1->setGeometry(371, 164, 80, 28);
    connect(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    QAction *copy = PopupMenu1->addAction(tr("Copiar informações técnicas"));
    copy->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    QAction *close = PopupMenu1->addAction(tr("Fechar"));
    close->setObjectName(QStringLiteral("Fechar1"));
    close->setShortcut(Qt::Key_Return);
    // The dialog needs the action too, or Return would not close the window while the popup menu
    // is closed.
    addAction(close);
    connect(copy, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    connect(close, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(Memo1->mapToGlobal(pos)); });
}

void TF_Erro::Translate(const std::exception &e)
{
    const QString message = QString::fromUtf8(e.what());
    if (message.contains(QLatin1String("CTB_ONLINE"))) {
        translateAccounting();
        return;
    }
    // Stored before the database call, so the raw text survives a failing query.
    sMensagemTecnica = message;
    Query q;
    q.setSql(QStringLiteral("select zarvo.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    // Bound as a parameter, so quotes inside the message cannot break the SQL.
    q.paramByName(QStringLiteral("1")).setAsString(message);
    q.open();
    Memo1->setPlainText(q.fieldByName(QStringLiteral("mensagem")).asString());
    Memo1->setFocus();
    exec();
}

// Records the inconsistencies, shows them when there are any, then clears them. The window lives
// only inside the try block, so its query is gone before clear() deletes the rows.
void TF_Erro::translateAccounting()
{
    Query q;
    q.setSql(QStringLiteral("BEGIN") + QStringLiteral("  ZARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
             QStringLiteral("END;"));
    q.execSql();
    const auto clear = [] {
        Query z;
        z.setSql(QStringLiteral("BEGIN") +
                 QStringLiteral("  ZARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                 QStringLiteral("  DELETE ZARVO_FIS.INCONSISTENCIA_CONTABILIZACAO;") + QStringLiteral("END;"));
        z.execSql();
    };
    // Both ways out of this block run clear(): after the window closes, or after an exception,
    // which is then passed on.
    try {
        TF_ProcessarContabilizacaoInconsistencia janela(parentWidget());
        janela.FormCreate();
        janela.Reabre();
        if (janela.temLinhas())
            janela.exec();
    } catch (...) {
        clear();
        throw;
    }
    clear();
}

void TF_Erro::SpeedButton1Click()
{
    accept();
}

QString TF_Erro::informacoesTecnicas() const
{
    return QStringLiteral("****** Mensagem Exibida ******\n") + Memo1->toPlainText() +
           QStringLiteral("\n\n****** Mensagem Técnica ******\n") + sMensagemTecnica + QLatin1Char('\n');
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    QApplication::clipboard()->setText(informacoesTecnicas());
}
