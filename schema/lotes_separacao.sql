-- The separation lots' totals computed again from the pre-labels and lots
-- (the upgrade of a database whose pre-labels were written before the
-- triggers).
DELETE FROM zarvo_pcp.lote_separacao_total;
INSERT INTO zarvo_pcp.lote_separacao_total
  (id_lote_separacao, etiquetas, peso_gramas, ultima_sequencia, amostras_automaticas, amostras, data_lote,
   sequencial_produto)
SELECT a.id_lote_separacao, a.etiquetas, a.peso_gramas, a.ultima_sequencia, a.amostras_automaticas, a.amostras,
       trunc(l.data_lote), l.sequencial_produto
  FROM (SELECT id_lote_separacao, count(*) etiquetas, sum(round(nvl(peso_liquido, 0) * 1000)) peso_gramas,
               nvl(max(sequencia_etiqueta), 0) ultima_sequencia, sum(nvl(amostra_automatica, 0)) amostras_automaticas,
               sum(decode(amostra, 'S', 1, 0)) amostras
          FROM zarvo_pcp.pre_etiqueta
         WHERE id_lote_separacao IS NOT NULL
         GROUP BY id_lote_separacao) a
  LEFT JOIN zarvo_pcp.lote_separacao l ON l.id_lote_separacao = a.id_lote_separacao;
INSERT INTO zarvo_pcp.lote_separacao_total
  (id_lote_separacao, etiquetas, peso_gramas, ultima_sequencia, amostras_automaticas, amostras, data_lote,
   sequencial_produto)
SELECT l.id_lote_separacao, 0, 0, 0, 0, 0, trunc(l.data_lote), l.sequencial_produto
  FROM zarvo_pcp.lote_separacao l
 WHERE NOT EXISTS (SELECT 1 FROM zarvo_pcp.lote_separacao_total t WHERE t.id_lote_separacao = l.id_lote_separacao);
DELETE FROM zarvo_pcp.lote_separacao_op;
INSERT INTO zarvo_pcp.lote_separacao_op (sequencial_produto, id_tabela_pcp, id_lote_separacao, etiquetas, data_lote)
SELECT pe.sequencial_produto, pe.id_tabela_pcp, pe.id_lote_separacao, count(*),
       (SELECT trunc(l.data_lote) FROM zarvo_pcp.lote_separacao l WHERE l.id_lote_separacao = pe.id_lote_separacao)
  FROM zarvo_pcp.pre_etiqueta pe
 WHERE pe.id_lote_separacao IS NOT NULL AND pe.sequencial_produto IS NOT NULL AND pe.id_tabela_pcp IS NOT NULL
 GROUP BY pe.sequencial_produto, pe.id_tabela_pcp, pe.id_lote_separacao;
DELETE FROM zarvo_pcp.tabela_pcp_peso_lotes;
INSERT INTO zarvo_pcp.tabela_pcp_peso_lotes (id_tabela_pcp, sequencial_produto, peso_gramas, ultimas_etiquetas)
SELECT id_tabela_pcp, sequencial_produto,
       sum(decode(id_lote_separacao, NULL, 0, round(nvl(peso_liquido, 0) * 1000))),
       sum(decode(ultima_etiqueta_lote, 1, 1, 0))
  FROM zarvo_pcp.pre_etiqueta
 WHERE sequencial_produto IS NOT NULL AND id_tabela_pcp IS NOT NULL
 GROUP BY id_tabela_pcp, sequencial_produto;
