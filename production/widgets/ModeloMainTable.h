#pragma once

#include "errors/CatalogoErros.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVariantList>
#include <array>
#include <vector>

namespace platform {
class Query;
}
class TF_ProducaoAutomatizada;

// The log grid's rows: a read-only copy of the window state's MainTable, in
// the query's order, shown with the grid's columns, captions and formats and
// painted by the code of each row's message. Values are formatted when a cell
// is drawn, so a refresh only copies the values. MainTable holds a page of
// the day's newest rows; when the view reaches the last row the model asks
// the state for the next older page (fetchMore) and appends it.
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
    // Any cell's recorded box (ID_LOTE_ENTRADA) under this role; null on a
    // row that recorded no box.
    static constexpr int IdLoteEntradaRole = Qt::UserRole + 1;

    // estado: whose MainTable is shown and asked for older rows; not owned.
    // Once it is gone the grid keeps its rows and fetches nothing.
    explicit ModeloMainTable(TF_ProducaoAutomatizada &estado, QObject *parent = nullptr);

    // Replaces every row with MainTable's rows (a model reset); an inactive
    // query gives no rows. The query's cursor is put back where it was.
    // Throws DatabaseError when the query lacks one of the grid's fields.
    void carrega();
    // The captions in the current language (after a LanguageChange).
    void retraduz();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Whether the day has rows older than the last one shown.
    bool canFetchMore(const QModelIndex &parent) const override;
    // Appends the next older page. Called from the view's event handlers:
    // a failure goes to the exception handler and leaves the rows as they
    // were.
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Linha
    {
        QVariantList valores; // by Coluna
        QVariant idLoteEntrada;
        CorLinhaLog cor;
    };
    // The query's column of each Coluna, then of ID_LOTE_ENTRADA.
    using Indices = std::array<int, QuantidadeColunas + 1>;

    static Indices indices(const platform::Query &mainTable);
    static Linha linha(platform::Query &mainTable, int row, const Indices &indices);
    QString texto(const Linha &linha, int coluna) const;
    void acrescentaAnteriores();

    QPointer<TF_ProducaoAutomatizada> m_estado;
    std::vector<Linha> m_linhas;
};
