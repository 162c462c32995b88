#pragma once

#include "errors/CatalogoErros.h"

#include <QAbstractTableModel>
#include <QVariantList>
#include <vector>

namespace platform {
class Query;
}

// The log grid's rows: a read-only copy of MainTable's rows, in the query's
// order, shown with the grid's columns, captions and formats and painted by
// the code of each row's message. Values are formatted when a cell is drawn,
// so a refresh only copies the values.
class ModeloMainTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Coluna {
        Registro,
        Serial,
        Produto,
        Descricao,
        PesoBruto,
        Tara,
        PesoLiquido,
        Qtd,
        OP,
        Numero,
        Mensagem,
        QuantidadeColunas
    };

    explicit ModeloMainTable(QObject *parent = nullptr);

    // Replaces every row with the query's rows (a model reset); an inactive
    // query gives no rows. The query's cursor is put back where it was.
    // Throws DatabaseError when the query lacks one of the grid's fields.
    void carrega(platform::Query &mainTable);
    // The captions in the current language (after a LanguageChange).
    void retraduz();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    struct Linha
    {
        QVariantList valores; // by Coluna
        CorLinhaLog cor;
    };

    QString texto(const Linha &linha, int coluna) const;

    std::vector<Linha> m_linhas;
};
