-- The order item's produced quantity (zarvo_pcp.item_tabela_pcp_produzido)
-- follows every box written, whoever writes it: the line, a label job, a
-- cancellation, a deletion. Run at install and again by an upgrade: every
-- statement replaces what an earlier run left.

-- Adds caixas boxes and gramas grams to an item: one statement, which takes
-- the item's total row lock until the box's transaction ends. Boxes of one
-- item are counted one transaction at a time from here on, so the one that
-- reaches the item's quantity sees every other box.
CREATE OR REPLACE FUNCTION zarvo_pcp.soma_item_produzido(p_item numeric, p_caixas numeric, p_gramas numeric)
RETURNS void LANGUAGE sql AS $$
  INSERT INTO zarvo_pcp.item_tabela_pcp_produzido AS t (id_item_tabela_pcp, caixas, peso_gramas)
  VALUES (p_item, p_caixas, p_gramas)
  ON CONFLICT (id_item_tabela_pcp)
  DO UPDATE SET caixas = t.caixas + excluded.caixas, peso_gramas = t.peso_gramas + excluded.peso_gramas
$$;

-- A box counts when producao = 1 and it has an item; its weight in whole
-- grams (peso holds three decimals).
CREATE OR REPLACE FUNCTION zarvo_pcp.tg_lote_entrada_produzido() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
  conta_antes boolean := TG_OP <> 'INSERT' AND OLD.producao = 1 AND OLD.id_item_tabela_pcp IS NOT NULL;
  conta_agora boolean := TG_OP <> 'DELETE' AND NEW.producao = 1 AND NEW.id_item_tabela_pcp IS NOT NULL;
  gramas_antes numeric;
  gramas_agora numeric;
BEGIN
  IF conta_antes THEN
    gramas_antes := round(coalesce(OLD.peso, 0) * 1000);
  END IF;
  IF conta_agora THEN
    gramas_agora := round(coalesce(NEW.peso, 0) * 1000);
  END IF;
  IF conta_antes AND conta_agora AND OLD.id_item_tabela_pcp = NEW.id_item_tabela_pcp THEN
    IF gramas_agora <> gramas_antes THEN
      PERFORM zarvo_pcp.soma_item_produzido(NEW.id_item_tabela_pcp, 0, gramas_agora - gramas_antes);
    END IF;
  ELSIF conta_antes AND conta_agora THEN
    -- A box moved to another item: the lower item first, as every
    -- transaction that takes both does, so that two of them never wait on
    -- each other.
    IF OLD.id_item_tabela_pcp < NEW.id_item_tabela_pcp THEN
      PERFORM zarvo_pcp.soma_item_produzido(OLD.id_item_tabela_pcp, -1, -gramas_antes);
      PERFORM zarvo_pcp.soma_item_produzido(NEW.id_item_tabela_pcp, 1, gramas_agora);
    ELSE
      PERFORM zarvo_pcp.soma_item_produzido(NEW.id_item_tabela_pcp, 1, gramas_agora);
      PERFORM zarvo_pcp.soma_item_produzido(OLD.id_item_tabela_pcp, -1, -gramas_antes);
    END IF;
  ELSIF conta_antes THEN
    PERFORM zarvo_pcp.soma_item_produzido(OLD.id_item_tabela_pcp, -1, -gramas_antes);
  ELSIF conta_agora THEN
    PERFORM zarvo_pcp.soma_item_produzido(NEW.id_item_tabela_pcp, 1, gramas_agora);
  END IF;
  RETURN NULL;
END $$;

-- Creating a trigger locks lote_entrada against writes until the
-- transaction ends: an upgrade computes the totals of boxes that no one
-- changes meanwhile.
CREATE OR REPLACE TRIGGER tg_lote_entrada_produzido_inc AFTER INSERT ON zarvo_pcp.lote_entrada
  FOR EACH ROW WHEN (NEW.producao = 1 AND NEW.id_item_tabela_pcp IS NOT NULL)
  EXECUTE FUNCTION zarvo_pcp.tg_lote_entrada_produzido();
CREATE OR REPLACE TRIGGER tg_lote_entrada_produzido_exc AFTER DELETE ON zarvo_pcp.lote_entrada
  FOR EACH ROW WHEN (OLD.producao = 1 AND OLD.id_item_tabela_pcp IS NOT NULL)
  EXECUTE FUNCTION zarvo_pcp.tg_lote_entrada_produzido();
CREATE OR REPLACE TRIGGER tg_lote_entrada_produzido_alt AFTER UPDATE OF producao, peso, id_item_tabela_pcp
  ON zarvo_pcp.lote_entrada
  FOR EACH ROW WHEN (OLD.producao = 1 OR NEW.producao = 1)
  EXECUTE FUNCTION zarvo_pcp.tg_lote_entrada_produzido();
