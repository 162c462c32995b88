/*
 * Holds the board's whole page, with its style and script, as one string and hands it out with the
 * refresh interval filled in. In the browser the script fetches api/quadro, replaces the line
 * cards with new ones built from the JSON and gives the focus back to the card of the same line
 * id. The next timer is set once a refresh has ended, and a pause clears it or keeps it from being
 * set. When a refresh fails, the header shows the error and the cards already drawn stay.
 */
#include "PaginaQuadro.h"

namespace {

// Data reach the page only as text nodes and attributes (never as markup).
const char pagina[] = R"HTML(<!DOCTYPE html>
<html lang="pt-BR">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Quadro da Produção Automática</title>
<style>
  body { font-family: sans-serif; margin: 0; background: #f2f2f2; color: #111; }
  header { background: #1f3b57; color: #fff; padding: 0.6em 1em; display: flex; gap: 1em; align-items: baseline; flex-wrap: wrap; }
  header h1 { font-size: 1.4em; margin: 0; }
  #estado { font-size: 0.95em; }
  main { display: grid; grid-template-columns: repeat(auto-fill, minmax(20em, 1fr)); gap: 1em; padding: 1em; }
  .linha { background: #fff; border: 2px solid #bbb; border-radius: 6px; padding: 0.8em; }
  .linha:focus { outline: 3px solid #1565c0; outline-offset: 2px; }
  .linha.parada { border-color: #999; background: #f7f7f7; }
  .linha.sem-caixa { border-color: #cc0000; background: #fff0f0; }
  .linha h2 { font-size: 1.15em; margin: 0 0 0.3em 0; }
  .situacao { font-weight: bold; }
  .rodando .situacao { color: #1b7a1b; }
  .parada .situacao { color: #666; }
  .alerta { color: #cc0000; font-weight: bold; }
  .numeros { display: flex; gap: 1.2em; margin: 0.4em 0; }
  .numeros div { display: flex; flex-direction: column; }
  .numeros .valor { font-size: 1.6em; font-weight: bold; }
  .numeros .rotulo { font-size: 0.8em; color: #444; }
  svg { width: 100%; height: 48px; background: #eef3f8; }
  svg rect { fill: #1f6fb2; }
  ol { margin: 0.3em 0 0 1.2em; padding: 0; font-size: 0.9em; }
  .evento { font-size: 0.85em; color: #333; margin-top: 0.3em; }
  button { font-size: 0.95em; }
</style>
</head>
<body>
<header>
  <h1>Quadro da Produção Automática</h1>
  <span id="estado" role="status" aria-live="polite">Carregando…</span>
  <button id="pausa" type="button" aria-pressed="false">Pausar atualização</button>
</header>
<main id="linhas" aria-label="Linhas de produção automatizadas"></main>
<script>
"use strict";
const INTERVALO = __INTERVALO__;
let pausado = false;
let temporizador = null;

function texto(tag, conteudo, classe) {
  const e = document.createElement(tag);
  if (classe) e.className = classe;
  e.textContent = conteudo;
  return e;
}
function hora(iso) {
  if (!iso) return "—";
  const d = new Date(iso);
  return isNaN(d) ? iso : d.toLocaleTimeString("pt-BR");
}
function numero(n) { return Number(n).toLocaleString("pt-BR"); }
function grafico(minutos) {
  const ns = "http://www.w3.org/2000/svg";
  const svg = document.createElementNS(ns, "svg");
  svg.setAttribute("viewBox", "0 0 60 20");
  svg.setAttribute("preserveAspectRatio", "none");
  svg.setAttribute("role", "img");
  const maximo = Math.max(1, ...minutos);
  svg.setAttribute("aria-label", "Caixas por minuto nos últimos 60 minutos, máximo " + numero(Math.max(0, ...minutos)));
  minutos.forEach((m, i) => {
    if (m <= 0) return;
    const r = document.createElementNS(ns, "rect");
    const h = 20 * m / maximo;
    r.setAttribute("x", i + 0.1); r.setAttribute("width", 0.8);
    r.setAttribute("y", 20 - h); r.setAttribute("height", h);
    svg.appendChild(r);
  });
  return svg;
}
function bloco(valor, rotulo) {
  const d = document.createElement("div");
  d.appendChild(texto("span", valor, "valor"));
  d.appendChild(texto("span", rotulo, "rotulo"));
  return d;
}
function quadroLinha(l) {
  const s = document.createElement("section");
  s.className = "linha " + (l.rodando ? "rodando" : "parada") + (l.semCaixa ? " sem-caixa" : "");
  s.tabIndex = 0;
  s.dataset.linha = l.id;
  s.setAttribute("aria-label", l.nome + ": " + numero(l.caixasHoje) + " caixas hoje");
  s.appendChild(texto("h2", l.nome));
  s.appendChild(texto("div", l.rodando ? "Em produção" : "Parada", "situacao"));
  if (l.semCaixa) s.appendChild(texto("div", "Sem caixas há mais de 10 minutos", "alerta"));
  const n = document.createElement("div");
  n.className = "numeros";
  n.appendChild(bloco(numero(l.caixasHoje), "Caixas hoje"));
  n.appendChild(bloco(numero(l.caixasUltimaHora), "Última hora"));
  n.appendChild(bloco((100 * l.participacaoRejeicao).toLocaleString("pt-BR", {maximumFractionDigits: 1}) + " %", "Rejeições"));
  s.appendChild(n);
  s.appendChild(grafico(l.caixasPorMinuto));
  if (l.principaisRejeicoes.length) {
    s.appendChild(texto("div", "Principais rejeições:", "rotulo"));
    const ol = document.createElement("ol");
    for (const r of l.principaisRejeicoes)
      ol.appendChild(texto("li", "ERROR_" + r.codigo + " (" + numero(r.quantidade) + "): " + r.texto));
    s.appendChild(ol);
  }
  s.appendChild(texto("div", "Último evento: " + hora(l.ultimoEvento), "evento"));
  return s;
}
async function atualiza() {
  const estado = document.getElementById("estado");
  try {
    const r = await fetch("api/quadro", {cache: "no-store"});
    if (!r.ok) throw new Error("HTTP " + r.status);
    const q = await r.json();
    const main = document.getElementById("linhas");
    const foco = document.activeElement && document.activeElement.dataset ? document.activeElement.dataset.linha : undefined;
    main.replaceChildren(...q.linhas.map(quadroLinha));
    if (foco !== undefined) {
      const e = main.querySelector('[data-linha="' + CSS.escape(foco) + '"]');
      if (e) e.focus();
    }
    if (!q.linhas.length) main.appendChild(texto("p", "Nenhuma linha automatizada ativa."));
    estado.textContent = "Atualizado às " + hora(q.gerado);
  } catch (e) {
    estado.textContent = "Falha ao atualizar: " + e.message;
  }
}
function agenda() {
  clearTimeout(temporizador);
  if (!pausado) temporizador = setTimeout(async () => { await atualiza(); agenda(); }, INTERVALO);
}
document.getElementById("pausa").addEventListener("click", (ev) => {
  pausado = !pausado;
  ev.target.setAttribute("aria-pressed", String(pausado));
  ev.target.textContent = pausado ? "Retomar atualização" : "Pausar atualização";
  agenda();
});
atualiza().then(agenda);
</script>
</body>
</html>
)HTML";

} // namespace

// The script reads the JSON by the names ConsultaQuadro::quadro inserts, such as caixasPorMinuto
// and principaisRejeicoes, so a key renamed there must be renamed in the page too. Two values are
// also repeated by hand: the warning text says 10 minutes, as minutosSemCaixa does, and the chart
// is 60 units wide, one for each minute sent. Bars are scaled to the line's own busiest minute:
// with a maximum of 6, a minute of 3 boxes is 10 of the 20 units high, so heights cannot be
// compared between lines.
QByteArray PaginaQuadro::html()
{
    // A fresh copy for each call, so the constant keeps its marker and every call fills it in
    // anew. The text is taken up to its terminating null, and its bytes go out as they stand in
    // the source, which the page declares to be UTF-8.
    QByteArray p(pagina);
    // The marker stands unquoted in the script, so the digits become a number literal: 5000 would
    // give "const INTERVALO = 5000;", in the milliseconds setTimeout expects. The marker must be
    // spelled the same here and in the page; left unreplaced, it is an undefined name that stops
    // the script at its first constant, and the header stays at its loading text.
    p.replace("__INTERVALO__", QByteArray::number(intervaloAtualizacaoMs));
    return p;
}
