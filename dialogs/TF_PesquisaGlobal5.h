#pragma once

#include <QDialog>

// A generic lookup dialog, created hidden at load and reused. Its search
// behaviour is still to come; for now it only holds its place among the
// library's globals.
class TF_PesquisaGlobal5 : public QDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
};
