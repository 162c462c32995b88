-- An order's pieces per product and item (zarvo_pcp.tabela_pcp_pecas_produzidas)
-- follow every box written, as the item's produced quantity does. Run at
-- install and again by an upgrade: every statement replaces what an earlier
-- run left.

-- Adds pieces to one row of an order's pieces: one statement, which takes
-- the row's lock until the box's transaction ends.
CREATE OR REPLACE FUNCTION zarvo_pcp.soma_pecas_produzidas(p_tabela numeric, p_produto numeric, p_item numeric,
                                                           p_quantidade numeric)
RETURNS void LANGUAGE sql AS $$
  INSERT INTO zarvo_pcp.tabela_pcp_pecas_produzidas AS t (id_tabela_pcp, sequencial_produto, id_item_tabela_pcp,
                                                        quantidade)
  VALUES (p_tabela, p_produto, p_item, p_quantidade)
  ON CONFLICT (id_tabela_pcp, sequencial_produto, id_item_tabela_pcp)
  DO UPDATE SET quantidade = t.quantidade + excluded.quantidade
$$;

-- A box counts when producao = 1 and it has an order and a product; a box
-- without an item counts under item 0.
CREATE OR REPLACE FUNCTION zarvo_pcp.tg_lote_entrada_pecas() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  conta_antes boolean := TG_OP <> 'INSERT' AND OLD.producao = 1 AND OLD.id_tabela_pcp IS NOT NULL
                         AND OLD.sequencial_produto IS NOT NULL;
  conta_agora boolean := TG_OP <> 'DELETE' AND NEW.producao = 1 AND NEW.id_tabela_pcp IS NOT NULL
                         AND NEW.sequencial_produto IS NOT NULL;
  chave_antes numeric[];
  chave_agora numeric[];
BEGIN
  IF conta_antes THEN
    chave_antes := ARRAY[OLD.id_tabela_pcp, OLD.sequencial_produto, coalesce(OLD.id_item_tabela_pcp, 0)];
  END IF;
  IF conta_agora THEN
    chave_agora := ARRAY[NEW.id_tabela_pcp, NEW.sequencial_produto, coalesce(NEW.id_item_tabela_pcp, 0)];
  END IF;
  IF conta_antes AND conta_agora AND chave_antes = chave_agora THEN
    IF coalesce(NEW.quantidade, 0) <> coalesce(OLD.quantidade, 0) THEN
      PERFORM zarvo_pcp.soma_pecas_produzidas(chave_agora[1], chave_agora[2], chave_agora[3],
                                              coalesce(NEW.quantidade, 0) - coalesce(OLD.quantidade, 0));
    END IF;
  ELSIF conta_antes AND conta_agora THEN
    -- A box moved to another row: the lower key first, as every transaction
    -- that takes both does, so that two of them never wait on each other.
    IF chave_antes < chave_agora THEN
      PERFORM zarvo_pcp.soma_pecas_produzidas(chave_antes[1], chave_antes[2], chave_antes[3],
                                              -coalesce(OLD.quantidade, 0));
      PERFORM zarvo_pcp.soma_pecas_produzidas(chave_agora[1], chave_agora[2], chave_agora[3],
                                              coalesce(NEW.quantidade, 0));
    ELSE
      PERFORM zarvo_pcp.soma_pecas_produzidas(chave_agora[1], chave_agora[2], chave_agora[3],
                                              coalesce(NEW.quantidade, 0));
      PERFORM zarvo_pcp.soma_pecas_produzidas(chave_antes[1], chave_antes[2], chave_antes[3],
                                              -coalesce(OLD.quantidade, 0));
    END IF;
  ELSIF conta_antes THEN
    PERFORM zarvo_pcp.soma_pecas_produzidas(chave_antes[1], chave_antes[2], chave_antes[3],
                                            -coalesce(OLD.quantidade, 0));
  ELSIF conta_agora THEN
    PERFORM zarvo_pcp.soma_pecas_produzidas(chave_agora[1], chave_agora[2], chave_agora[3],
                                            coalesce(NEW.quantidade, 0));
  END IF;
  RETURN NULL;
END $$;

-- Fired before the item's produced-quantity triggers (names in order): every
-- box takes its order's pieces row, then its item's row.
CREATE OR REPLACE TRIGGER tg_lote_entrada_pecas_inc AFTER INSERT ON zarvo_pcp.lote_entrada
  FOR EACH ROW WHEN (NEW.producao = 1 AND NEW.id_tabela_pcp IS NOT NULL AND NEW.sequencial_produto IS NOT NULL)
  EXECUTE FUNCTION zarvo_pcp.tg_lote_entrada_pecas();
CREATE OR REPLACE TRIGGER tg_lote_entrada_pecas_exc AFTER DELETE ON zarvo_pcp.lote_entrada
  FOR EACH ROW WHEN (OLD.producao = 1 AND OLD.id_tabela_pcp IS NOT NULL AND OLD.sequencial_produto IS NOT NULL)
  EXECUTE FUNCTION zarvo_pcp.tg_lote_entrada_pecas();
CREATE OR REPLACE TRIGGER tg_lote_entrada_pecas_alt
  AFTER UPDATE OF producao, quantidade, id_tabela_pcp, sequencial_produto, id_item_tabela_pcp
  ON zarvo_pcp.lote_entrada
  FOR EACH ROW WHEN (OLD.producao = 1 OR NEW.producao = 1)
  EXECUTE FUNCTION zarvo_pcp.tg_lote_entrada_pecas();
