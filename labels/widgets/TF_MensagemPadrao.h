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

    // As a notice that stays on screen while the line goes on: shows texto
    // (given trimmed) in tamanhoFonte points; vezes > 1 says how many times
    // in a row it came. A new text (vezes 1) on a window already on screen
    // sounds the error when disparaSom.
    void MostraAviso(const QString &texto, int tamanhoFonte, bool disparaSom, int vezes);

    QLabel *lblMsg = nullptr;
    QLabel *lblVezes = nullptr; // "Repetida N vezes", hidden for a first time
    QPushButton *btnOk = nullptr;
    QPushButton *btnSim = nullptr;
    QPushButton *btnNao = nullptr;
    bool DisparaSomErro = false;

protected:
    void showEvent(QShowEvent *event) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void FormShow();
    void aplicaTexto(const QString &texto, int tamanhoFonte);
    void retraduz();
    void TocarSomErro();

    QSoundEffect *PlayerErro = nullptr;
    int m_vezes = 1;
};
