#include "ConsultaQuadro.h"

#include "LinhaQuadro.h"

#include "errors/CatalogoErros.h"
#include "platform/db/Query.h"
#include "recording/StringLeitura.h"

#include <QHash>
#include <QJsonArray>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

const QString sqlLinhas = QStringLiteral(
    "select lp.id_linha_producao, lp.descricao, lp.fornecedor_esteira_automat from zarvo_pcp.linha_producao lp\n"
    " where lp.ativa = :ativa and lp.utiliza_esteira_automatizada = :automatizada\n"
    " order by lp.descricao, lp.id_linha_producao");

// The log rows of a span in time order, a box with its recorded item,
// product and weights, its tare and its reading (which holds the gross
// weight). The first refresh reads the day with it, later ones the margin
// and what came since.
const QString sqlRegistros = QStringLiteral(
    "select pa.id_producao_automatica, pa.id_linha_producao, pa.data_criacao,\n"
    "       case when pa.mensagem_erro = :mensagem then 1 else 0 end caixa,\n"
    "       case when pa.mensagem_erro = :mensagem_texto then null else substr(pa.mensagem_erro,1,200) end\n"
    "         mensagem,\n"
    "       pa.id_lote_entrada, le.id_item_tabela_pcp, le.sequencial_produto, le.peso,\n"
    "       le.peso_padrao_real, le.tara_total,\n"
    "       case when pa.mensagem_erro = :mensagem_leitura then substr(pa.string_plc,1,60) end leitura\n"
    "  from zarvo_pcp.producao_automatica pa\n"
    "  left join zarvo_pcp.lote_entrada le\n"
    "    on le.id_lote_entrada = pa.id_lote_entrada and pa.mensagem_erro = :mensagem_caixa\n"
    " where pa.data_criacao >= :inicio and pa.data_criacao < :fim\n"
    " order by pa.data_criacao, pa.id_producao_automatica");

// The order items shown, with their kept produced totals.
const QString sqlItens =
    QStringLiteral("select i.id_item_tabela_pcp, i.id_tabela_pcp, i.quantidade_produzir, i.tolerancia, i.situacao,\n"
                   "       p.codigo_produto, p.descricao, p.tipo_unidade_medida, t.caixas, t.peso_gramas\n"
                   "  from zarvo_pcp.item_tabela_pcp i\n"
                   "  left join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
                   "  left join zarvo_pcp.item_tabela_pcp_produzido t on t.id_item_tabela_pcp = i.id_item_tabela_pcp\n"
                   " where i.id_item_tabela_pcp in (%1)");

const QString sqlProdutos = QStringLiteral(
    "select p.sequencial_produto, p.codigo_produto, p.descricao, p.permite_peso_padrao, p.tipo_peso_padrao\n"
    "  from zarvo_ven.produto p\n"
    " where p.sequencial_produto in (%1)");

QString iso(const QDateTime &t)
{
    return t.isValid() ? t.toString(Qt::ISODate) : QString();
}

qint64 gramas(const platform::Field &f)
{
    return qint64(std::llround(f.asFloat() * 1000.0));
}

// A statement over a set of ids, each bound as :id0, :id1, ...; fills the
// query and opens it. The ids are few: those the day's boxes named.
void abreComIds(platform::Query &q, const QString &sql, const QList<qint64> &ids)
{
    QStringList nomes;
    for (qsizetype i = 0; i < ids.size(); ++i)
        nomes << QStringLiteral(":id%1").arg(i);
    q.setSql(sql.arg(nomes.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < ids.size(); ++i)
        q.paramByName(QStringLiteral("id%1").arg(i)).setAsInteger(ids.at(i));
    q.open();
}

struct Linha
{
    qint64 id = 0;
    QString nome;
    QString fornecedor;
};

// The active automated lines, in the board's order.
std::vector<Linha> linhasAutomatizadas()
{
    std::vector<Linha> linhas;
    platform::Query q;
    q.setSql(sqlLinhas);
    q.paramByName(QStringLiteral("ativa")).setAsInteger(1);
    q.paramByName(QStringLiteral("automatizada")).setAsInteger(1);
    q.open();
    for (; !q.eof(); q.next())
        linhas.push_back({q.fieldByName(QStringLiteral("ID_LINHA_PRODUCAO")).asInteger(),
                          q.fieldByName(QStringLiteral("DESCRICAO")).asString(),
                          q.fieldByName(QStringLiteral("FORNECEDOR_ESTEIRA_AUTOMAT")).asString()});
    return linhas;
}

// Runs a statement over ids (see abreComIds, in ascending order) and hands
// each row to porLinha; nothing runs for no ids.
void percorreComIds(const QString &sql, const QSet<qint64> &ids, const std::function<void(platform::Query &)> &porLinha)
{
    if (ids.isEmpty())
        return;
    QList<qint64> lista(ids.begin(), ids.end());
    std::sort(lista.begin(), lista.end());
    platform::Query q;
    abreComIds(q, sql, lista);
    for (; !q.eof(); q.next())
        porLinha(q);
}

QHash<qint64, LinhaQuadro::Item> leItens(const QSet<qint64> &ids)
{
    QHash<qint64, LinhaQuadro::Item> itens;
    percorreComIds(sqlItens, ids, [&](platform::Query &q) {
        LinhaQuadro::Item i;
        i.ordem = q.field(1).asInteger();
        i.programado = q.field(2).asFloat();
        i.tolerancia = q.field(3).asFloat();
        i.situacao = q.field(4).asString();
        i.produto = q.field(5).asString();
        i.descricao = q.field(6).asString();
        i.porUnidade = q.field(7).asString() == QLatin1String("U");
        i.caixas = q.field(8).asInteger();
        i.gramas = q.field(9).asInteger();
        itens.insert(q.field(0).asInteger(), i);
    });
    return itens;
}

QHash<qint64, LinhaQuadro::Produto> leProdutos(const QSet<qint64> &ids)
{
    QHash<qint64, LinhaQuadro::Produto> produtos;
    percorreComIds(sqlProdutos, ids, [&](platform::Query &q) {
        produtos.insert(q.field(0).asInteger(), {q.field(1).asString(), q.field(2).asString(),
                                                 q.field(3).asInteger() == 1, q.field(4).asString()});
    });
    return produtos;
}

} // namespace

struct ConsultaQuadro::Dia
{
    QDate data;
    QDateTime ultimaLeitura;             // the previous refresh's time
    QHash<qint64, QDateTime> lidos;      // id → data_criacao of the rows read one by one and not yet past the margin
    QHash<qint64, LinhaQuadro> porLinha; // by id_linha_producao

    // Reads the rows of [inicio, fim) in order; guardaIds keeps their ids
    // to skip them when the margin is read again.
    void le(const QDateTime &inicio, const QDateTime &fim, bool guardaIds)
    {
        platform::Query q;
        q.setSql(sqlRegistros);
        for (const char *nome : {"mensagem", "mensagem_caixa", "mensagem_texto", "mensagem_leitura"})
            q.paramByName(QLatin1String(nome)).setAsString(MENSAGEM_LOTE_GERADO);
        q.paramByName(QStringLiteral("inicio")).setAsDateTime(inicio);
        q.paramByName(QStringLiteral("fim")).setAsDateTime(fim);
        q.open();
        LinhaQuadro::Registro r;
        for (; !q.eof(); q.next()) {
            const qint64 id = q.field(0).asInteger();
            r.quando = q.field(2).asDateTime();
            if (guardaIds) {
                if (lidos.contains(id))
                    continue;
                lidos.insert(id, r.quando);
            }
            r.caixa = q.field(3).asInteger() == 1;
            r.mensagem = r.caixa ? MENSAGEM_LOTE_GERADO : q.field(4).asString();
            r.lote = q.field(5).asInteger();
            r.item = q.field(6).asInteger();
            r.produto = q.field(7).asInteger();
            r.gramas = gramas(q.field(8));
            // The measured net: kept by a type "V" box, else its reading's
            // gross weight less its tare.
            r.gramasReais.reset();
            if (!q.field(9).isNull()) {
                r.gramasReais = gramas(q.field(9));
            } else if (r.caixa && !q.field(11).isNull()) {
                if (const std::optional<double> bruto = StringLeitura(q.field(11).asString()).gramas();
                    bruto && *bruto > 0)
                    r.gramasReais = qint64(std::llround(*bruto)) - gramas(q.field(10));
            }
            porLinha[q.field(1).asInteger()].registra(r);
        }
    }
};

ConsultaQuadro::ConsultaQuadro() = default;

// Defined where Dia is complete, since the unique_ptr needs the whole type to delete it.
ConsultaQuadro::~ConsultaQuadro() = default;

QJsonObject ConsultaQuadro::quadro(const QDateTime &agora)
{
    const std::vector<Linha> linhas = linhasAutomatizadas();
    const QDateTime inicioDia = agora.date().startOfDay();
    const QDateTime fimDia = agora.date().addDays(1).startOfDay();

    // A new day, or a clock set back, starts over.
    if (m_dia && (m_dia->data != agora.date() || agora < m_dia->ultimaLeitura))
        m_dia.reset();
    QHash<qint64, LinhaQuadro::Item> itens;
    QHash<qint64, LinhaQuadro::Produto> produtos;
    try {
        QDateTime corte;
        if (!m_dia) {
            m_dia = std::make_unique<Dia>();
            m_dia->data = agora.date();
            corte = std::max(inicioDia, agora.addSecs(-segundosMargem));
            m_dia->le(inicioDia, corte, false);
        } else {
            corte = std::max(inicioDia, m_dia->ultimaLeitura.addSecs(-segundosMargem));
            // Rows before the cut are not read again: their ids need no keeping.
            m_dia->lidos.removeIf([&](const auto &lido) { return lido.value() < corte; });
        }
        m_dia->le(corte, fimDia, true);
        m_dia->ultimaLeitura = agora;

        QSet<qint64> idsItens;
        QSet<qint64> idsProdutos;
        for (const Linha &l : linhas) {
            const auto it = m_dia->porLinha.constFind(l.id);
            if (it == m_dia->porLinha.cend())
                continue;
            for (const qint64 i : it->itens())
                idsItens.insert(i);
            for (const qint64 p : it->produtos())
                idsProdutos.insert(p);
        }
        itens = leItens(idsItens);
        produtos = leProdutos(idsProdutos);
    } catch (...) {
        m_dia.reset();
        throw;
    }

    QJsonArray lista;
    const LinhaQuadro vazia;
    for (const Linha &linha : linhas) {
        const auto it = m_dia->porLinha.constFind(linha.id);
        QJsonObject o = (it == m_dia->porLinha.cend() ? vazia : *it).json(agora, linha.fornecedor, itens, produtos);
        o.insert(QStringLiteral("id"), double(linha.id));
        o.insert(QStringLiteral("nome"), linha.nome);
        lista.append(o);
    }
    return QJsonObject{{QStringLiteral("gerado"), iso(agora)},
                       {QStringLiteral("dia"), agora.date().toString(Qt::ISODate)},
                       {QStringLiteral("limiteParadaMinimoSegundos"), LinhaQuadro::segundosParadaMinimo},
                       {QStringLiteral("linhas"), lista}};
}
