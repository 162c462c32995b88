/*
 * Builds a fixed-size message dialog and keeps its text, repeat count and error sound in step. The
 * constructor lays out the widgets, with the Sim/Não pair and the count line hidden at first.
 * Showing the dialog leads through showEvent to the sound when DisparaSomErro is set; MostraAviso
 * instead changes the window in place, and sounds by itself only if the window is already visible.
 */
#include "labels/widgets/TF_MensagemPadrao.h"

#include "platform/process/Settings.h"

#include <QApplication>
#include <QAudioDevice>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QPushButton>
#include <QSoundEffect>
#include <QUrl>

Q_LOGGING_CATEGORY(lcMensagem, "quorvant.labels.message", QtInfoMsg)

namespace {

// Only x differs between buttons. In the 710-wide panel a 137-wide button at x = 287 leaves 287 on
// its left and 286 on its right, which centres Ok.
QPushButton *botao(const QString &texto, QWidget *pai, int x)
{
    auto *b = new QPushButton(texto, pai);
    b->setGeometry(x, 256, 137, 28);
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPixelSize(16);
    f.setBold(true);
    b->setFont(f);
    return b;
}

} // namespace

// The sound is built into the static library: its resources are registered
// by hand.
static void registraSons()
{
    // Q_INIT_RESOURCE refers to a function of the global namespace, so this wrapper has to stay
    // outside the anonymous namespace above.
    Q_INIT_RESOURCE(sons);
}

TF_MensagemPadrao::TF_MensagemPadrao(const QString &texto, int tamanhoFonte, bool disparaSomErro, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint),
      DisparaSomErro(disparaSomErro)
{
    registraSons();
    setWindowTitle(QStringLiteral("Mensagem"));
    setFixedSize(710, 295);
    auto *pnlMsg = new QFrame(this);
    pnlMsg->setGeometry(0, 0, 710, 295);
    pnlMsg->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    pnlMsg->setLineWidth(3);

    lblMsg = new QLabel(pnlMsg);
    lblMsg->setGeometry(12, 12, 682, 242);
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setWordWrap(true);
    lblMsg->setStyleSheet(QStringLiteral("color: red; background: transparent;"));
    aplicaTexto(texto, tamanhoFonte);

    lblVezes = new QLabel(pnlMsg);
    lblVezes->setGeometry(12, 232, 682, 22);
    lblVezes->setAlignment(Qt::AlignCenter);
    QFont fonteVezes(QStringLiteral("Verdana"));
    fonteVezes.setPixelSize(16);
    fonteVezes.setBold(true);
    lblVezes->setFont(fonteVezes);
    lblVezes->hide();

    btnOk = botao(QStringLiteral("Ok"), pnlMsg, 287);
    btnOk->setDefault(true);
    btnOk->setAutoDefault(true);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    btnSim = botao(QStringLiteral("&Sim"), pnlMsg, 144);
    btnNao = botao(QStringLiteral("&Não"), pnlMsg, 430);
    connect(btnSim, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNao, &QPushButton::clicked, this, &QDialog::reject);
    btnSim->hide();
    btnNao->hide();

    PlayerErro = new QSoundEffect(this);
}

TF_MensagemPadrao::~TF_MensagemPadrao() = default;

void TF_MensagemPadrao::aplicaTexto(const QString &texto, int tamanhoFonte)
{
    QFont fonte(QStringLiteral("Verdana"));
    fonte.setBold(true);
    // QFont accepts only point sizes above zero, so 0 or less falls back to a fixed 19 pixels.
    if (tamanhoFonte > 0)
        fonte.setPointSize(tamanhoFonte);
    else
        fonte.setPixelSize(19);
    lblMsg->setFont(fonte);
    // Carriage returns break the text as they did on the original screens.
    lblMsg->setText(QString(texto).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

void TF_MensagemPadrao::MostraAviso(const QString &texto, int tamanhoFonte, bool disparaSom, int vezes)
{
    m_vezes = vezes;
    DisparaSomErro = disparaSom;
    // From the second time on, the text already on screen stays and there is no sound; only the
    // count changes.
    if (vezes <= 1) {
        aplicaTexto(texto, tamanhoFonte);
        // A window not yet visible sounds from showEvent, through the DisparaSomErro stored above;
        // sounding here as well would start it twice.
        if (isVisible() && disparaSom)
            TocarSomErro();
    }
    // The count takes the text's last lines.
    lblMsg->setGeometry(12, 12, 682, vezes > 1 ? 218 : 242);
    // With a count, the text ends at 12 + 218 = 230, just above the count at 232; without one it
    // reaches 12 + 242 = 254, just above the buttons at 256.
    lblVezes->setVisible(vezes > 1);
    retraduz();
}

void TF_MensagemPadrao::retraduz()
{
    // Shown only from the second time: always plural.
    lblVezes->setText(tr("Repetida %1 vezes").arg(m_vezes));
}

void TF_MensagemPadrao::changeEvent(QEvent *event)
{
    // The count line is the one text here that goes through tr(), so it is rebuilt from m_vezes
    // when the language changes.
    if (event->type() == QEvent::LanguageChange)
        retraduz();
    QDialog::changeEvent(event);
}

QString TF_MensagemPadrao::arquivoSom()
{
    return platform::Settings::value(QStringLiteral("labels/sound"), QStringLiteral(":/quorvant/sons/erro.wav"))
        .toString();
}

void TF_MensagemPadrao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TF_MensagemPadrao::FormShow()
{
    if (DisparaSomErro)
        TocarSomErro();
}

void TF_MensagemPadrao::TocarSomErro()
{
    const QString arquivo = arquivoSom();
    // Without the file or a sound device the system beep stands in.
    if (!QFile::exists(arquivo) || QMediaDevices::defaultAudioOutput().isNull()) {
        QApplication::beep();
        return;
    }
    connect(PlayerErro, &QSoundEffect::statusChanged, this, [this] {
        if (PlayerErro->status() == QSoundEffect::Error) {
            qCInfo(lcMensagem) << "error sound not played:" << PlayerErro->source();
            QApplication::beep();
        }
    });
    // QSoundEffect takes a URL, not a path: ":/quorvant/sons/erro.wav" becomes
    // "qrc:/quorvant/sons/erro.wav".
    PlayerErro->setSource(arquivo.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + arquivo)
                                                               : QUrl::fromLocalFile(arquivo));
    PlayerErro->play();
}
