#pragma once

#include "production/ContadoresLinha.h"
#include "production/DesfechoCaixa.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>
#include <vector>

// What the operator's window tells beyond the status texts: each device's
// chip, the newest problem that needs a person with what to do about it, and
// the last box. Fed by the window's state with the line's events; every text
// is translated when asked, so a language change shows at once. Main thread.
class AvisosOperador : public QObject
{
    Q_OBJECT
public:
    // Rejections in a row with one code that make a problem, told until a
    // box passes.
    static constexpr int rejeicoesSeguidas = 3;
    // A device down for less is not told yet: a link that comes back by
    // itself (a peer connecting again after a start) needs nobody.
    static constexpr int carenciaSegundos = 5;

    enum class Cor { Cinza, Verde, Vermelho };
    struct Chip
    {
        Cor cor = Cor::Cinza;
        QString dica; // what the chip's tool tip says
    };
    struct UltimaCaixa
    {
        bool existe = false;
        bool aprovada = false;
        QDateTime quando;
        QString numeroCaixa;
        double peso = -1; // kg; negative when unknown
        QString mensagem; // the rejection's text
    };

    explicit AvisosOperador(QObject *parent = nullptr);

    void linhaIniciada();
    // A stop asked for by the operator (or the channel's restart): the
    // line's problems are solved or no longer matter.
    void linhaParada();
    void inicioFalhou(const QString &motivo, const QDateTime &quando = QDateTime::currentDateTime());
    void threadFalhou(const QString &motivo, const QDateTime &quando = QDateTime::currentDateTime());
    void dispositivoAlterado(const QString &dispositivo, const ContadoresLinha::Dispositivo &estado);
    void leituraRespondida(const DesfechoCaixa &desfecho);
    // Forgets the last box (another line chosen).
    void esqueceUltimaCaixa();

    bool rodando() const { return m_rodando; }
    // The chip of a device in the state the counters hold for it.
    Chip chip(const QString &dispositivo, const ContadoresLinha::Dispositivo &estado) const;
    // The guidance of the newest problem; empty when nothing needs a person.
    QString orientacao(const QDateTime &agora = QDateTime::currentDateTime()) const;
    const UltimaCaixa &ultimaCaixa() const { return m_ultima; }

    // "Balança", "Impressora", ... in the current language.
    static QString nomeDispositivo(const QString &dispositivo);

Q_SIGNALS:
    void alterado();

private:
    enum class Tipo { InicioFalhou, ThreadFalhou, Dispositivo, Rejeicoes };
    struct Problema
    {
        Tipo tipo;
        QString chave; // the device, or the rejection's code
        QDateTime desde;
        QString detalhe;
        int quantidade = 0;
    };

    void poe(Problema problema);
    void tira(Tipo tipo, const QString &chave = {});
    QString texto(const Problema &problema) const;
    QString textoDispositivo(const Problema &problema) const;
    QString textoRejeicoes(const Problema &problema) const;
    const Problema *falhaDaLinha() const;
    bool maduro(const Problema &problema, const QDateTime &agora) const;

    bool m_rodando = false;
    std::vector<Problema> m_problemas; // oldest first
    UltimaCaixa m_ultima;
    QString m_codigoSeguido; // code of the rejections in a row
    int m_seguidas = 0;
    QTimer m_carencia; // tells again when a device's grace has passed
};
