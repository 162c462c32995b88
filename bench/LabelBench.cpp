// Box labels per second on the label path alone: the demo's 203 dpi box
// layout (layout 1) filled from its statement and sent to a network printer
// on the loopback, three ways:
//   fill+send   ImprimirEtiquetaZPL: resolution, layout, statement, fill, send, use date
//   send        EnviarParaPorta of a filled label (connect, write, close)
//   job         a whole label job (own thread and connection, lock, layout row)
//   worker job  the same on a label worker, as a line runs it (thread and
//               connection kept from one job to the next)
//
//   build-release/bin/label_bench [N]     (default 1000 labels per run, SQLite)
//
// PostgreSQL runs too when QUORVANT_BENCH_PG names a server's maintenance
// database (postgresql://user@host/postgres); it creates qv_bench_label.
#include "SinkLoopback.h"
#include "Tempos.h"

#include "labels/job/TGeraEtiquetaTesteira.h"
#include "labels/job/TrabalhadorEtiqueta.h"
#include "labels/layouts/CatalogoParametrosEtiqueta.h"
#include "labels/layouts/EtiquetaZPL.h"
#include "platform/db/ConnectionUri.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/SchemaInstaller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace platform;

namespace {

const char *backend = "";

void mede(const char *modo, int n, const std::function<void()> &etiqueta)
{
    const Tempos t = Tempos::mede(n, [&etiqueta](int) { etiqueta(); });
    std::printf("%-10s %-11s %6d labels %9.1f labels/s   p50 %7.3f ms   p99 %7.3f ms\n", backend, modo, n,
                double(n) / t.segundos, percentil(t.ms, 0.50), percentil(t.ms, 0.99));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 1000;
    try {
        QTemporaryDir pasta;
        std::vector<std::pair<const char *, ConnectionUri>> bases{
            {"sqlite", ConnectionUri::parse(QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("b.sqlite")))}};
        const QString pg = qEnvironmentVariable("QUORVANT_BENCH_PG");
        if (!pg.isEmpty())
            bases.emplace_back("postgresql", ConnectionUri::parse(pg).withDatabase(QStringLiteral("qv_bench_label")));
        for (const auto &[nome, uri] : bases) {
            backend = nome;
            SchemaInstaller::Options options;
            options.demo = true;
            options.force = true;
            SchemaInstaller::install(uri, options);
            Database db(QStringLiteral("Data_Base"));
            db.setParams({QStringLiteral("SERVER NAME=") + uri.toString()});
            SinkLoopback impressora;

            TEtiqueta caixa;
            caixa.imprimeTesteira = true;
            caixa.qtdEtiquetas = 1;
            caixa.numeroCaixa = QStringLiteral("00000001001");
            caixa.idLinhaProducao = 10;
            caixa.idLayoutImpressao = 1;
            caixa.portaImpressora = impressora.url();
            TParametrosEtiquetaList params;
            for (TParametrosEtiqueta &p : CatalogoParametrosEtiqueta::Parametros(
                     caixa, CatalogoParametrosEtiqueta::Modo::ZPL, {QStringLiteral("NUMERO_CAIXA")}))
                params.Add(std::move(p));

            mede("fill+send", n,
                 [&] { EtiquetaZPL::ImprimirEtiquetaZPL(params, impressora.url(), QString(), QString(), 1); });
            const QString pronta = QStringLiteral("^XA^CI28^PW812^LL1218^FO40,40^A0N,36,36^FDFRIGORIFICO SERRA DO "
                                                  "CAPIM LTDA^FS^FO80,570^BY3^BCN,160,Y,N,N^FD00000001001^FS^XZ");
            mede("send", n, [&] { EtiquetaZPL::EnviarParaPorta(pronta, impressora.url(), false); });
            mede("job", n, [&] { TGeraEtiquetaTesteira::CriarEtq(caixa, false).wait(); });
            {
                TrabalhadorEtiqueta trabalhador;
                mede("worker job", n, [&] { TGeraEtiquetaTesteira::CriarEtq(caixa, false, {}, trabalhador).wait(); });
            }
            std::printf("%s: printer got %d labels\n", nome, impressora.etiquetas());
            db.close();
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "label_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
