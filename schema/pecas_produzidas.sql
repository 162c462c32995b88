-- Every order's pieces per product and item computed again from its boxes
-- (the upgrade of a database whose boxes were written before the triggers).
DELETE FROM zarvo_pcp.tabela_pcp_pecas_produzidas;
INSERT INTO zarvo_pcp.tabela_pcp_pecas_produzidas (id_tabela_pcp, sequencial_produto, id_item_tabela_pcp, quantidade)
SELECT id_tabela_pcp, sequencial_produto, nvl(id_item_tabela_pcp, 0), sum(nvl(quantidade, 0))
  FROM zarvo_pcp.lote_entrada
 WHERE producao = 1 AND id_tabela_pcp IS NOT NULL AND sequencial_produto IS NOT NULL
 GROUP BY id_tabela_pcp, sequencial_produto, nvl(id_item_tabela_pcp, 0);
