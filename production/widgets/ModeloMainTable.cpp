/*
 * Copies the rows of the state's MainTable query into m_linhas and serves the grid from that copy,
 * so painting never moves the query's cursor. carrega() replaces the whole copy, while fetchMore()
 * appends the older records that buscaRegistrosAnteriores() adds to the query. Both look up the
 * field positions once with indices() and then read row by row with linha(). As linha() moves the
 * cursor, carrega() puts it back where it was and acrescentaAnteriores() leaves it on the first
 * record.
 */
#include "production/widgets/ModeloMainTable.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/process/ExceptionHandler.h"
#include "platform/text/DateTimeFormat.h"
#include "platform/text/FormatFloat.h"
#include "production/TF_ProducaoAutomatizada.h"

#include <QColor>
#include <algorithm>
#include <array>

namespace {

// One grid column: its caption and the MainTable field it shows. An entry's position in colunas is
// its column number, so the order has to agree with the column constants such as Tara and
// Mensagem.
struct DefinicaoColuna
{
    const char *titulo;
    const char *campo;
};

// Captions are translated when asked for, so they follow the language.
constexpr std::array<DefinicaoColuna, ModeloMainTable::QuantidadeColunas> colunas{{
    {QT_TRANSLATE_NOOP("ModeloMainTable", "Registro"), "DATA_CRIACAO"},
    {QT_TRANSLATE_NOOP("ModeloMainTable", "Serial"), "ID_PRE_ETIQUETA"},
    {QT_TRANSLATE_NOOP("ModeloMainTable", "Produto"), "CODIGO_PRODUTO"},
    {QT_TRANSLATE_NOOP("ModeloMainTable", "Descrição"), "DESCPRODUTO"},
    {QT_TRANSLATE_NOOP("ModeloMainTable", "Peso Bruto"), "PESO"},
    {QT_TRANSLATE_NOOP("ModeloMainTable", "Tara"), "TARA"},
    {QT_TRANSLATE_NOOP("ModeloMainTable", "Peso Liquido"), "PESO_LIQUIDO"},
    {QT_TRANSLATE_NOOP("ModeloMainTable", "Qtd"), "QTD_PECAS"},
    {QT_TRANSLATE_NOOP("ModeloMainTable", "OP"), "OP"},
    {QT_TRANSLATE_NOOP("ModeloMainTable", "Número"), "NUMERO_CAIXA"},
    {QT_TRANSLATE_NOOP("ModeloMainTable", "Mensagem"), "MENSAGEM"},
}};

const QString formatoPeso = QStringLiteral(",0.000;-,0.000");

bool ePeso(int coluna)
{
    return coluna == ModeloMainTable::PesoBruto || coluna == ModeloMainTable::Tara ||
           coluna == ModeloMainTable::PesoLiquido;
}

} // namespace

ModeloMainTable::ModeloMainTable(TF_ProducaoAutomatizada &estado, QObject *parent)
    : QAbstractTableModel(parent), m_estado(&estado)
{
}

ModeloMainTable::Indices ModeloMainTable::indices(const platform::Query &mainTable)
{
    const QStringList nomes = mainTable.fieldNames();
    Indices indices{};
    // Runs one step past the visible columns: the extra last entry is the position of
    // ID_LOTE_ENTRADA, which has no column and is served through IdLoteEntradaRole.
    for (int c = 0; c <= QuantidadeColunas; ++c) {
        const QLatin1String campo(c < QuantidadeColunas ? colunas[size_t(c)].campo : "ID_LOTE_ENTRADA");
        const auto achado = std::find_if(nomes.cbegin(), nomes.cend(), [&](const QString &nome) {
            return nome.compare(campo, Qt::CaseInsensitive) == 0;
        });
        // A missing field stops the load here, before any row is read.
        if (achado == nomes.cend())
            throw platform::DatabaseError(QStringLiteral("Field '%1' not found").arg(campo));
        // If the query returns ID_LOTE_ENTRADA first and DATA_CRIACAO second, entry 0 becomes 1
        // and the last entry becomes 0.
        indices[size_t(c)] = int(achado - nomes.cbegin());
    }
    return indices;
}

ModeloMainTable::Linha ModeloMainTable::linha(platform::Query &mainTable, int row, const Indices &indices)
{
    // Moves the query's own cursor; the caller has to reposition it afterwards.
    mainTable.moveTo(row);
    Linha linha;
    linha.valores.reserve(QuantidadeColunas);
    for (int c = 0; c < QuantidadeColunas; ++c)
        linha.valores << mainTable.field(indices[size_t(c)]).value();
    const platform::Field caixa = mainTable.field(indices[QuantidadeColunas]);
    // For a null field idLoteEntrada keeps its initial value.
    if (!caixa.isNull())
        linha.idLoteEntrada = caixa.value();
    // Worked out once per load, so painting a cell need not examine the message again.
    linha.cor = CorDaLinhaLog(linha.valores.at(Mensagem).toString());
    return linha;
}

void ModeloMainTable::carrega()
{
    // Filled aside and swapped in only when complete: an exception while reading leaves the grid
    // with its former rows and no reset half done. Without an active query it stays empty, which
    // clears the grid.
    std::vector<Linha> linhas;
    if (m_estado && m_estado->MainTable.isActive()) {
        platform::Query &mainTable = m_estado->MainTable;
        const Indices colunasDaConsulta = indices(mainTable);
        // recNo() counts from 1 and moveTo() from 0: with the third record current this is 2.
        const int atual = mainTable.recNo() - 1;
        linhas.reserve(size_t(mainTable.recordCount()));
        for (int row = 0; row < mainTable.recordCount(); ++row)
            linhas.push_back(linha(mainTable, row, colunasDaConsulta));
        mainTable.moveTo(atual);
    }
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
}

void ModeloMainTable::retraduz()
{
    // Only the captions depend on the language, so the rows need no reload.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, QuantidadeColunas - 1);
}

int ModeloMainTable::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int ModeloMainTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : QuantidadeColunas;
}

QString ModeloMainTable::texto(const Linha &linha, int coluna) const
{
    // Wrapped in a Field without a name just to use its null test and conversions; a null value
    // shows as blank.
    const platform::Field campo(QString(), linha.valores.at(coluna));
    if (campo.isNull())
        return {};
    if (coluna == Registro)
        return platform::dateTimeToStr(campo.asDateTime());
    if (ePeso(coluna))
        return platform::formatFloat(formatoPeso, campo.asFloat());
    return campo.asString();
}

QVariant ModeloMainTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_linhas.size()) || index.column() >= QuantidadeColunas)
        return {};
    const Linha &linha = m_linhas[size_t(index.row())];
    if (role == IdLoteEntradaRole)
        return linha.idLoteEntrada;
    switch (role) {
    case Qt::DisplayRole:
        return texto(linha, index.column());
    case Qt::TextAlignmentRole:
        return int((ePeso(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        switch (linha.cor) {
        case CorLinhaLog::CaixaJaUtilizada:
            return QColor::fromRgba(COR_CAIXA_JA_UTILIZADA);
        case CorLinhaLog::ErrosGerais:
            return QColor::fromRgba(COR_ERROS_GERAIS);
        case CorLinhaLog::Padrao:
            // An empty value leaves the background to the view's palette.
            return {};
        }
        return {};
    case Qt::ForegroundRole:
        // Dark text on the light legend colours, whatever the palette.
        return linha.cor == CorLinhaLog::Padrao ? QVariant() : QVariant(QColor(Qt::black));
    default:
        return {};
    }
}

QVariant ModeloMainTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= QuantidadeColunas)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return tr(colunas[size_t(section)].titulo);
    if (role == Qt::TextAlignmentRole)
        return int((ePeso(section) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ModeloMainTable::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

bool ModeloMainTable::canFetchMore(const QModelIndex &parent) const
{
    // The view asks this to learn whether scrolling to the end can bring more rows.
    return !parent.isValid() && m_estado && m_estado->temRegistrosAnteriores();
}

void ModeloMainTable::fetchMore(const QModelIndex &parent)
{
    // Asked again because fetchMore() can also be called directly.
    if (!canFetchMore(parent))
        return;
    // The call comes from inside Qt's view code, which exceptions must not cross, so the work runs
    // under guarded().
    platform::ExceptionHandler::guarded([this] { acrescentaAnteriores(); });
}

void ModeloMainTable::acrescentaAnteriores()
{
    platform::Query &mainTable = m_estado->MainTable;
    const int novas = m_estado->buscaRegistrosAnteriores();
    const int total = mainTable.recordCount();
    // With 200 rows shown and 50 fetched the query must hold 250; any other total means the copy
    // is out of step. This comes before the test for no new rows, so a mismatch is repaired even
    // when nothing was fetched.
    if (total != int(m_linhas.size()) + novas) {
        // The grid no longer matched MainTable (a refresh that failed half
        // way): show it whole again.
        carrega();
        return;
    }
    if (novas <= 0)
        return;
    const Indices colunasDaConsulta = indices(mainTable);
    std::vector<Linha> linhas;
    linhas.reserve(size_t(novas));
    // The fetched records are the last ones of the query: a total of 250 with 50 new ones reads
    // rows 200 to 249.
    for (int row = total - novas; row < total; ++row)
        linhas.push_back(linha(mainTable, row, colunasDaConsulta));
    mainTable.first();
    // The last row is inclusive, hence total - 1. The new rows were all read beforehand, so a
    // failure while reading cannot leave the insertion open.
    beginInsertRows({}, int(m_linhas.size()), total - 1);
    m_linhas.insert(m_linhas.end(), std::make_move_iterator(linhas.begin()), std::make_move_iterator(linhas.end()));
    endInsertRows();
}
