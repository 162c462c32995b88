#pragma once

#include <QDialog>
#include <exception>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The error window: the application-wide handler of exceptions that escape
// the library's event handlers (installed by DBSync). It asks the database for
// the operator's text of the raw message and shows it modally, keeping the
// raw text as technical information the operator can copy. A message of the
// online accounting check ("CTB_ONLINE") shows the recorded inconsistencies
// instead and clears them. Main thread only.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // Handles one exception and returns when its window closes. A failure of
    // the database calls propagates (the inconsistencies are cleared first).
    void Translate(const std::exception &e);

    QString sMensagemTecnica;
    QLabel *Image1; // background
    QLabel *Image2; // icon
    QPlainTextEdit *Memo1;
    QPushButton *SpeedButton1;
    QMenu *PopupMenu1;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();
    // The clipboard text of "Copiar informações técnicas".
    QString informacoesTecnicas() const;

private:
    void translateAccounting();
};
