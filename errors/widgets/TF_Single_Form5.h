#pragma once

#include <QDialog>

class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

// The base of the system's single windows: a tool bar with "&Sair" (also a
// menu entry with the key Esc) that closes the window, and Enter moving the
// focus to the next control, except in a grid (next column, wrapping from
// the last to the first) and in a memo, which keep the key. Descendants add
// their buttons to barra() and their controls to corpo(). Main thread only.
class TF_Single_Form5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(QWidget *parent = nullptr);

    QToolButton *B_Sair;

protected:
    QHBoxLayout *barra() const { return m_barra; }
    QVBoxLayout *corpo() const { return m_corpo; }
    // A tool-bar button placed before the stretch.
    QToolButton *adicionaBotao(const char *nome, const QString &texto, const QString &dica, const QIcon &icone);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *m_barra;
    QVBoxLayout *m_corpo;
};
