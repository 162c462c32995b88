#pragma once

#include <QDate>
#include <QDateEdit>

class QAction;

// A date editor that can also hold no date, shown blank. Delete or the clear
// button inside the field clears it; the calendar of a cleared editor opens on
// today's month, and typing a digit into it starts from today's date.
// Internally a cleared editor holds minimumDate() as its date(): read
// dataEscolhida() instead.
class EditorDataLimpavel : public QDateEdit
{
    Q_OBJECT
public:
    explicit EditorDataLimpavel(QWidget *parent = nullptr);

    QDate dataEscolhida() const;              // invalid when cleared
    void setDataEscolhida(const QDate &data); // an invalid date clears
    void limpa();

    // Room for the clear button besides the date and the arrow.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // Every change of the value, from the operator or from setDataEscolhida();
    // an invalid date when cleared.
    void dataAlterada(const QDate &data);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool limpo() const;
    void mostraLimpar();
    void calendarioNoMesAtual();
    int larguraLimpar() const;

    QAction *m_limpar = nullptr;
};
