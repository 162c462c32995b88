#pragma once

#include "EstadoDispositivo.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <array>
#include <optional>
#include <vector>

// The day of one line as the plant board keeps it, fed with the line's log
// rows one by one: boxes and rejections per minute and hour, the codes, the
// order items and standard-weight products of its boxes, and the state of
// its devices as the log shows them. Adding a row is constant time; the
// JSON is built from what is kept, never from the rows. Plain value, one
// owner thread.
class LinhaQuadro
{
public:
    // One log row (zarvo_pcp.producao_automatica) with, for a box, the
    // recorded box's item, product and weights in grams.
    struct Registro
    {
        QDateTime quando;
        QString mensagem;
        bool caixa = false;
        qint64 lote = 0;
        qint64 item = 0;
        qint64 produto = 0;
        qint64 gramas = 0;
        // The measured net: peso_padrao_real, else the reading's gross less
        // the box's tare; nothing when neither is known.
        std::optional<qint64> gramasReais;
    };

    // An order item's programmed and kept produced totals.
    struct Item
    {
        qint64 ordem = 0;
        QString produto;
        QString descricao;
        bool porUnidade = false; // "U": the quantity counts boxes, else kilograms
        double programado = 0;
        double tolerancia = 0;
        QString situacao;
        qint64 caixas = 0;
        qint64 gramas = 0;
    };

    struct Produto
    {
        QString codigo;
        QString descricao;
        bool pesoPadrao = false;
        QString tipo; // "A" recorded at the standard, the net only in its reading; "V" the measured net kept
    };

    // A line without a box for this long is stopped: three times the average
    // gap of its last boxes, at least a minute and at most ten.
    static constexpr int segundosParadaMinimo = 60;
    static constexpr int segundosParadaMaximo = 600;
    // A stop stays flagged while the line logged anything this recently.
    static constexpr int minutosAlerta = 60;
    static constexpr int caixasRitmo = 20; // the last boxes that give the pace

    void registra(const Registro &r);

    QList<qint64> itens() const { return m_caixasPorItem.keys(); }
    QList<qint64> produtos() const { return m_pesos.keys(); }

    // fornecedor: the line's equipment supplier (which devices it uses).
    QJsonObject json(const QDateTime &agora, const QString &fornecedor, const QHash<qint64, Item> &itens,
                     const QHash<qint64, Produto> &produtos) const;

private:
    struct Pesos
    {
        qint64 caixas = 0;
        qint64 gramas = 0;
        qint64 caixasMedidas = 0;
        qint64 gramasPadraoMedidas = 0; // the standard weight of the boxes with a measured net
        qint64 gramasMedidas = 0;
    };
    struct Pendente
    {
        qint64 lote = 0;
        QDateTime quando;
    };

    void confirmaEtiqueta(const QDateTime &ate);
    // A serial device's row (reader, scale): true when `r` was one.
    bool registraSerial(const Registro &r);
    // The channel, the PLC and the printer as a reading thread's row shows
    // them; `codigo` is the row's catalogue code, empty for a box.
    void registraDispositivos(const Registro &r, const QString &codigo);
    void contaCaixa(const Registro &r);

    int limiteParada() const; // seconds without a box that make a stop
    // algumInativo: set when a device the log spoke of is not working.
    QJsonArray dispositivosJson(const QDateTime &agora, const QString &fornecedor, bool hoje, bool &algumInativo) const;
    QJsonArray principaisRejeicoes() const; // the five most frequent codes
    QJsonObject turnoJson(const QDateTime &agora, bool hoje, int limite, bool rodando) const;
    QJsonArray itensJson(const QHash<qint64, Item> &itens) const;
    QJsonArray pesoPadraoJson(const QHash<qint64, Produto> &produtos) const;

    qint64 m_caixas = 0;
    qint64 m_rejeicoes = 0;
    QMap<QString, qint64> m_porCodigo;
    QDateTime m_primeiroEvento;
    QDateTime m_ultimoEvento;
    QDateTime m_ultimaCaixa;
    std::vector<QDateTime> m_ultimasCaixas;          // the latest caixasRitmo boxes' times, ascending
    std::array<qint32, 24 * 60> m_caixasPorMinuto{}; // minute of the day
    std::array<qint32, 24> m_rejeicoesPorHora{};
    QMap<qint64, qint64> m_caixasPorItem; // today's boxes of the line per order item
    QMap<qint64, Pesos> m_pesos;          // per product
    QMap<QString, EstadoDispositivo> m_dispositivos;
    // The last box whose label outcome is not known yet: the reading thread
    // logs a failed label (9992) before its next reading's row.
    std::optional<Pendente> m_etiquetaPendente;
};
