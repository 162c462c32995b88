/*
 * Lets SQL that calls the host database's packages run on SQLite, by registering C++ functions
 * under the folded routine names. The list built by routines() is handed to SqliteFunctions once
 * per process. When SQL calls a function, its lambda receives the calling session and the
 * arguments; it then either runs SQL on that same session or uses the session's state map, which
 * takes the place of package variables. Routines called only for their effect return Null, since
 * an SQLite function has to yield a value.
 */
#include "schema/sqlite/HostRoutines.h"

#include "platform/db/SqliteFunctions.h"
#include "platform/db/SqliteSession.h"

#include <QDateTime>
#include <QRegularExpression>
#include <mutex>

using platform::SqliteSession;

namespace schema {

namespace {

// One entry of the registration list: the name and argument count SQL calls it by, and the code
// that answers.
struct Routine
{
    QString name; // folded: schema__package__routine
    // SQLite tells functions apart by name and argument count, so this must equal the number of
    // arguments the SQL passes.
    int argCount;
    platform::SqliteFunctions::Function function;
};

// Builds a fresh list on each call, so the caller may move the functions out of it. Lambdas read
// arguments with a.value(i), which gives a Null variant when the index is out of range.
std::vector<Routine> routines()
{
    using Args = const QVariantList &;
    std::vector<Routine> routines;
    // Accepted and ignored, so that SQL calling it still runs here.
    routines.push_back(
        {QStringLiteral("zarvo__set_nls_parameters"), 0, [](SqliteSession &, Args) -> QVariant { return {}; }});
    // Current company of the database session.
    routines.push_back({QStringLiteral("zarvo__pkg_zarvo__set_empresa"), 1, [](SqliteSession &s, Args a) -> QVariant {
                            // Stored in the session's own state, so a company set on one
                            // connection is not seen by another.
                            s.state()[QStringLiteral("empresa")] = a.value(0);
                            return {};
                        }});
    // Null until set_empresa has run on the same session.
    routines.push_back({QStringLiteral("zarvo__pkg_zarvo__get_empresa"), 0,
                        [](SqliteSession &s, Args) -> QVariant { return s.state().value(QStringLiteral("empresa")); }});
    // Operator text for a database error: without the error-code prefixes.
    routines.push_back({QStringLiteral("zarvo__pkg_erro__mensagem_erro"), 1, [](SqliteSession &, Args a) -> QVariant {
                            // The group repeats, so stacked prefixes go together: "ORA-20001:
                            // ERRO: Saldo" becomes "Saldo". It is anchored at the start, so a code
                            // in the middle of the text stays.
                            static const QRegularExpression prefix(
                                QStringLiteral("^(\\s*(ORA|ERROR|ERRO)-?[0-9]*:\\s*)+"),
                                QRegularExpression::CaseInsensitiveOption);
                            // Cuts the driver's note only at the very end of the text, with the
                            // blanks before it: "Saldo (QSQLITE: busy)" becomes "Saldo". A note
                            // with a closing parenthesis inside it does not match and stays.
                            static const QRegularExpression driver(QStringLiteral("\\s*\\(QSQLITE?: [^)]*\\)\\s*$"));
                            // Null in gives Null out, not an empty text.
                            if (a.value(0).isNull())
                                return {};
                            return a.value(0).toString().remove(prefix).remove(driver);
                        }});
    routines.push_back({QStringLiteral("zarvo_ven__pkg_layout_exp__setar_data_utilizacao"), 1,
                        [](SqliteSession &s, Args a) -> QVariant {
                            // The date comes from the database function, not from an argument. An
                            // id that matches no layout changes no row and raises no error.
                            s.exec(QStringLiteral("UPDATE zarvo_ven__layout_exp SET data_utilizacao = ora_sysdate() "
                                                  "WHERE id_layout_exp = ?"),
                                   {a.value(0)});
                            return {};
                        }});
    // The serial port on which a scale item's scale was found.
    routines.push_back({QStringLiteral("zarvo_pcp__pkg_parametro_balanca_item__setar_porta_serial_balanca"), 2,
                        [](SqliteSession &s, Args a) -> QVariant {
                            // The SQL takes the port first and the id second, the reverse of the
                            // routine's arguments, hence the swapped order in the list below.
                            s.exec(QStringLiteral("UPDATE zarvo_pcp__parametro_balanca_item SET porta = ? "
                                                  "WHERE id_parametro_balanca_item = ?"),
                                   {a.value(1), a.value(0)});
                            return {};
                        }});
    // Gross weight of a product for a piece count: its net weight plus, when
    // the package is included (argument 4 = 1), the order's package tare when
    // given, else the product's package.
    routines.push_back(
        {QStringLiteral("zarvo_ven__peso_bruto_produto"), 5, [](SqliteSession &s, Args a) -> QVariant {
             // A Null net weight counts as 0, so the result is a number even then. Example: net 10
             // with the package included and an order tare of 0.5 gives 10.5; with no order tare
             // and a package of 0.3 it gives 10.3; with the package not included it stays 10.
             double peso = a.value(1).isNull() ? 0 : a.value(1).toDouble();
             if (!a.value(3).isNull() && a.value(3).toDouble() == 1) {
                 const double taraOrdem = a.value(4).isNull() ? 0 : a.value(4).toDouble();
                 // An order tare of 0 counts as not given, just like Null, and falls back to the
                 // product's package.
                 if (taraOrdem != 0)
                     peso += taraOrdem;
                 else
                     peso += s.exec(QStringLiteral("SELECT COALESCE(e.peso, 0) FROM zarvo_ven__produto p "
                                                   "JOIN zarvo_ven__embalagem e ON e.id_embalagem = p.id_embalagem "
                                                   "WHERE p.sequencial_produto = ?"),
                                    {a.value(0)})
                                 .toDouble();
             }
             return peso;
         }});
    // Situation of a production order for production control (see the
    // PostgreSQL routine of the same name).
    routines.push_back(
        {QStringLiteral("zarvo_pcp__pkg_historico_horas_tabela_pcp__situacao_tabela_pcp"), 1,
         [](SqliteSession &s, Args a) -> QVariant {
             // The first matching case wins, so a cancelled order stays "Cancelada" whatever its
             // items say. An item with a Null situation counts as "A", that is, still open; an
             // order without items has no open one and is "Concluida". A Null data_programacao
             // makes the date test fail, which leaves "Iniciada".
             return s.exec(
                 QStringLiteral("SELECT CASE WHEN t.situacao = 'C' THEN 'Cancelada' "
                                "WHEN NOT EXISTS (SELECT 1 FROM zarvo_pcp__item_tabela_pcp i "
                                "  WHERE i.id_tabela_pcp = t.id_tabela_pcp AND COALESCE(i.situacao, 'A') <> 'C') "
                                "  THEN 'Concluida' "
                                "WHEN t.data_programacao > ora_sysdate() THEN 'Programada' "
                                "ELSE 'Iniciada' END FROM zarvo_pcp__tabela_pcp t WHERE t.id_tabela_pcp = ?"),
                 {a.value(0)});
         }});
    routines.push_back({QStringLiteral("zarvo_pcp__pkg_historico_horas_tabela_pcp__situacao_historico"), 1,
                        [](SqliteSession &s, Args a) -> QVariant {
                            // One box with producao = 1 is enough for "S". The outer SELECT has no
                            // FROM, so an unknown order still yields a row, with "A".
                            return s.exec(
                                QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM zarvo_pcp__lote_entrada le "
                                               "WHERE le.id_tabela_pcp = ? AND le.producao = 1) THEN 'S' ELSE 'A' END"),
                                {a.value(0)});
                        }});
    // 1 when the order has an item on the line (its shift may work it).
    routines.push_back({QStringLiteral("zarvo_pcp__pkg_linha_producao__visualizaopturno"), 3,
                        [](SqliteSession &s, Args a) -> QVariant {
                            // Gives 0, not Null, for an unknown order or line, for the same reason
                            // as in situacao_historico.
                            return s.exec(
                                QStringLiteral("SELECT CASE WHEN EXISTS (SELECT 1 FROM zarvo_pcp__item_tabela_pcp i "
                                               "WHERE i.id_tabela_pcp = ? AND i.id_linha_producao = ?) "
                                               "THEN 1 ELSE 0 END"),
                                {a.value(0), a.value(1)});
                        }});
    // The box package's variables, kept for the life of the connection as a
    // package's are for its session (read by the box table's delete trigger).
    for (const char *variable : {"v_cancelando_impressao", "v_motivo_nao_impressao"}) {
        const QString name = QString::fromLatin1(variable);
        // Each variable gets a set and a get function. The lambdas outlive this loop, so they
        // capture name by value; a reference would dangle.
        routines.push_back({QStringLiteral("zarvo_pcp__pkg_lote_entrada__set_") + name, 1,
                            [name](SqliteSession &s, Args a) -> QVariant {
                                // The prefix keeps these keys apart from others in the shared
                                // state map, such as "empresa". Setter and getter must build the
                                // same key.
                                s.state()[QStringLiteral("pkg_lote_entrada.") + name] = a.value(0);
                                return {};
                            }});
        routines.push_back(
            {QStringLiteral("zarvo_pcp__pkg_lote_entrada__get_") + name, 0, [name](SqliteSession &s, Args) -> QVariant {
                 // Null until the setter has run on this connection.
                 return s.state().value(QStringLiteral("pkg_lote_entrada.") + name);
             }});
    }
    // Books one stock movement of a box.
    routines.push_back(
        {QStringLiteral("zarvo_pcp__pkg_conta_corrente_lote__incluir"), 12, [](SqliteSession &s, Args a) -> QVariant {
             // The twelve arguments are bound by position, so their order must stay that of the
             // columns from id_lote_entrada to quantidade. The movement's own id and data_criacao
             // are filled by the database functions in the statement.
             QVariantList values = a;
             s.exec(QStringLiteral("INSERT INTO zarvo_pcp__conta_corrente_lote (id_conta_corrente_lote, "
                                   "id_lote_entrada, id_documento, sequencial_produto, codigo_almoxarifado, "
                                   "numero_caixa, data_producao, peso, id_lote_origem, tipo_movimento, "
                                   "especie_movimento, entrada_saida, quantidade, data_criacao) "
                                   "VALUES (ora_nextval('zarvo_pcp.sq_conta_corrente_lote'), ?, ?, ?, ?, ?, ?, ?, "
                                   "?, ?, ?, ?, ?, ora_sysdate())"),
                    values);
             return {};
         }});
    // The accounting check's bookkeeping lives on the host; here it records nothing.
    for (const char *name : {"zarvo_fis__pkg_inconsistencia_contabil__grava_inconsistencia",
                             "zarvo_fis__pkg_inconsistencia_contabil__zera_inconsistencia"})
        routines.push_back({QString::fromLatin1(name), 0, [](SqliteSession &, Args) -> QVariant { return {}; }});
    return routines;
}

} // namespace

void registerHostRoutines()
{
    // Concurrent callers wait until the first has finished registering. If registration throws,
    // the flag stays unset and the next call tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        // The temporary list lives until the loop ends, so moving each function out of it is
        // enough.
        for (Routine &routine : routines())
            platform::SqliteFunctions::registerFunction(routine.name, routine.argCount, std::move(routine.function));
    });
}

} // namespace schema
