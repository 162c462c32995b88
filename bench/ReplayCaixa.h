/*
 * Replays the database work of recording one box as a fixed list of statements, to be run directly
 * or written out as a pgbench script. The constructor builds the list once, with the values that
 * stay the same from box to box already bound. grava then walks it in order, setting just the
 * values that identify the box, and scriptPgbench walks the same list to produce text. Raw
 * pointers into the list mark the statements that need special values, and a flag on each step
 * tells whether it runs inside the box's transaction or after its commit. Both walks depend on the
 * order in which the constructor added the steps.
 */
#pragma once

#include "errors/LogProducaoAutomatica.h"
#include "platform/db/Database.h"
#include "platform/db/PostgresDialect.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "recording/ConsultasGravacao.h"
#include "session/ConsultasJanela.h"

#include <QDate>
#include <QDateTime>
#include <memory>
#include <optional>
#include <vector>

// The statements a recorded box of line 10 runs, in order, with the values
// the pipeline binds; no decisions between them. With a separation lot (its
// id), the lot step's statements of a box that stays in that lot come
// before the box (the lot must exist: product 1001, today). With
// comEtiqueta, the box label's statements follow the commit, each on its own
// as the label job runs them (the layout of the box, the job's layout row,
// the printer's resolution, the ZPL layout and its statement, the layout's
// use date).
class ReplayCaixa
{
public:
    // The order of the add calls is the order of execution. Dates bound here are taken once, so an
    // object kept past midnight goes on using the day it was built. With comEtiqueta the
    // constructor also queries the database, so the connection must be usable by then.
    explicit ReplayCaixa(bool comEtiqueta = false, double loteSeparacao = 0)
    {
        // No value is given for the pre-label: grava sets id_pre_etiqueta for each box in
        // whichever statements have that parameter.
        add(ConsultasGravacao::bloqueiaPreEtiqueta());
        add(QStringLiteral(" select id_lote_entrada from zarvo_pcp.producao_automatica\n  where id_pre_etiqueta = "
                           ":id_pre_etiqueta\n  and id_lote_entrada is not null"));
        add(ConsultasGravacao::preEtiquetaLinha());
        add(ConsultasJanela::linhaProducao(), {{"id_linha_producao", 10}});
        add(ConsultasGravacao::sifEmpresa(), {{"codigo_empresa", 1}});
        add(ConsultasJanela::parametros(), {{"codigo_empresa", 1}});
        add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
        add(ConsultasGravacao::ordemProducaoDefault(), {{"codigo_empresa", 1},
                                                        {"codigo_produto", QStringLiteral("100101")},
                                                        {"id_linha_producao", 10},
                                                        {"id_processo", 2},
                                                        {"data", QDate::currentDate().startOfDay()}});
        add(ConsultasGravacao::prioridadeOP(),
            {{"codigo_produto", QStringLiteral("100101")}, {"id_linha_producao", 10}, {"id_processo", 2}});
        // The next statements clear key 9, store the single number 500 under it, run the
        // production order query and clear the key again. Within the transaction the query
        // therefore finds exactly one number for the key, and no row of it is left at the commit.
        add(QStringLiteral("DELETE ZARVO.CLAUSULA_IN WHERE CHAVE = :Chave"), {{"Chave", 9}}, false);
        add(QStringLiteral("INSERT INTO ZARVO.CLAUSULA_IN ( CHAVE, NUMERO ) VALUES (:Chave, :Valor)"),
            {{"Chave", 9}, {"Valor", 500}}, false);
        add(ConsultasGravacao::ordemProducao(),
            {{"codigo_produto", QStringLiteral("100101")}, {"id_linha_producao", 10}});
        add(QStringLiteral("DELETE ZARVO.CLAUSULA_IN WHERE CHAVE = :Chave"), {{"Chave", 9}}, false);
        add(ConsultasGravacao::detalhesProduto(), {{"ordem_producao", 500},
                                                   {"id_item_tabela_pcp", 5001},
                                                   {"codigo_produto", QStringLiteral("100101")},
                                                   {"origem", QStringLiteral("P")}});
        add(ConsultasGravacao::situacaoItem(), {{"id_item_tabela_pcp", 5001}});
        add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
        add(ConsultasGravacao::tara(),
            {{"p_qtd_pc", 12}, {"codigo_produto", QStringLiteral("100101")}, {"ID_ITEM_TABELA_PCP", 5001}});
        // An empty QVariant is bound on purpose: this box has no value for id_ordem_venda.
        add(ConsultasGravacao::controlePecaDestino(), {{"id_ordem_venda", QVariant()}});
        add(ConsultasGravacao::destinoOP(), {{"id_tabela_pcp", 500}, {"sequencial_produto", 1001}});
        // The default of 0 skips the whole lot step. These statements have to be added here,
        // before the box's own, because a step's place in the list is its place in the run.
        if (loteSeparacao > 0) {
            const QDateTime hoje = QDate::currentDate().startOfDay();
            add(ConsultasGravacao::bloqueiaLotesEmpresa(), {{"codigo_empresa", 1.0}});
            add(ConsultasGravacao::loteSeparacao(), {{"sequencial_produto", 1001.0}, {"data_lote", hoje}});
            add(ConsultasGravacao::preEtiquetaQtdAmostra(), {{"id_lote_separacao", loteSeparacao}});
            add(ConsultasGravacao::preEtiqueta(),
                {{"sequencial_produto", 1001.0}, {"id_tabela_pcp", 500.0}, {"data", hoje}});
            add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
            // The weight added to the lot is the 19.96 that preencheCaixa puts in the box row.
            // Change both together, and likewise the tare of 0.8 and the 12 pieces below.
            add(ConsultasGravacao::acrescentaLote(),
                {{"peso", 19.96}, {"situacao", QStringLiteral("A")}, {"id_lote_separacao", loteSeparacao}}, false);
            add(ConsultasGravacao::preEtiquetaPropria(), {{"data", hoje}});
            add(ConsultasGravacao::alteraPreEtiqueta(),
                {{"peso_liquido", 19.96},
                 {"tara", 0.8},
                 {"pecas", 12},
                 {"id_lote_separacao", loteSeparacao},
                 {"data_criacao", QDateTime::currentDateTime()},
                 {"sequencia_etiqueta", 2},
                 {"amostra", QStringLiteral("N")},
                 {"amostra_automatica", 0.0},
                 {"user_separacao_amostra", QVariant()},
                 {"data_separacao_amostra", QVariant()},
                 {"ultima_etiqueta_lote", 0},
                 {"id_tabela_pcp", 500.0}},
                false);
        }
        // The sequence is read for its cost alone: grava closes the result without using it, and
        // the box takes the id its caller passes. The same goes for the two other sequence reads
        // below.
        add(QStringLiteral(" select zarvo_pcp.sq_lote_entrada.nextval id_lote_entrada from dual"));
        add(QStringLiteral(
                "SELECT CODIGO_ESPECIE FROM ZARVO_MAT.TIPO_MOVIMENTACAO WHERE CODIGO_TIPO_MOVIMENTACAO = :1"),
            {{"1", QStringLiteral("10")}});
        add(ConsultasGravacao::codigoFabrica(), {{"id_linha_producao", 10}});
        add(QStringLiteral("SELECT CODIGO_EMPRESA FROM ZARVO_PCP.LINHA_PRODUCAO WHERE ID_LINHA_PRODUCAO = :1"),
            {{"1", QStringLiteral("10")}});
        add(ConsultasGravacao::numeracaoEtiqueta(), {{"codigo_empresa", 1}});
        add(QStringLiteral("SELECT ZARVO_PCP.SQ_NUMERO_CAIXA.NEXTVAL SEQUENCIAL FROM DUAL"));
        add(QStringLiteral("SELECT SYSDATE \"Data\" FROM DUAL"));
        // Nothing is bound yet: preencheCaixa sets the values of this insert before each run. The
        // pointer lets grava recognise the step.
        m_insereCaixa = add(ConsultasGravacao::insereLoteEntrada(), {}, false);
        add(ConsultasGravacao::quantidadeProduzida(),
            {{"id_item_tabela_pcp", 5001}, {"codigo_produto", QStringLiteral("100101")}});
        add(QStringLiteral("select zarvo_pcp.sq_producao_automatica.nextval id_producao_automatica from dual"));
        // Just the constant value is bound here; grava adds the log id, the box id and the message
        // for each box.
        m_insereLog = add(LogProducaoAutomatica::insertSql(), {{"origem_automatica", 1}}, false);
        // Without the label no step is marked as coming after the commit, so grava commits at the
        // end of the list, and m_etiqueta stays null and matches no step.
        if (!comEtiqueta)
            return;
        // From here on add marks each step as running after the commit. The switch must come
        // before the first label statement, or that statement would be part of the box's
        // transaction.
        m_depois = true;
        add(QStringLiteral(
                "select decode(:layout_reprocesso,'S', i.id_layout_exp_reprocesso, i.id_layout_exp) id_layout_exp,\n"
                "       l.id_idioma, l.ativo\n"
                "  from zarvo_pcp.item_tabela_pcp i\n"
                "  join zarvo_ven.produto p on p.sequencial_produto = i.sequencial_produto\n"
                "  left join zarvo_ven.layout_exp l\n"
                "    on l.id_layout_exp = decode(:layout_reprocesso,'S', i.id_layout_exp_reprocesso, "
                "i.id_layout_exp)\n"
                " where p.codigo_produto = :codigo_produto\n"
                "   and i.id_tabela_pcp = :id_tabela_pcp"),
            {{"layout_reprocesso", QStringLiteral("N")},
             {"codigo_produto", QStringLiteral("100101")},
             {"id_tabela_pcp", 500.0}});
        add(QStringLiteral("select L.ID_LAYOUT_EXP, L.DESCRICAO, L.PREFIXO, L.EXTENSAO, L.TIPO, L.ID_IDIOMA,\n"
                           "       L.SQL, L.ATIVO, NVL(L.NOVO_LAYOUT, 0) NOVO_LAYOUT\n"
                           "  from zarvo_ven.LAYOUT_EXP L\n"
                           " where L.ID_LAYOUT_EXP = :ID_LAYOUT"),
            {{"ID_LAYOUT", 1.0}});
        add(QStringLiteral("select ZARVO.PKG_ZARVO.Get_Empresa EMPRESA from dual"));
        add(QStringLiteral("select RESOLUCAO_IMPRESSORA_ZEBRA from zarvo_pcp.parametro_balanca\n"
                           " where codigo_empresa = :codigo_empresa and estacao = :estacao"),
            {{"codigo_empresa", 1}, {"estacao", QStringLiteral("DEMO-ESTEIRA")}});
        // This query serves twice: it is opened here once to learn the label's SQL, and it stays
        // in the list as a step that runs again for each box.
        platform::Query *layout =
            add(QStringLiteral("select L.SQL, L.LAYOUT_ETIQUETA, L.LAYOUT_ETIQUETA_300dpi, L.LAYOUT_ETIQUETA_600dpi\n"
                               "  from zarvo_ven.LAYOUT_EXP L\n"
                               " where L.ID_LAYOUT_EXP = :ID_LAYOUT_EXP and L.NOVO_LAYOUT = 1"),
                {{"ID_LAYOUT_EXP", 1.0}});
        layout->open();
        // Column 0 is L.SQL, the text of the label's own statement. It is read now so that the
        // statement can be a step like the others instead of being built anew for each box.
        const QString sqlEtiqueta = layout->field(0).asString();
        layout->close();
        // The SQL comes from the layout row and must have a parameter NUMERO_CAIXA, which grava
        // and the script fill with the box number.
        m_etiqueta = add(sqlEtiqueta);
        // A PL/SQL block returns no rows, so it is executed, not opened.
        add(QStringLiteral(" begin \n   zarvo_ven.pkg_layout_exp.setar_data_utilizacao(:id_layout_exp); \n end; "),
            {{"id_layout_exp", 1.0}}, false);
    }

    // Records one box. The caller chooses both numbers: preEtiqueta is the pre-label the
    // statements look up, and id becomes the key of the new box, so successive calls need
    // different ids to write distinct boxes.
    void grava(qint64 preEtiqueta, qint64 id)
    {
        // Held in an optional so that it can be ended in the middle of the loop, while later steps
        // still run.
        std::optional<platform::Transaction> t(std::in_place, platform::Database::byName(QStringLiteral("Data_Base")));
        for (Passo &p : m_passos) {
            // The first step marked depois commits and empties t. The remaining ones find it empty
            // and run with no transaction around them.
            if (p.depois && t) {
                t->commit();
                t.reset();
            }
            if (p.q.get() == m_etiqueta)
                p.q->paramByName(QStringLiteral("NUMERO_CAIXA")).setValue(numeroCaixa(id));
            // findParam gives null where a statement has no such parameter, so one test serves the
            // whole list. The double holds whole numbers exactly up to 2^53.
            if (platform::Param *pe = p.q->findParam(QStringLiteral("id_pre_etiqueta")))
                pe->setAsFloat(double(preEtiqueta));
            if (p.q.get() == m_insereCaixa) {
                preencheCaixa(*p.q, id);
            } else if (p.q.get() == m_insereLog) {
                // The log row's key is derived from the box id: box 42 gets log row 1000042.
                // scriptPgbench uses the same offset, so the two must change together.
                p.q->paramByName(QStringLiteral("id_producao_automatica")).setAsFloat(double(id + 1000000));
                p.q->paramByName(QStringLiteral("id_lote_entrada")).setAsFloat(double(id));
                p.q->paramByName(QStringLiteral("mensagem_erro")).setAsString(QStringLiteral("Gerado Lote Entrada"));
            }
            // Closing first makes the query run again with the new values instead of staying on an
            // earlier result. No row is read here; the closing afterwards releases the result.
            if (p.abre) {
                p.q->close();
                p.q->open();
                p.q->close();
            } else {
                p.q->execSql();
            }
        }
        // t is still set only when the list has no label steps; otherwise the loop has already
        // committed.
        if (t)
            t->commit();
    }

    // The same box as a pgbench script for PostgreSQL, prepared statements
    // and all: the variable id (drawn from the sequence sequencia) numbers
    // the box and its log row, pre is the pre-label primeira + id.
    QString scriptPgbench(const QString &sequencia, qint64 primeira)
    {
        // The 0 is a placeholder: the box id and number are replaced below by pgbench variables.
        // The dates are written as literals, so they stay those of the moment the script was made.
        preencheCaixa(*m_insereCaixa, 0);
        // \gset stores the drawn number in the variable id. With primeira 5000 and id 42, pre is
        // 5042. The draw stands before BEGIN, outside the box's transaction.
        QString s = QStringLiteral("SELECT nextval('%1') AS id \\gset\n\\set pre %2 + :id\nBEGIN;\n")
                        .arg(sequencia)
                        .arg(primeira);
        // The PostgreSQL dialect is asked for by name, so the script does not depend on the
        // backend the connection uses.
        const platform::Dialect &pg = platform::Dialect::of(platform::Dialect::Backend::PostgreSql);
        bool aberta = true;
        for (Passo &p : m_passos) {
            // Mirrors the commit in grava: statements written after this COMMIT have no BEGIN, so
            // each commits by itself.
            if (p.depois && aberta) {
                s += QStringLiteral("COMMIT;\n");
                aberta = false;
            }
            // One query may translate to several PostgreSQL statements, and each gets its own line
            // in the script.
            for (const platform::SqlStatement &st : pg.prepare(p.q->sql()).statements) {
                // The text is cut at its parameters, so there is one more chunk than there are
                // parameters: chunk 0, value 0, chunk 1, and so on to the last chunk.
                QString sql = st.chunks.first();
                for (qsizetype i = 0; i < st.parameters.size(); ++i) {
                    // The name is reduced to lower case without its colon for the comparisons
                    // below. The last branch also looks values up by it, though some were bound as
                    // Chave or ID_LAYOUT, so that lookup has to ignore case.
                    const QString nome = QString(st.parameters[i]).remove(QLatin1Char(':')).toLower();
                    // The box id and log values are substituted only in the two inserts. Elsewhere
                    // a parameter keeps the value bound to it, apart from the pre-label and the
                    // label's box number.
                    const bool caixa = p.q.get() == m_insereCaixa, log = p.q.get() == m_insereLog;
                    QString valor;
                    if (nome == QLatin1String("id_pre_etiqueta"))
                        valor = QStringLiteral(":pre");
                    else if ((caixa || log) && nome == QLatin1String("id_lote_entrada"))
                        valor = QStringLiteral(":id");
                    else if ((caixa || p.q.get() == m_etiqueta) && nome == QLatin1String("numero_caixa"))
                        valor = QStringLiteral("(:id::text || '001')");
                    else if (log && nome == QLatin1String("id_producao_automatica"))
                        valor = QStringLiteral("(:id + 1000000)");
                    else if (log && nome == QLatin1String("mensagem_erro"))
                        valor = QStringLiteral("'Gerado Lote Entrada'");
                    else
                        valor = platform::PostgresDialect::literal(p.q->paramByName(nome).value());
                    sql += valor + st.chunks[i + 1];
                }
                s += sql.trimmed() + QStringLiteral(";\n");
            }
        }
        // If no label step closed the transaction, it is closed here, so BEGIN always has its
        // COMMIT.
        return aberta ? s + QStringLiteral("COMMIT;\n") : s;
    }

private:
    struct Passo
    {
        // Owned through a pointer so that the query keeps its address when the vector grows; the
        // raw pointers below rely on that.
        std::unique_ptr<platform::Query> q;
        // True for statements that return rows and are opened, false for those that are just
        // executed.
        bool abre;
        bool depois; // after the box's commit, on its own
    };

    static QString numeroCaixa(qint64 id) { return QStringLiteral("%1001").arg(id, 8, 10, QLatin1Char('0')); }

    // Appends a step and returns a pointer the list keeps owning, for callers that must find the
    // step again. The SQL is set before the values because the parameters are found by name in it.
    platform::Query *add(const QString &sql, std::initializer_list<std::pair<const char *, QVariant>> valores = {},
                         bool abre = true)
    {
        auto q = std::make_unique<platform::Query>();
        q->setSql(sql);
        for (const auto &[nome, valor] : valores)
            q->paramByName(QString::fromLatin1(nome)).setValue(valor);
        // Taken before the move below, which leaves q empty.
        platform::Query *p = q.get();
        m_passos.push_back({std::move(q), abre, m_depois});
        return p;
    }

    // Fills the box insert for one id. It runs again for each box, so its dates follow the clock,
    // unlike those bound in the constructor.
    static void preencheCaixa(platform::Query &q, qint64 id)
    {
        // Read once so that all the dates of a row agree: production is the start of this day, and
        // expiry is this same time 60 days later.
        const QDateTime agora = QDateTime::currentDateTime();
        const std::pair<const char *, QVariant> valores[] = {{"id_lote_entrada", double(id)},
                                                             {"numero_caixa", numeroCaixa(id)},
                                                             {"data_producao", agora.date().startOfDay()},
                                                             {"sequencial_produto", 1001.0},
                                                             {"peso", 19.96},
                                                             {"tipo_movimento", 10},
                                                             {"especie_movimento", QStringLiteral("PRD")},
                                                             {"data_validade", agora.addDays(60)},
                                                             {"quantidade", 12},
                                                             {"tipo_embalagem", QStringLiteral("1")},
                                                             {"tara_total", 0.8},
                                                             {"reprocessamento", 0},
                                                             {"reimpressao", 0},
                                                             {"codigo_almoxarifado", 31.0},
                                                             {"tara_embalagem", 0.8},
                                                             {"tara_caixa", 0.8},
                                                             {"data_etiqueta", agora},
                                                             {"id_idioma", 1.0},
                                                             {"data_impressa", agora.date().startOfDay()},
                                                             {"origem", QStringLiteral("P")},
                                                             {"nome_terminal", QStringLiteral("BENCH")},
                                                             {"id_tabela_pcp", 500.0},
                                                             {"id_item_tabela_pcp", 5001.0},
                                                             {"id_parametro_lote", 1.0},
                                                             {"id_linha_producao", 10},
                                                             {"codigo_sif", QStringLiteral("1234")},
                                                             {"data_abate", agora.date().startOfDay()},
                                                             {"peso_padrao_real", 0.0},
                                                             {"id_processo", 2.0},
                                                             {"producao", 1},
                                                             {"usuario_do_banco", 1},
                                                             {"utiliza_processo_producao", 0},
                                                             {"peso_recipiente", 0},
                                                             {"qtde_vara", 0},
                                                             {"tara_total_vara", 0}};
        for (const auto &[nome, valor] : valores)
            q.paramByName(QString::fromLatin1(nome)).setValue(valor);
    }

    std::vector<Passo> m_passos;
    platform::Query *m_insereCaixa = nullptr;
    platform::Query *m_insereLog = nullptr;
    // Set only when the label's statements are included.
    platform::Query *m_etiqueta = nullptr;
    // Used while the list is being built: add copies it into each step, and grava looks at the
    // step's copy.
    bool m_depois = false;
};
