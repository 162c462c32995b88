#pragma once

#include <QDialog>
#include <exception>

class QPlainTextEdit;
class QMenu;

// The error window: the application-wide handler of exceptions that escape
// the library's event handlers (installed by DBSync). It asks the database for
// the operator's text of the raw message and shows it, keeping the raw text
// as technical information the operator can copy. Main thread only.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);

    // Handles one exception. A failure of the database calls propagates.
    void Translate(const std::exception &e);

    QString sMensagemTecnica;
    QPlainTextEdit *Memo1;
    QMenu *PopupMenu1;

    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();
    // The clipboard text of "Copiar informações técnicas".
    QString informacoesTecnicas() const;

private:
    void translateAccounting();
};
