-- Every order item's produced quantity computed again from its boxes (the
-- upgrade of a database whose boxes were written before the triggers).
DELETE FROM zarvo_pcp.item_tabela_pcp_produzido;
INSERT INTO zarvo_pcp.item_tabela_pcp_produzido (id_item_tabela_pcp, caixas, peso_gramas)
SELECT id_item_tabela_pcp, count(*), sum(round(nvl(peso, 0) * 1000))
  FROM zarvo_pcp.lote_entrada
 WHERE producao = 1 AND id_item_tabela_pcp IS NOT NULL
 GROUP BY id_item_tabela_pcp;
