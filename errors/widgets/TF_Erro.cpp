#include "errors/widgets/TF_Erro.h"

#include "platform/OperatorUi.h"
#include "platform/Query.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::Query;

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(tr("Mensagem"));
    setFixedSize(479, 208);
    setStyleSheet(QStringLiteral("TF_Erro { background: white; }"));
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setStyleSheet(QStringLiteral("color: navy;"));
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(Memo1);
    auto *ok = new QPushButton(tr("&OK"), this);
    ok->setFlat(true);
    ok->setStyleSheet(QStringLiteral("color: navy; font-weight: bold;"));
    layout->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);

    PopupMenu1 = new QMenu(this);
    QAction *copy = PopupMenu1->addAction(tr("Copiar informações técnicas"));
    QAction *close = PopupMenu1->addAction(tr("Fechar"));
    close->setShortcut(Qt::Key_Return);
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
    sMensagemTecnica = message;
    Query q;
    q.setSql(QStringLiteral("select zarvo.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    q.paramByName(QStringLiteral("1")).setAsString(message);
    q.open();
    Memo1->setPlainText(q.fieldByName(QStringLiteral("mensagem")).asString());
    if (QApplication::platformName() == QLatin1String("offscreen")) {
        // Nobody can press OK offscreen: tell the operator service instead.
        platform::OperatorUi::instance().tell(platform::OperatorUi::Icon::Error, windowTitle(),
                                              Memo1->toPlainText());
        return;
    }
    exec();
}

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
    try {
        Query inconsistencias;
        inconsistencias.setSql(QStringLiteral(
            "select i.*, substr(i.descricao_erro, 1, 250) descricao from zarvo_fis.inconsistencia_contabilizacao i "
            "order by data, especie"));
        inconsistencias.open();
        if (!inconsistencias.isEmpty()) {
            QStringList lines;
            for (; !inconsistencias.eof(); inconsistencias.next())
                lines << inconsistencias.fieldByName(QStringLiteral("DESCRICAO")).asString();
            platform::OperatorUi::instance().tell(platform::OperatorUi::Icon::Warning,
                                                  tr("Inconsistências Contábeis"), lines.join(QLatin1Char('\n')));
        }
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
