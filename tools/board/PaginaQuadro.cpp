/*
 * Holds the whole board page as one literal and hands it out with the refresh interval written in.
 * In the browser, the script fetches the JSON, builds one section per line from it, swaps all the
 * sections in at once, and starts the next wait only when that is done. Pausing clears the pending
 * timer, and resuming waits a full interval before the next fetch. Elapsed times such as "há 5
 * min" are counted from the answer's own `gerado`, so a browser with a wrong clock still shows the
 * right duration.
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
  main { display: grid; grid-template-columns: repeat(auto-fill, minmax(27em, 1fr)); gap: 1em; padding: 1em; }
  .linha { background: #fff; border: 2px solid #bbb; border-radius: 6px; padding: 0.8em; }
  .linha:focus { outline: 3px solid #1565c0; outline-offset: 2px; }
  .linha.parada { border-color: #999; background: #f7f7f7; }
  .linha.alerta { border: 4px solid #cc0000; background: #fff0f0; }
  .linha h2 { font-size: 1.15em; margin: 0 0 0.3em 0; }
  .linha h3 { font-size: 0.95em; margin: 0.8em 0 0.2em 0; border-top: 1px solid #ddd; padding-top: 0.4em; }
  .situacao { font-weight: bold; font-size: 1.1em; }
  .rodando .situacao { color: #1b7a1b; }
  .parada .situacao { color: #555; }
  .alerta .situacao { color: #cc0000; }
  .alertas { margin: 0.3em 0; padding: 0; list-style: none; }
  .alertas li { color: #fff; background: #cc0000; padding: 0.2em 0.4em; border-radius: 3px; margin-bottom: 0.2em; font-weight: bold; }
  .dispositivos { display: flex; flex-wrap: wrap; gap: 0.3em; margin: 0.4em 0; padding: 0; list-style: none; font-size: 0.85em; }
  .dispositivos li { border: 1px solid #999; border-radius: 1em; padding: 0.1em 0.6em; background: #eee; }
  .dispositivos li.ativo { border-color: #1b7a1b; background: #e8f5e8; }
  .dispositivos li.inativo { border-color: #cc0000; background: #cc0000; color: #fff; font-weight: bold; }
  .numeros { display: flex; gap: 1.2em; margin: 0.4em 0; }
  .numeros div { display: flex; flex-direction: column; }
  .numeros .valor { font-size: 1.6em; font-weight: bold; }
  .rotulo { font-size: 0.8em; color: #444; }
  svg.grafico { width: 100%; max-width: 34em; height: auto; display: block; background: #f7f9fc; }
  svg .caixas { fill: #1f6fb2; }
  svg .rejeicoes { fill: #d9534f; }
  svg .eixo { stroke: #555; stroke-width: 1; }
  svg .grade { stroke: #ccd; stroke-width: 0.5; }
  svg text { font-size: 9px; fill: #333; font-family: sans-serif; }
  .legenda { font-size: 0.75em; color: #444; }
  .legenda span::before { content: ""; display: inline-block; width: 0.8em; height: 0.8em; margin: 0 0.2em 0 0.6em; vertical-align: middle; }
  .legenda .l-caixas::before { background: #1f6fb2; }
  .legenda .l-rejeicoes::before { background: #d9534f; }
  ol { margin: 0.3em 0 0 1.2em; padding: 0; font-size: 0.9em; }
  table { border-collapse: collapse; width: 100%; font-size: 0.85em; }
  th, td { text-align: left; padding: 0.15em 0.3em; border-bottom: 1px solid #eee; vertical-align: top; }
  td.n, th.n { text-align: right; white-space: nowrap; }
  td.quebra { white-space: normal; }
  .barra { height: 0.45em; background: #dde; margin-top: 0.15em; }
  .barra div { height: 100%; background: #1b7a1b; }
  .barra div.acima { background: #e08a00; }
  .excesso { color: #b35c00; font-weight: bold; }
  .evento { font-size: 0.85em; color: #333; margin-top: 0.5em; }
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
const NS = "http://www.w3.org/2000/svg";
const FEMININOS = new Set(["esteira", "balanca", "impressora"]);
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
function horaMinuto(d) { return d.toLocaleTimeString("pt-BR", {hour: "2-digit", minute: "2-digit"}); }
function numero(n, casas) {
  return Number(n).toLocaleString("pt-BR", casas === undefined ? {} : {minimumFractionDigits: casas, maximumFractionDigits: casas});
}
function duracao(minutos) {
  const h = Math.floor(minutos / 60), m = minutos % 60;
  return h > 0 ? h + " h " + String(m).padStart(2, "0") + " min" : m + " min";
}
function ha(iso, agora) {
  const s = Math.max(0, Math.round((agora - new Date(iso)) / 1000));
  return s < 120 ? s + " s" : duracao(Math.round(s / 60));
}
function svg(tag, atributos, conteudo) {
  const e = document.createElementNS(NS, tag);
  for (const [k, v] of Object.entries(atributos)) e.setAttribute(k, v);
  if (conteudo !== undefined) e.textContent = conteudo;
  return e;
}
// Bars of one or two series with a y axis (0, half, the maximum) and the
// given x labels; series: [{valores, classe}].
function grafico(series, rotulosX, titulo) {
  const L = 320, A = 96, esq = 30, dir = 6, topo = 6, base = 16;
  const largura = L - esq - dir, altura = A - topo - base;
  const n = series[0].valores.length;
  const maximo = Math.max(1, ...series.flatMap(s => s.valores));
  const passo = maximo <= 4 ? 1 : Math.ceil(maximo / 2);
  const teto = Math.max(maximo, passo * 2);
  const g = svg("svg", {viewBox: "0 0 " + L + " " + A, class: "grafico", role: "img", "aria-label": titulo});
  for (let v = 0; v <= teto; v += passo) {
    const y = topo + altura - altura * v / teto;
    g.appendChild(svg("line", {x1: esq, x2: L - dir, y1: y, y2: y, class: "grade"}));
    g.appendChild(svg("text", {x: esq - 3, y: y + 3, "text-anchor": "end"}, numero(v)));
  }
  const faixa = largura / n;
  series.forEach((s, k) => {
    const w = faixa * 0.8 / series.length;
    s.valores.forEach((v, i) => {
      if (v <= 0) return;
      const h = altura * v / teto;
      g.appendChild(svg("rect", {x: esq + i * faixa + faixa * 0.1 + k * w, width: w, y: topo + altura - h, height: h, class: s.classe}));
    });
  });
  g.appendChild(svg("line", {x1: esq, x2: esq, y1: topo, y2: topo + altura, class: "eixo"}));
  g.appendChild(svg("line", {x1: esq, x2: L - dir, y1: topo + altura, y2: topo + altura, class: "eixo"}));
  rotulosX.forEach(([i, r]) => {
    const x = esq + i * faixa;
    g.appendChild(svg("line", {x1: x, x2: x, y1: topo + altura, y2: topo + altura + 3, class: "eixo"}));
    const ancora = x <= esq ? "start" : x >= L - dir - 1 ? "end" : "middle";
    g.appendChild(svg("text", {x: x, y: A - 3, "text-anchor": ancora}, r));
  });
  return g;
}
function bloco(valor, rotulo) {
  const d = document.createElement("div");
  d.appendChild(texto("span", valor, "valor"));
  d.appendChild(texto("span", rotulo, "rotulo"));
  return d;
}
function textoDispositivo(d) {
  const f = FEMININOS.has(d.dispositivo);
  if (d.ativo === undefined) return d.rotulo + ": sem registro hoje";
  if (d.ativo) return d.rotulo + (f ? " ativa" : " ativo") + " desde " + hora(d.desde);
  return d.rotulo + (f ? " inativa" : " inativo") + " desde " + hora(d.desde) + (d.detalhe ? ": " + d.detalhe : "");
}
function situacao(l, agora) {
  if (l.rodando) return "Em produção";
  if (!l.ultimoEvento) return "Sem registro hoje";
  if (!l.ultimaCaixa) return l.semCaixa ? "Sem caixas hoje (leituras rejeitadas)" : "Parada: nenhuma caixa hoje";
  return (l.semCaixa ? "Sem caixas desde " : "Parada desde ") + hora(l.ultimaCaixa) + " (há " + ha(l.ultimaCaixa, agora) + ")";
}
function ultimaHora(l, agora) {
  const rotulos = [];
  for (let i = 0; i <= 60; i += 15) {
    const d = new Date(agora.getTime() - (60 - i) * 60000);
    rotulos.push([i, i === 60 ? "agora" : horaMinuto(d)]);
  }
  return grafico([{valores: l.caixasPorMinuto, classe: "caixas"}], rotulos,
                 "Caixas por minuto na última hora, máximo " + numero(Math.max(0, ...l.caixasPorMinuto)));
}
function turno(l, agora) {
  const f = document.createDocumentFragment();
  f.appendChild(texto("h3", "Turno de hoje"));
  const t = l.turno;
  if (!t.inicio) { f.appendChild(texto("div", "Nenhum registro hoje.", "rotulo")); return f; }
  const primeira = new Date(t.inicio).getHours(), ultima = agora.getHours();
  const horas = [];
  for (let h = primeira; h <= ultima; ++h) horas.push(h);
  f.appendChild(texto("div", "Produzindo " + duracao(t.minutosProduzindo) + " · parada " + duracao(t.minutosParada) +
                      " (desde " + hora(t.inicio) + ")"));
  const cada = Math.max(1, Math.ceil(horas.length / 8));
  const rotulos = horas.map((h, i) => [i + 0.5, String(h).padStart(2, "0") + "h"]).filter((_, i) => i % cada === 0);
  f.appendChild(grafico([{valores: horas.map(h => t.caixasPorHora[h]), classe: "caixas"},
                         {valores: horas.map(h => t.rejeicoesPorHora[h]), classe: "rejeicoes"}], rotulos,
                        "Caixas e rejeições por hora hoje"));
  const leg = document.createElement("div");
  leg.className = "legenda";
  leg.appendChild(texto("span", "caixas por hora", "l-caixas"));
  leg.appendChild(texto("span", "rejeições por hora", "l-rejeicoes"));
  f.appendChild(leg);
  if (l.principaisRejeicoes.length) {
    f.appendChild(texto("div", "Principais rejeições:", "rotulo"));
    const ol = document.createElement("ol");
    for (const r of l.principaisRejeicoes)
      ol.appendChild(texto("li", "ERROR_" + r.codigo + " (" + numero(r.quantidade) + "): " + r.texto));
    f.appendChild(ol);
  }
  return f;
}
function tabela(cabecalhos, linhas) {
  const t = document.createElement("table");
  const tr = document.createElement("tr");
  cabecalhos.forEach(([c, n]) => tr.appendChild(texto("th", c, n ? "n" : "")));
  t.appendChild(tr);
  linhas.forEach(celulas => {
    const r = document.createElement("tr");
    celulas.forEach(c => r.appendChild(c));
    t.appendChild(r);
  });
  return t;
}
function celula(conteudo, classe) { return texto("td", conteudo, classe); }
function itens(l) {
  const f = document.createDocumentFragment();
  if (!l.itens.length) return f;
  f.appendChild(texto("h3", "Itens de ordem desta linha hoje"));
  f.appendChild(tabela([["Ordem / item"], ["Produto"], ["Produzido", true], ["Programado", true]], l.itens.map(i => {
    const produzido = i.porUnidade ? i.caixas : i.kg;
    const unidade = i.porUnidade ? " cx" : " kg";
    const parte = i.programado > 0 ? produzido / i.programado : 0;
    const c = document.createElement("td");
    c.className = "n quebra";
    c.textContent = numero(produzido, i.porUnidade ? 0 : 1) + unidade + (i.programado > 0 ? " (" + numero(100 * parte, 1) + " %)" : "");
    const barra = document.createElement("div");
    barra.className = "barra";
    const cheio = document.createElement("div");
    cheio.style.width = Math.min(100, 100 * parte) + "%";
    if (parte > 1) cheio.className = "acima";
    barra.appendChild(cheio);
    c.appendChild(barra);
    return [celula(i.ordem + " / " + i.item), celula(i.produto + " " + i.descricao), c,
            celula(i.programado > 0 ? numero(i.programado, i.porUnidade ? 0 : 1) + unidade : "—", "n")];
  })));
  f.appendChild(texto("div", "Produzido: o total do item, de todas as linhas e dias.", "rotulo"));
  return f;
}
function pesoPadrao(l) {
  const f = document.createDocumentFragment();
  if (!l.pesoPadrao.length) return f;
  f.appendChild(texto("h3", "Peso padrão hoje: medido contra o padrão"));
  f.appendChild(tabela([["Produto"], ["Caixas", true], ["Padrão", true], ["Medido", true], ["Excesso", true]], l.pesoPadrao.map(p => {
    if (!p.caixasMedidas)
      return [celula(p.produto + " " + p.descricao), celula(numero(p.caixas), "n"), celula(numero(p.padraoKg, 3) + " kg", "n"),
              celula("sem leitura", "n"), celula("—", "n")];
    return [celula(p.produto + " " + p.descricao + (p.tipo === "A" ? " (tipo A: medido = bruto da leitura − tara)" : "")),
            celula(numero(p.caixasMedidas), "n"), celula(numero(p.padraoMedidasKg, 3) + " kg", "n"),
            celula(numero(p.medidoKg, 3) + " kg", "n"),
            celula(numero(p.excessoKg, 3) + " kg (" + numero(p.excessoPercentual, 2) + " %)", p.excessoKg > 0 ? "n quebra excesso" : "n quebra")];
  })));
  return f;
}
function quadroLinha(l, agora) {
  const s = document.createElement("section");
  s.className = "linha " + (l.rodando ? "rodando" : "parada") + (l.alerta ? " alerta" : "");
  s.tabIndex = 0;
  s.dataset.linha = l.id;
  const inativos = l.dispositivos.filter(d => d.ativo === false);
  s.setAttribute("aria-label", l.nome + ": " + numero(l.caixasHoje) + " caixas hoje, " + situacao(l, agora) +
                 inativos.map(d => ", " + textoDispositivo(d)).join(""));
  s.appendChild(texto("h2", l.nome));
  s.appendChild(texto("div", situacao(l, agora), "situacao"));
  if (inativos.length) {
    const ul = document.createElement("ul");
    ul.className = "alertas";
    inativos.forEach(d => ul.appendChild(texto("li", textoDispositivo(d))));
    s.appendChild(ul);
  }
  const disp = document.createElement("ul");
  disp.className = "dispositivos";
  disp.setAttribute("aria-label", "Dispositivos");
  l.dispositivos.forEach(d => disp.appendChild(texto("li", textoDispositivo(d), d.ativo === undefined ? "" : d.ativo ? "ativo" : "inativo")));
  s.appendChild(disp);
  const n = document.createElement("div");
  n.className = "numeros";
  n.appendChild(bloco(numero(l.caixasHoje), "Caixas hoje"));
  n.appendChild(bloco(numero(l.caixasUltimaHora), "Última hora"));
  n.appendChild(bloco(numero(100 * l.participacaoRejeicao, 1) + " %", "Rejeições"));
  s.appendChild(n);
  s.appendChild(texto("div", "Caixas por minuto na última hora", "rotulo"));
  s.appendChild(ultimaHora(l, agora));
  s.appendChild(turno(l, agora));
  s.appendChild(itens(l));
  s.appendChild(pesoPadrao(l));
  s.appendChild(texto("div", "Último evento: " + hora(l.ultimoEvento), "evento"));
  return s;
}
async function atualiza() {
  const estado = document.getElementById("estado");
  try {
    const r = await fetch("api/quadro", {cache: "no-store"});
    if (!r.ok) throw new Error("HTTP " + r.status);
    const q = await r.json();
    const agora = new Date(q.gerado);
    const main = document.getElementById("linhas");
    const foco = document.activeElement && document.activeElement.dataset ? document.activeElement.dataset.linha : undefined;
    main.replaceChildren(...q.linhas.map(l => quadroLinha(l, agora)));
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

// The script here depends on the field names of the JSON from /api/quadro. All sections are built
// before `replaceChildren` runs, so a missing list such as `itens` throws while the old tiles are
// still in place; the header then reports the failure and polling goes on. A device's `ativo` has
// three states: absent means no record today, and only an explicit false puts it in the red list.
// A stopped line that is flagged carries both `parada` and `alerta`, so the `alerta` style rules
// must stay after the `parada` ones to win.
QByteArray PaginaQuadro::html()
{
    // Copies the literal up to its terminating zero, so the constant stays untouched by the
    // replacement below. The accented texts travel as the bytes of the source, which must be UTF-8
    // to agree with the page's meta tag and the Content-Type of the route. The literal needs its
    // HTML delimiter: the script contains a closing parenthesis followed by a quote, as in
    // "(leituras rejeitadas)", which would end a raw string without one. The charts scale
    // themselves: a maximum of 7 gives a step of 4 and a top of 8, hence grid lines at 0, 4 and 8.
    QByteArray p(pagina);
    // The marker stands where the script expects a number, so 5000 yields `const INTERVALO =
    // 5000;`. `QByteArray::number` writes plain digits with no group separator, which keeps it a
    // valid script literal. If the marker were renamed on one side only, the script would stop at
    // that first constant with an undefined name, and the header would stay at "Carregando…"
    // without a single fetch. The interval is a pause after each finished refresh, not a fixed
    // period: an answer that takes 2 s makes the tiles change about every 7 s.
    p.replace("__INTERVALO__", QByteArray::number(intervaloAtualizacaoMs));
    // The result holds no plant data and is the same on every call, so it can be served even while
    // the database is down; the page then loads and shows the failure in its header. Limits
    // applied in the script affect only the drawing: an item at 120 % of its programmed quantity
    // gets a full bar in the `acima` colour while its text still says 120 %. Likewise a day of 17
    // hours labels every third hour, since 17 / 8 rounds up to 3, but draws the bars of all 17.
    return p;
}
