/*
 * Books a box label's production entry and undoes it when the label fails. NovaEtiqueta clears the
 * state of the label before, Inicia opens the transaction, MarcaEtapa sets a savepoint before a
 * step, Grava and the shelf and slaughter lot steps write, and Conclui commits. Cancela works
 * before or after that commit: it finishes the open transaction with the undoing statements, or
 * opens a new one. The transaction, the movement booked for a reprocessed box and the flag that a
 * cancellation ran are the state these calls share.
 */
#include "recording/EntradaEtiqueta.h"

#include "errors/LogProducaoAutomatica.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/text/Variants.h"
#include "recording/ConsultasGravacao.h"
#include "session/CommonRoutines.h"

#include <QLoggingCategory>
#include <utility>

// Information messages and above are on by default; debug messages need a logging rule.
Q_LOGGING_CATEGORY(lcEntrada, "quorvant.recording.entry", QtInfoMsg)

namespace {

// MarcaEtapa sets this savepoint and Cancela rolls back to it, so both must use the same name.
const QString P_ETAPA = QStringLiteral("etapa_etiqueta");

// For ids where 0 stands for none: 0 binds as Null, 15 binds as 15.
QVariant nuloSeZero(double valor)
{
    return valor == 0 ? QVariant() : QVariant(valor);
}

// Null, invalid and zero values all become Null. Anything else is passed on as it came, not as the
// number it was compared by.
QVariant nuloSeZero(const QVariant &valor)
{
    return valor.isNull() || !valor.isValid() || platform::varToFloat(valor) == 0 ? QVariant() : valor;
}

// The date part of a date-time; Null for no date.
QVariant soData(const QDateTime &valor)
{
    return valor.isValid() ? QVariant(valor.date().startOfDay()) : QVariant();
}

// A value that does not convert to a date becomes Null instead of raising an error, the same as no
// date. One of 14:35 becomes the start of that same day.
QVariant soData(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return {};
    const QDateTime d = valor.toDateTime();
    return d.isValid() ? QVariant(d.date().startOfDay()) : QVariant();
}

} // namespace

EntradaEtiqueta::EntradaEtiqueta(QString alias) : m_alias(std::move(alias)) {}

// Defined here, where the transaction and log types held by unique pointers are complete.
EntradaEtiqueta::~EntradaEtiqueta() = default;

// Call it before each label. A transaction still open is let go without a commit, and the movement
// number and the cancelled flag are cleared; without that, Cancela would do nothing for the new
// label or could take back the movement of the one before.
void EntradaEtiqueta::NovaEtiqueta()
{
    m_transacao.reset();
    m_cancelada = false;
    m_movimentoBaixa = 0;
    m_baixaDesdeEtapa = false;
}

// Expects no open transaction: the new one is constructed before the assignment destroys the old
// one, so NovaEtiqueta or Conclui has to come first.
void EntradaEtiqueta::Inicia()
{
    m_transacao = std::make_unique<platform::Transaction>(platform::Database::byName(m_alias));
}

// PostgreSQL refuses every statement of a transaction after an error: the
// savepoint lets the cancellation run on after a failed step.
void EntradaEtiqueta::MarcaEtapa()
{
    if (!m_transacao)
        return;
    platform::Query q(m_alias);
    q.setSql(QStringLiteral("SAVEPOINT ") + P_ETAPA);
    q.execSql();
    // A movement booked before this point survives a rollback to the savepoint, so from here on
    // only newer ones count as lost with the step.
    m_baixaDesdeEtapa = false;
}

// Does nothing when no transaction is open. On success the movement number is kept on purpose,
// since a label that fails to print after the commit still needs Cancela to take that movement
// back.
void EntradaEtiqueta::Conclui()
{
    if (!m_transacao)
        return;
    // Whatever happens to the commit, the transaction is over: a failed one
    // took the earlier box's movement back with it.
    const std::unique_ptr<platform::Transaction> transacao = std::move(m_transacao);
    try {
        transacao->commit();
    } catch (...) {
        m_movimentoBaixa = 0;
        throw;
    }
}

// Taken ahead of Grava, which gets the id as an argument. A sequence does not give a number back
// on rollback, so a cancelled entry leaves a gap.
double EntradaEtiqueta::NovoId()
{
    return ProximoValorSequencia(QStringLiteral("zarvo_pcp.sq_lote_entrada"), m_alias);
}

// Writes the entry, then whatever refers to it: the earlier box, the internal labels and the log
// row. The entry's insert comes first because the later statements carry its id. It neither opens
// nor commits a transaction; with Inicia called before, all of these writes stand or fall
// together.
void EntradaEtiqueta::Grava(const DadosEntradaEtiqueta &dados, double id)
{
    platform::Query q(m_alias);
    q.setSql(ConsultasGravacao::insereLoteEntrada());
    // The reference return type matters: without it the lambda would return a copy, and the
    // setters would fill that copy instead of the query's parameter.
    const auto p = [&q](const char *nome) -> platform::Param & { return q.paramByName(QString::fromLatin1(nome)); };
    p("id_lote_entrada").setAsFloat(id);
    p("numero_caixa").setAsString(dados.numeroCaixa);
    // The table gets the day only, here and for the other dates below.
    p("data_producao").setValue(soData(dados.dataProducao));
    p("sequencial_produto").setAsFloat(dados.sequencialProduto);
    p("peso").setAsFloat(dados.pesoLiquido);
    p("tipo_movimento").setAsFloat(dados.tipoMovimento);
    p("especie_movimento").setAsString(dados.especieMovimento);
    p("id_parametro_lote").setAsFloat(dados.idParametroLote);
    p("data_validade").setValue(soData(dados.dataValidade));
    p("quantidade").setAsInteger(dados.qtdPC);
    // A packaging type that is Null stays Null; the plain conversion is for real values only.
    p("tipo_embalagem")
        .setValue(dados.tipoEmbalagem.isNull() ? QVariant() : QVariant(platform::varToFloat(dados.tipoEmbalagem)));
    p("tara_total").setAsFloat(dados.tara);
    p("reimpressao").setAsInteger(dados.reimpressao);
    p("producao").setAsInteger(dados.producao);
    p("reprocessamento").setAsInteger(dados.reprocessamento);
    p("tara_embalagem").setAsFloat(dados.taraEmbalagem);
    p("tara_caixa").setAsFloat(dados.taraCaixa);
    p("id_tabela_pcp").setValue(dados.idTabelaPcp);
    p("id_idioma").setValue(dados.idIdioma);
    p("id_item_tabela_pcp").setValue(dados.idItemTabelaPcp);
    p("data_impressa").setValue(soData(dados.dataImpressa));
    p("data_abate").setValue(soData(dados.dataAbate));
    p("id_lote_anterior").setValue(dados.idLoteAnteriorRep);
    p("data_congelamento").setValue(soData(dados.dataCongelamento));
    // Null is kept apart from text, so a missing value is not bound as an empty string.
    p("sexo").setValue(dados.sexo.isNull() ? QVariant() : QVariant(dados.sexo.toString()));
    p("codigo_sif").setAsString(dados.codigoSif);
    p("id_local_producao").setValue(dados.idLocalProducao);
    p("id_linha_producao").setAsFloat(dados.idLinhaProducao);
    p("id_ordem_venda").setValue(dados.idOrdemVenda);
    p("sequencial_pedido").setValue(dados.sequencialPedido);
    p("id_pallet").setValue(dados.idPallet);
    p("nome_terminal").setAsString(dados.nomeTerminal);
    // Null for 0 through the insert's decode, which needs a typed value.
    p("peso_padrao_real").setAsFloat(dados.pesoPadraoReal);
    p("ID_PROCESSO").setAsFloat(dados.idProcesso);
    p("AGRUPARPROCESSO").setAsString(dados.agruparProcesso);
    p("UTILIZA_PROCESSO_PRODUCAO").setAsInteger(dados.utilizaProcessoProducao ? 1 : 0);
    p("QTDE_VARA").setAsFloat(dados.qtdeVara);
    p("ID_RECIPIENTE_INDUSTRIAL").setValue(nuloSeZero(dados.idRecipienteIndustrial));
    p("TARA_TOTAL_VARA").setAsFloat(dados.taraTotalVara);
    p("PESO_RECIPIENTE").setAsFloat(dados.pesoRecipiente);
    p("ID_RECEPCAO_ORIGEM").setValue(nuloSeZero(dados.idRecepcaoOrigem));
    p("ID_RASTREIO_ORIGEM").setValue(nuloSeZero(dados.idRastreioOrigem));
    q.execSql();

    // Only the value 1 takes the earlier box out of stock.
    if (dados.reprocessamento == 1)
        BaixaLoteAnterior(dados.idLoteAnteriorRep);

    // Links each internal label to the new entry. An empty list runs no statement, and an id that
    // matches no row passes without an error.
    for (const QVariant &interna : dados.etiquetasInternas) {
        platform::Query u(m_alias);
        u.setSql(QStringLiteral("update zarvo_pcp.ETIQUETA_INTERNA set ID_LOTE_ENTRADA = :ID_LOTE_ENTRADA\n"
                                " where ID_ETIQUETA_INTERNA = :ID"));
        u.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(id);
        u.paramByName(QStringLiteral("ID")).setValue(interna);
        u.execSql();
    }

    // The log writer is made at the first label that asks for it and kept for the later ones.
    if (dados.geraProducaoAutomatica) {
        if (!m_log)
            m_log = std::make_unique<LogProducaoAutomatica>(m_alias);
        RegistroSaidaProducao saida;
        saida.idLinhaProducao = dados.idLinhaProducao;
        saida.PreEtiquetaID = dados.PreEtiquetaID;
        saida.idLoteEntrada = id;
        // The log row gets the full date and time, where the entry got the day alone.
        saida.dataProducao = dados.dataProducao;
        saida.PreEtiquetasLeitura = dados.PreEtiquetasLeitura;
        saida.PreEtiquetaQtdePecas = dados.PreEtiquetaQtdePecas;
        saida.pesoLiquido = dados.pesoLiquido;
        saida.idTabelaPcp = dados.idTabelaPcp;
        m_log->GravaSaidaProducao(saida);
    }
}

// Takes the earlier box of a reprocessing out of stock and remembers the
// movement booked, the one a cancellation may take back.
void EntradaEtiqueta::BaixaLoteAnterior(const QVariant &idLoteAnteriorRep)
{
    // The warehouse is the box's own, or the material's when the box has none. The material is
    // outer-joined so that a product without one still yields the row.
    platform::Query anterior(m_alias);
    anterior.setSql(
        QStringLiteral("select l.id_lote_entrada, l.sequencial_produto,\n"
                       "       nvl(l.codigo_almoxarifado, m.codigo_almoxarifado) codigo_almoxarifado,\n"
                       "       l.numero_caixa, l.data_producao, l.peso, l.tipo_movimento, l.especie_movimento\n"
                       "  from zarvo_pcp.lote_entrada l\n"
                       "  join zarvo_ven.produto p on p.sequencial_produto = l.sequencial_produto\n"
                       "  left join zarvo_mat.material m on m.codigo_material = p.codigo_material\n"
                       " where l.id_lote_entrada = :id_lote_anterior"));
    anterior.paramByName(QStringLiteral("id_lote_anterior")).setValue(idLoteAnteriorRep);
    anterior.open();
    // With no such box nothing is booked and the movement number stays as it was, 0 after
    // NovaEtiqueta, so Cancela has nothing to take back.
    if (anterior.eof())
        return;
    const auto f = [&anterior](const char *nome) { return anterior.fieldByName(QString::fromLatin1(nome)).value(); };
    platform::Query baixa(m_alias);
    baixa.setSql(
        QStringLiteral("begin\n"
                       "  update zarvo_pcp.lote_entrada set REPROCESSAMENTO = 1, CANCELADO = 1\n"
                       "   where id_lote_entrada = :id_lote_entrada;\n"
                       "  zarvo_pcp.pkg_conta_corrente_lote.incluir(:id_lote_entrada, NULL, :sequencial_produto,\n"
                       "    :codigo_almoxarifado, :numero_caixa, :data_producao, :peso, :id_lote_entrada,\n"
                       "    :tipo_movimento, :especie_movimento, 'S', 0);\n"
                       "end;"));
    // The column names of the select double as the parameter names of the block, which lets one
    // loop copy the row across. A new value has to be added to the select, the block and this list
    // under the same name.
    for (const char *nome : {"id_lote_entrada", "sequencial_produto", "codigo_almoxarifado", "numero_caixa",
                             "data_producao", "peso", "tipo_movimento", "especie_movimento"})
        baixa.paramByName(QString::fromLatin1(nome)).setValue(f(nome));
    baixa.execSql();
    // The box's row is locked by the update above until the entry ends, so
    // no other reprocessing of it books in between.
    platform::Query movimento(m_alias);
    // The booking call is not asked for the id it created, so the highest outgoing movement of the
    // box is read back. With movements 40 and 57 on the box, 57 is the one just booked. This must
    // run in the same transaction as the booking, while the row is still locked.
    movimento.setSql(QStringLiteral("select max(c.id_conta_corrente_lote) from zarvo_pcp.conta_corrente_lote c\n"
                                    " where c.id_lote_entrada = :id_lote_anterior and c.entrada_saida = 'S'"));
    movimento.paramByName(QStringLiteral("id_lote_anterior")).setValue(idLoteAnteriorRep);
    movimento.open();
    // A max over no rows still returns one row, holding Null, so the end-of-rows test alone is not
    // enough. 0 means no movement.
    m_movimentoBaixa = movimento.eof() || movimento.field(0).isNull() ? 0 : movimento.field(0).asFloat();
    // Tells Cancela that a rollback to the savepoint takes this movement away as well.
    m_baixaDesdeEtapa = true;
}

// Adds each slaughter lot's pieces to the entry: a pair already there is summed, a new one
// inserted. For a new entry, the list (7, 3 pieces), (7, 2 pieces) inserts 3 and then raises it to
// 5, leaving one row for lot 7.
void EntradaEtiqueta::GravaLotesAbate(const QVariant &idLoteEntrada, const QList<QPair<QVariant, QVariant>> &lotes)
{
    for (const auto &[idLoteAbate, quantidadePeca] : lotes) {
        // The id is drawn before it is known whether an insert is needed, so a lot that is only
        // summed uses up a sequence number.
        const double id = ProximoValorSequencia(QStringLiteral("ZARVO_PCP.SQ_LOTE_ENTRADA_LOTE_ABATE"), m_alias);
        platform::Query soma(m_alias);
        soma.setSql(QStringLiteral("update zarvo_pcp.lote_entrada_lote_abate\n"
                                   "   set quantidade_peca = nvl(quantidade_peca, 0) + :quantidade_peca\n"
                                   " where id_lote_entrada = :id_lote_entrada\n"
                                   "   and id_lote_abate = :id_lote_abate"));
        soma.paramByName(QStringLiteral("quantidade_peca")).setValue(quantidadePeca);
        soma.paramByName(QStringLiteral("id_lote_entrada")).setValue(idLoteEntrada);
        soma.paramByName(QStringLiteral("id_lote_abate")).setValue(idLoteAbate);
        soma.execSql();
        // A touched row means the pair existed and the sum is done; inserting as well would count
        // the pieces twice.
        if (soma.rowsAffected() > 0)
            continue;
        platform::Query insere(m_alias);
        insere.setSql(QStringLiteral("insert into zarvo_pcp.lote_entrada_lote_abate\n"
                                     "  (quantidade_peca, id_lote_entrada_lote_abate, id_lote_entrada, id_lote_abate)\n"
                                     "values (:quantidade_peca, :id_lote_entrada_lote_abate, :id_lote_entrada,\n"
                                     "        :id_lote_abate)"));
        insere.paramByName(QStringLiteral("quantidade_peca")).setValue(quantidadePeca);
        insere.paramByName(QStringLiteral("id_lote_entrada_lote_abate")).setAsFloat(id);
        insere.paramByName(QStringLiteral("id_lote_entrada")).setValue(idLoteEntrada);
        insere.paramByName(QStringLiteral("id_lote_abate")).setValue(idLoteAbate);
        insere.execSql();
    }
}

// Puts the box in a free shelf slot, in three steps: see whether a shelf is full, pick the slot,
// write the box into it. Kinds other than P and A, and a kind with no suitable slot, leave the
// shelves unchanged without an error. The entry must already be written, because the last step
// finds it by box number.
void EntradaEtiqueta::AlocaPrateleira(const QString &tipo, double sequencialProduto, const QString &numeroCaixa)
{
    if (tipo != QLatin1String("P") && tipo != QLatin1String("A"))
        return;
    // Shelves of the kind: the product's own ("P") or loose ones ("A").
    const auto doTipo = [&tipo](const QString &p) {
        return tipo == QLatin1String("P") ? p + QStringLiteral(".sequencial_produto = :sequencial_produto")
                                          : p + QStringLiteral(".sequencial_produto is null");
    };
    // A shelf counts as full when its last slot, the one with the highest id under the same shelf
    // number, holds a box. Gaps before that slot do not matter.
    platform::Query cheia(m_alias);
    cheia.addLine(QStringLiteral("select count(*) cheias"));
    cheia.addLine(QStringLiteral("  from zarvo_pcp.prateleira p, zarvo_pcp.item_prateleira i"));
    cheia.addLine(QStringLiteral(" where i.id_prateleira = p.id_prateleira"));
    cheia.addLine(QStringLiteral("   and ") + doTipo(QStringLiteral("p")));
    cheia.addLine(QStringLiteral("   and i.id_lote_entrada is not null"));
    cheia.addLine(QStringLiteral("   and i.id_item_prateleira = (select max(i2.id_item_prateleira)"));
    cheia.addLine(
        QStringLiteral("                                 from zarvo_pcp.prateleira p2, zarvo_pcp.item_prateleira i2"));
    cheia.addLine(QStringLiteral("                                where i2.id_prateleira = p2.id_prateleira"));
    cheia.addLine(QStringLiteral("                                  and p2.numero_prateleira = p.numero_prateleira)"));
    // The statement names this parameter only for kind P; for A the text has no such placeholder
    // to bind.
    if (tipo == QLatin1String("P"))
        cheia.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(sequencialProduto);
    cheia.open();
    const bool algumaCheia = cheia.fieldByName(QStringLiteral("CHEIAS")).asFloat() > 0;

    platform::Query vaga(m_alias);
    vaga.addLine(QStringLiteral("select i.id_item_prateleira"));
    vaga.addLine(QStringLiteral("  from zarvo_pcp.prateleira p, zarvo_pcp.item_prateleira i"));
    vaga.addLine(QStringLiteral(" where i.id_prateleira = p.id_prateleira"));
    vaga.addLine(QStringLiteral("   and ") + doTipo(QStringLiteral("p")));
    vaga.addLine(QStringLiteral("   and i.id_lote_entrada is null"));
    // While no shelf is full, slots are filled in rising order and gaps are left alone: with
    // orders 1, 2 and 4 taken the next is 5, and with none taken it is 1. Once a shelf is full
    // this condition drops out, and the first free slot in walking order is used, so the gap at 3
    // can be filled.
    if (!algumaCheia) {
        // The next slot after the highest one taken over every shelf of the kind.
        vaga.addLine(QStringLiteral("   and i.ordem = (select nvl(max(i3.ordem), 0) + 1"));
        vaga.addLine(QStringLiteral("                    from zarvo_pcp.prateleira p3, zarvo_pcp.item_prateleira i3"));
        vaga.addLine(QStringLiteral("                   where i3.id_prateleira = p3.id_prateleira"));
        vaga.addLine(QStringLiteral("                     and ") + doTipo(QStringLiteral("p3")));
        vaga.addLine(QStringLiteral("                     and i3.id_lote_entrada is not null)"));
    }
    // Only the first row is used, so this order decides the slot: corridor, shelf number,
    // position, then id to settle ties.
    vaga.addLine(QStringLiteral(" order by p.corredor, p.numero_prateleira, i.ordem, i.id_item_prateleira"));
    if (tipo == QLatin1String("P"))
        vaga.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(sequencialProduto);
    vaga.open();
    if (vaga.eof())
        return;
    // A box number can have several entries; the highest id, the latest from the sequence, gets
    // the slot.
    platform::Query aloca(m_alias);
    aloca.addLine(QStringLiteral("update zarvo_pcp.item_prateleira"));
    aloca.addLine(
        QStringLiteral("   set id_lote_entrada = (select max(l.id_lote_entrada) from zarvo_pcp.lote_entrada l"));
    aloca.addLine(QStringLiteral("                           where l.numero_caixa = :numero_caixa)"));
    aloca.addLine(QStringLiteral(" where id_item_prateleira = :id_item_prateleira"));
    aloca.paramByName(QStringLiteral("numero_caixa")).setAsString(numeroCaixa);
    aloca.paramByName(QStringLiteral("id_item_prateleira"))
        .setValue(vaga.fieldByName(QStringLiteral("ID_ITEM_PRATELEIRA")).value());
    aloca.execSql();
}

// Undoes what the flags in the request name: the shelf slot, the entry, the earlier box's
// movement. It runs at most once per label, and errors go up to the caller.
void EntradaEtiqueta::Cancela(const CancelamentoEntrada &c)
{
    // Returns before the flag is set, so a call with nothing to undo does not use up the label's
    // one cancellation and leaves an open transaction alone.
    if (!c.geraLoteEntrada && !c.atualizaPrateleira && c.reprocessamento != 1)
        return;
    if (m_cancelada)
        return;
    // Set before the work starts, so a cancellation that fails halfway is not tried again until
    // NovaEtiqueta.
    m_cancelada = true;
    qCInfo(lcEntrada) << "cancelling entry" << platform::varToStr(c.idLoteEntrada) << ":" << c.motivo;
    if (m_transacao) {
        // What the failing step had half done goes first, and with it a
        // movement it booked.
        platform::Query volta(m_alias);
        // Needs MarcaEtapa to have run in this transaction, since the server rejects a rollback to
        // an unknown savepoint. It also makes a transaction that a failed statement had blocked
        // usable again.
        volta.setSql(QStringLiteral("ROLLBACK TO SAVEPOINT ") + P_ETAPA);
        volta.execSql();
        // If movement 57 was booked after the savepoint, the rollback has removed it and the
        // number is cleared. If it was booked before, 57 still stands and is taken back further
        // down.
        if (m_baixaDesdeEtapa) {
            m_movimentoBaixa = 0;
            m_baixaDesdeEtapa = false;
        }
    }
    // The cancellation is one transaction: the entry open, or a new one
    // once it was committed.
    std::unique_ptr<platform::Transaction> transacao = std::move(m_transacao);
    bool executou = false;
    // The slot is freed before the entry is deleted, so no slot is left holding the id of a
    // deleted entry.
    if (c.atualizaPrateleira) {
        if (!transacao)
            transacao = std::make_unique<platform::Transaction>(platform::Database::byName(m_alias));
        platform::Query q(m_alias);
        q.setSql(QStringLiteral("update zarvo_pcp.item_prateleira set id_lote_entrada = null\n"
                                " where id_lote_entrada = :id_lote_entrada"));
        q.paramByName(QStringLiteral("id_lote_entrada")).setValue(c.idLoteEntrada);
        q.execSql();
        executou = true;
    }
    if (c.geraLoteEntrada) {
        if (!transacao)
            transacao = std::make_unique<platform::Transaction>(platform::Database::byName(m_alias));
        platform::Query q(m_alias);
        // The flag and the reason are set ahead of the delete, and the flag is cleared after it. A
        // delete that raises skips the clearing, which is why the handler below does it
        // separately.
        q.addLine(QStringLiteral("begin"));
        q.addLine(QStringLiteral("  zarvo_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 1;"));
        q.addLine(QStringLiteral("  zarvo_pcp.pkg_lote_entrada.v_motivo_nao_impressao ::= :motivo;"));
        q.addLine(QStringLiteral("  delete zarvo_pcp.lote_entrada where id_lote_entrada = :id_lote_entrada;"));
        q.addLine(QStringLiteral("  zarvo_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0;"));
        q.addLine(QStringLiteral("end;"));
        q.paramByName(QStringLiteral("motivo")).setAsString(c.motivo.left(4000));
        q.paramByName(QStringLiteral("id_lote_entrada")).setValue(c.idLoteEntrada);
        try {
            q.execSql();
        } catch (...) {
            try {
                // The failed transaction has to end first, or the server would refuse the next
                // statement. The flag is a package variable, kept by the session and not undone by
                // a rollback, so it needs a reset of its own.
                transacao.reset();
                platform::Query zera(m_alias);
                zera.setSql(QStringLiteral("begin zarvo_pcp.pkg_lote_entrada.v_cancelando_impressao ::= 0; end;"));
                zera.execSql();
            } catch (const std::exception &e) {
                qCWarning(lcEntrada) << "cancelling flag not reset:" << e.what();
            }
            // Rethrows the delete's error, the one that matters to the caller, even when the reset
            // failed too and was only logged.
            throw;
        }
        executou = true;
    }
    // Only the movement this label booked, and only while it stands, is
    // taken back: another one of the earlier box is not this label's.
    if (c.reprocessamento == 1 && m_movimentoBaixa != 0) {
        if (!transacao)
            transacao = std::make_unique<platform::Transaction>(platform::Database::byName(m_alias));
        VoltaLoteAnterior(c.idLoteAnteriorRep);
        executou = true;
    }
    if (transacao) {
        // Nothing is committed when no undoing statement ran, as for a reprocessing whose movement
        // was already lost with the rollback. The open entry is then let go without a commit.
        if (executou)
            transacao->commit();
        transacao.reset();
    }
    // A failed commit rolled the return of the earlier box back with it.
    m_movimentoBaixa = 0;
}

// The reverse of BaixaLoteAnterior: clears both marks on the earlier box and deletes the movement.
// It uses the number in m_movimentoBaixa, so Cancela calls it only while that is not 0, and inside
// its own transaction.
void EntradaEtiqueta::VoltaLoteAnterior(const QVariant &idLoteAnteriorRep)
{
    platform::Query volta(m_alias);
    volta.setSql(QStringLiteral("update zarvo_pcp.lote_entrada set REPROCESSAMENTO = 0, CANCELADO = 0\n"
                                " where id_lote_entrada = :id_lote_anterior"));
    volta.paramByName(QStringLiteral("id_lote_anterior")).setValue(idLoteAnteriorRep);
    volta.execSql();
    platform::Query movimento(m_alias);
    // Matching the box as well as the movement id keeps a movement of some other box from being
    // deleted.
    movimento.setSql(QStringLiteral("delete zarvo_pcp.conta_corrente_lote\n"
                                    " where id_conta_corrente_lote = :id_conta_corrente_lote\n"
                                    "   and id_lote_entrada = :id_lote_anterior"));
    movimento.paramByName(QStringLiteral("id_conta_corrente_lote")).setAsFloat(m_movimentoBaixa);
    movimento.paramByName(QStringLiteral("id_lote_anterior")).setValue(idLoteAnteriorRep);
    movimento.execSql();
}

// Keeps a trace of a label that has no standing entry. The entry id comes separately because the
// label's data does not hold it, and the user and time are the database server's, not the
// station's. A reason longer than 4000 characters is cut.
void EntradaEtiqueta::RegistraNaoGravada(const DadosEntradaEtiqueta &dados, const QVariant &idLoteEntrada,
                                         const QString &motivo)
{
    platform::Query q(m_alias);
    q.setSql(QStringLiteral("insert into zarvo_pcp.lote_entrada_nao_impressa\n"
                            "  (id_lote_entrada, numero_caixa, sequencial_produto, peso, motivo, usuario,\n"
                            "   data_cancelamento)\n"
                            "values\n"
                            "  (:id_lote_entrada, :numero_caixa, :sequencial_produto, :peso, :motivo, user, sysdate)"));
    q.paramByName(QStringLiteral("id_lote_entrada")).setValue(idLoteEntrada);
    q.paramByName(QStringLiteral("numero_caixa")).setAsString(dados.numeroCaixa);
    q.paramByName(QStringLiteral("sequencial_produto")).setAsFloat(dados.sequencialProduto);
    q.paramByName(QStringLiteral("peso")).setAsFloat(dados.pesoLiquido);
    q.paramByName(QStringLiteral("motivo")).setAsString(motivo.left(4000));
    q.execSql();
}

// Sets the second-copy mark on every entry with this box number. The value 1 also adds a row with
// the reason and the station; any other value, such as 0, changes the mark alone.
void EntradaEtiqueta::MarcaSegundaVia(const QString &numeroCaixa, int valor, const QVariant &idLoteEntrada,
                                      const QVariant &idMotivoSegundaVia, const QString &estacao)
{
    platform::Query q(m_alias);
    q.addLine(QStringLiteral(" update /*PRG #8214*/ zarvo_pcp.lote_entrada "));
    // The value is an int written straight into the text, so it needs no quoting; the box number
    // is bound.
    q.addLine(QStringLiteral("    set segunda_via = %1 ").arg(valor));
    q.addLine(QStringLiteral("  where numero_caixa = :numero_caixa "));
    q.paramByName(QStringLiteral("numero_caixa")).setAsString(numeroCaixa);
    q.execSql();
    if (valor != 1)
        return;
    platform::Query via(m_alias);
    via.setSql(QStringLiteral("insert into zarvo_pcp.SEGUNDA_VIA (ID_LOTE_ENTRADA, ID_MOTIVO_SEGUNDA_VIA, ESTACAO)\n"
                              "values (:ID_LOTE_ENTRADA, :ID_MOTIVO_SEGUNDA_VIA, :ESTACAO)"));
    via.paramByName(QStringLiteral("ID_LOTE_ENTRADA")).setAsFloat(platform::varToFloat(idLoteEntrada));
    via.paramByName(QStringLiteral("ID_MOTIVO_SEGUNDA_VIA")).setAsFloat(platform::varToFloat(idMotivoSegundaVia));
    via.paramByName(QStringLiteral("ESTACAO")).setAsString(estacao);
    via.execSql();
}

// Records a label print on the slaughter register. Rows match on the first four characters of the
// badge, so 0123A and 0123B mark the same animals, together with the slaughter day and the
// company.
void EntradaEtiqueta::MarcaRegistroAbate(const QString &cracha, const QVariant &dataAbate,
                                         const QVariant &codigoEmpresa, bool segundaVia)
{
    const QString onde = QStringLiteral(" where substr(CRACHA, 1, 4) = substr(:CRACHA, 1, 4)\n"
                                        "   and DATA_ABATE = :DATA_ABATE\n"
                                        "   and CODIGO_EMPRESA = :CODIGO_EMPRESA");
    // Both updates share the filter and its parameters. The number of rows touched is returned
    // because the second-copy case depends on it.
    const auto marca = [&](const QString &sets, const QString &extra) {
        platform::Query q(m_alias);
        q.setSql(QStringLiteral("update zarvo_pec.REGISTRO_ABATE\n") + sets + QLatin1Char('\n') + onde + extra);
        q.paramByName(QStringLiteral("CRACHA")).setAsString(cracha);
        q.paramByName(QStringLiteral("DATA_ABATE")).setValue(soData(dataAbate));
        q.paramByName(QStringLiteral("CODIGO_EMPRESA")).setValue(codigoEmpresa);
        q.execSql();
        return q.rowsAffected();
    };
    // A second copy counts as one only where a first print is on record, with Null read as not
    // printed. When no row qualifies, control falls through and the print is recorded as the
    // first.
    if (segundaVia && marca(QStringLiteral("   set SEGUNDA_VIA = 1, USUARIO_SEGUNDA_VIA = trim(user)"),
                            QStringLiteral("\n   and NVL(IMPRIMIU, 0) = 1")) > 0)
        return;
    marca(QStringLiteral("   set IMPRIMIU = 1"), QString());
}
