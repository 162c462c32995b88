#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QSoundEffect;

// The standard message window: large red text on a dialog above every
// window, with an OK button (Enter closes it) and the error sound. Main
// thread; shown modally by the operator service (WidgetOperatorUi).
class TF_MensagemPadrao : public QDialog
{
    Q_OBJECT
public:
    // texto is shown as given (the caller trims it); tamanhoFonte in points.
    TF_MensagemPadrao(const QString &texto, int tamanhoFonte, bool disparaSomErro, QWidget *parent = nullptr);
    ~TF_MensagemPadrao() override;

    // The sound file: the setting labels/sound, else the one built in.
    static QString arquivoSom();

    QLabel *lblMsg = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *btnSim = nullptr;
    QPushButton *btnNao = nullptr;
    bool DisparaSomErro = false;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void TocarSomErro();

    QSoundEffect *PlayerErro = nullptr;
};
