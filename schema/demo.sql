-- Demo plant: one company, two automated lines (a conveyor peer on TCP and a
-- serial scale with a bar-code reader) and a switched-off one, workstations
-- DEMO-STATION (serial line) and DEMO-ESTEIRA (conveyor), six products, four
-- open production orders, fourteen pre-labels and the box and error labels.
-- The database user is QUORVANT. Ids are grouped so a wrong join shows:
-- lines 10/20/30, products 1001-1006, orders 500-503, items 5001-5302,
-- pre-labels 1000000001-1000000014, layouts 1-3.

-- ---------------------------------------------------------------- company and access

INSERT INTO zarvo_fis.empresa (codigo_empresa, razao_social, logotipo, sif) VALUES (1, 'FRIGORIFICO SERRA DO CAPIM LTDA', NULL, '1234');

INSERT INTO zarvo.config_zarvo (id_config_zarvo, utiliza_rendimento) VALUES (1, 0);

INSERT INTO zarvo.empresas_permitidas (usuario, codigo_empresa) VALUES (USER, 1);

-- ---------------------------------------------------------------- warehouses, materials, movements

INSERT INTO zarvo_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES (30, 1, 'PRODUCAO DESOSSA');
INSERT INTO zarvo_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES (31, 1, 'CAMARA DE RESFRIADOS');
INSERT INTO zarvo_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES (32, 1, 'TUNEL DE CONGELAMENTO');
INSERT INTO zarvo_mat.almoxarifado (codigo_almoxarifado, codigo_empresa, descricao) VALUES (33, 1, 'MATERIA-PRIMA');

INSERT INTO zarvo_mat.material (codigo_material, descricao, codigo_almoxarifado, id_layout_exp) VALUES (7001, 'CORTES BOVINOS RESFRIADOS', 31, 1);
INSERT INTO zarvo_mat.material (codigo_material, descricao, codigo_almoxarifado, id_layout_exp) VALUES (7002, 'CORTES BOVINOS CONGELADOS', 32, 1);
INSERT INTO zarvo_mat.material (codigo_material, descricao, codigo_almoxarifado, id_layout_exp) VALUES (7900, 'MEIA CARCACA BOVINA', 33, NULL);

INSERT INTO zarvo_mat.parametro_materiais (codigo_empresa, dias_futuros_estoque) VALUES (1, 2);

INSERT INTO zarvo_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) VALUES (10, 'ENTRADA DE PRODUCAO', 'PRD');
INSERT INTO zarvo_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) VALUES (11, 'REPROCESSAMENTO', 'REP');
INSERT INTO zarvo_mat.tipo_movimentacao (codigo_tipo_movimentacao, descricao, codigo_especie) VALUES (12, 'RECLASSIFICACAO', 'RCL');

-- ---------------------------------------------------------------- plant parameters

-- Production day starts at 05:00; boxes print the factory code after the number.
-- Order 502 is the company's default order (it wins over every other order of
-- its products); carcasses hang on a 0.450 kg trolley and a 1.200 kg hook.
INSERT INTO zarvo_pcp.parametros (codigo_empresa, habilitado_ue, hora_inicio_dia, producao, reprocessamento, reclassificacao, tara_carretilha, tara_gancheira, informar_layout_reprocesso, imprime_empresa, id_tabela_pcp, utiliza_controle_producao) VALUES (1, 0, '05:00', 10, 11, 12, 0.450, 1.200, 0, 1, 502, 0);

INSERT INTO zarvo_pcp.parametro_numero_etiqueta (codigo_empresa, formato_numero_caixa, imprime_empresa) VALUES (1, '00000000', 1);

INSERT INTO zarvo_pcp.parametro_lote (id_parametro_lote, codigo_empresa, descricao, numero_lote, operacao_lote, ativo) VALUES (1, 1, 'LOTE PRODUCAO DESOSSA', '2501', 'PR', 1);

-- ---------------------------------------------------------------- slaughter destinations and sales order

INSERT INTO zarvo_pec.destino_abate (id_destino_abate, descricao, mercado_interno, tipo_destino, modelo_rastreabilidade, utiliza_controle_peca, utiliza_separacao_lote, qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote, controle_lote_por_op, utiliza_coleta_lote, coleta_primeira_caixa_lote, coleta_ultima_caixa_lote, coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote) VALUES (1, 'MERCADO INTERNO', 1, 'D', 'N', 0, 0, NULL, NULL, NULL, 0, 0, 0, 0, 0, 0);
-- Export market: 500 kg separation lots; each lot gives its first box, its
-- last box (the one after which an average box no longer fits) and one box
-- drawn at random as samples, and the box that completes the order is one
-- too. A lot left idle for 6 hours (0.25 day) is closed.
INSERT INTO zarvo_pec.destino_abate (id_destino_abate, descricao, mercado_interno, tipo_destino, modelo_rastreabilidade, utiliza_controle_peca, utiliza_separacao_lote, qtde_maxima_kg_lote, formatacao_lote, tempo_parada_lote, controle_lote_por_op, utiliza_coleta_lote, coleta_primeira_caixa_lote, coleta_ultima_caixa_lote, coleta_aleatoria_caixa_lote, qtde_caixa_coleta_lote) VALUES (2, 'EXPORTACAO UNIAO EUROPEIA', 0, 'E', 'S', 0, 1, 500, NULL, 0.25, 0, 1, 1, 1, 1, 1);

INSERT INTO zarvo_ven.ordem_venda (id_ordem_venda, codigo_empresa, codigo_cliente, id_destino_abate, data_emissao, situacao) VALUES (900, 1, 3001, 2, '2025-01-02 00:00:00', 'A');

-- ---------------------------------------------------------------- products

INSERT INTO zarvo_ven.linha (id_linha, descricao, origem) VALUES (1, 'BOVINOS DESOSSA', 'P');
INSERT INTO zarvo_ven.linha (id_linha, descricao, origem) VALUES (2, 'MATERIA-PRIMA BOVINA', 'M');

INSERT INTO zarvo_pcp.familia (id_familia, descricao) VALUES (1, 'CORTES BOVINOS');
INSERT INTO zarvo_pcp.familia (id_familia, descricao) VALUES (9, 'MATERIA-PRIMA BOVINA');

INSERT INTO zarvo_pcp.grupo (id_grupo, descricao, id_familia) VALUES (1, 'CORTES DO TRASEIRO', 1);
INSERT INTO zarvo_pcp.grupo (id_grupo, descricao, id_familia) VALUES (2, 'CORTES DO DIANTEIRO', 1);
INSERT INTO zarvo_pcp.grupo (id_grupo, descricao, id_familia) VALUES (9, 'CARCACAS', 9);

-- Cuts are made from half carcasses: the yield parameter of the cut families.
INSERT INTO zarvo_pcp.familia_materia_prima (id_familia_materia_prima, id_familia, codigo_material) VALUES (1, 1, 7900);

INSERT INTO zarvo_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica) VALUES (1, 'CAIXA PAPELAO 20 KG', 0.800, 0, NULL);
INSERT INTO zarvo_ven.embalagem (id_embalagem, descricao, peso, utiliza_embalagem_plastica, peso_embalagem_plastica) VALUES (2, 'CAIXA PAPELAO 20 KG COM SACO PLASTICO', 0.850, 1, 0.050);

-- Weight products (tipo_unidade_medida 'P'); 1004 is sold by standard weight
-- of 18 kg accepted from 17.5 to 18.5 kg net.
INSERT INTO zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, ativo, id_linha, id_grupo, codigo_material, id_embalagem, tipo_peca, tipo_classificacao, tipo_unidade_medida, codigo_unidade_medida, peso_liquido, peso_bruto, tara_producao, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, utiliza_gancheira, tara_gancheira, tara_carretilha, dias_validade, calcula_validade_sobre, dias_congelamento) VALUES (1001, '100101', 'PICANHA BOVINA RESFRIADA', 1, 1, 1, 7001, 1, NULL, NULL, 'P', 'KG', 20.000, 20.800, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, 60, 'E', 0);
INSERT INTO zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, ativo, id_linha, id_grupo, codigo_material, id_embalagem, tipo_peca, tipo_classificacao, tipo_unidade_medida, codigo_unidade_medida, peso_liquido, peso_bruto, tara_producao, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, utiliza_gancheira, tara_gancheira, tara_carretilha, dias_validade, calcula_validade_sobre, dias_congelamento) VALUES (1002, '100102', 'ALCATRA BOVINA RESFRIADA', 1, 1, 1, 7001, 2, NULL, NULL, 'P', 'KG', 20.000, 20.850, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, 60, 'E', 0);
INSERT INTO zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, ativo, id_linha, id_grupo, codigo_material, id_embalagem, tipo_peca, tipo_classificacao, tipo_unidade_medida, codigo_unidade_medida, peso_liquido, peso_bruto, tara_producao, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, utiliza_gancheira, tara_gancheira, tara_carretilha, dias_validade, calcula_validade_sobre, dias_congelamento) VALUES (1003, '100201', 'CONTRA FILE BOVINO CONGELADO', 1, 1, 1, 7002, 1, NULL, NULL, 'P', 'KG', 20.000, 20.800, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, 365, 'E', 1);
INSERT INTO zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, ativo, id_linha, id_grupo, codigo_material, id_embalagem, tipo_peca, tipo_classificacao, tipo_unidade_medida, codigo_unidade_medida, peso_liquido, peso_bruto, tara_producao, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, utiliza_gancheira, tara_gancheira, tara_carretilha, dias_validade, calcula_validade_sobre, dias_congelamento) VALUES (1004, '100202', 'COSTELA BOVINA CONGELADA PESO PADRAO', 1, 1, 2, 7002, 1, NULL, NULL, 'P', 'KG', 18.000, 18.800, 0, 1, 'V', 0.500, 0.500, 0, NULL, NULL, 365, 'E', 1);
INSERT INTO zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, ativo, id_linha, id_grupo, codigo_material, id_embalagem, tipo_peca, tipo_classificacao, tipo_unidade_medida, codigo_unidade_medida, peso_liquido, peso_bruto, tara_producao, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, utiliza_gancheira, tara_gancheira, tara_carretilha, dias_validade, calcula_validade_sobre, dias_congelamento) VALUES (1900, '900001', 'MEIA CARCACA BOVINA', 1, 2, 9, 7900, NULL, NULL, NULL, 'P', 'KG', 120.000, 120.000, 0, 0, NULL, NULL, NULL, 0, NULL, NULL, 5, 'E', 0);

-- ---------------------------------------------------------------- production lines

INSERT INTO zarvo_pcp.processo (id_processo, descricao, agrupar, possui_processo_irmao, ativo) VALUES (1, 'DESOSSA', 'N', 0, 1);
INSERT INTO zarvo_pcp.processo (id_processo, descricao, agrupar, possui_processo_irmao, ativo) VALUES (2, 'EMBALAGEM PRIMARIA', 'N', 0, 1);

-- Line 10: the conveyor connects to this workstation on TCP port 5001.
INSERT INTO zarvo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, codigo_fabrica, codigo_almoxarifado_producao, utiliza_esteira_automatizada, fornecedor_esteira_automat, host_automatizacao, port_automatizacao, timeout_pesagem, imprime_etiqueta_erro, id_layout_pre_etq_erro, id_layout_pre_etq_produto, layout_pre_etq_quantidade, id_layout_etq_entrada_desossa, pre_etiqueta_id_tabela_pcp, desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas, possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd) VALUES (10, 1, 'ESTEIRA 01 - RESFRIADOS (TORFRESMA)', 1, 'D', '1', 30, 1, 'Torfresma', NULL, 5001, 7000, 1, 2, NULL, NULL, NULL, 0, 1, 0, 0, 0, 0, 0, 0, 0);
-- Line 20: no supplier, so the workstation's serial reader and scale are used.
-- Its pre-labels carry their production order (pre_etiqueta_id_tabela_pcp 1):
-- a pre-label without one is refused with ERROR_0006.
INSERT INTO zarvo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, codigo_fabrica, codigo_almoxarifado_producao, utiliza_esteira_automatizada, fornecedor_esteira_automat, host_automatizacao, port_automatizacao, timeout_pesagem, imprime_etiqueta_erro, id_layout_pre_etq_erro, id_layout_pre_etq_produto, layout_pre_etq_quantidade, id_layout_etq_entrada_desossa, pre_etiqueta_id_tabela_pcp, desativar_controle_pc_produz, permite_selecionar_op, lote_abate_etiqueta_op_destino, informar_qtde_pecas, possui_etapas_producao, localiza_op_said_prod_codbarra, identifica_produto_produzir, permite_alt_dt_impres_sd_prd) VALUES (20, 1, 'LINHA 02 - CONGELADOS (BALANCA E LEITOR SERIAL)', 1, 'D', '2', 30, 1, NULL, NULL, NULL, 3000, 1, 2, NULL, NULL, NULL, 1, 1, 0, 0, 0, 0, 0, 0, 0);

INSERT INTO zarvo_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES (USER, 10);
INSERT INTO zarvo_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES (USER, 20);

-- Packing is weighed by hand at the exit of both lines; boxes go to the
-- chilled or the freezing store.
INSERT INTO zarvo_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_saida, codigo_almoxarifado) VALUES (1, 10, 2, 1, 'M', 31);
INSERT INTO zarvo_pcp.linha_producao_processo (id_linha_producao_processo, id_linha_producao, id_processo, sequencia, pesagem_saida, codigo_almoxarifado) VALUES (2, 20, 2, 1, 'M', 32);

-- ---------------------------------------------------------------- workstation DEMO-STATION

INSERT INTO zarvo_pcp.balanca (id_balanca, descricao_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem) VALUES (1, 'BALANCA DE PLATAFORMA 300 KG', 'BP-300', 'G', 0, NULL, NULL);
INSERT INTO zarvo_pcp.balanca (id_balanca, descricao_balanca, nome_modelo_balanca, rotina, forma_envio_peso, posicao_inicio_seq_pesagem, tamanho_seq_pesagem) VALUES (2, 'BALANCA DE BANCADA 30 KG', 'BB-30', 'G', 0, NULL, NULL);

-- Scale messages look like "?S  012345" + CR: stability letter at 2 ('S' =
-- stable), six weight digits from 5 with three implied decimals. Reader on
-- COM4; labels at 203 dpi to the file etiquetas-linha20.txt of the data
-- folder. The conveyor line's workstation DEMO-ESTEIRA prints to a network
-- label printer on 127.0.0.1:9100.
INSERT INTO zarvo_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca, armazena_buffer, porta, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, sleep, caracter_estab, caracter_zerada, mascara_string_peso, utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, tamanho_string, numero_decimais, casas_decimais_arredonda_peso, inicio_string, fim_string, posicoes_peso, posicoes_estab, quantidade_verificacao_peso, variacao_verificacao_peso, intervalo_peso, porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial, ativa_leitor_2, utiliza_leitor_ph, usa_spool_impressao_etiqueta, terminal_sem_porta_serial, utiliza_rfid, equip_clas_utiliza, equip_clas_confirmacao_auto, trocar_prod_balanca_zerada, porta_impressora_1, porta_impressora_2, resolucao_impressora_zebra, terminal_dif, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, plc_tag_write_item1) VALUES (1, 1, 'DEMO-STATION', 'BP-300', 0, 'COM3', 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 'S', 'M', NULL, 1, 1, 6, 3, 3, 0, 13, 5, 2, 3, 0, 0, 'COM4', 'SERIAL', NULL, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 0, 0, 0, 0, 0, 0, 0, 'etiquetas-linha20.txt', NULL, '1', 0, NULL, NULL, NULL, NULL);
INSERT INTO zarvo_pcp.parametro_balanca (id_parametro_balanca, codigo_empresa, estacao, balanca, armazena_buffer, porta, bits_segundos, bits_dados, bits_parada, paridade, controle_fluxo, sleep, caracter_estab, caracter_zerada, mascara_string_peso, utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao, tamanho_string, numero_decimais, casas_decimais_arredonda_peso, inicio_string, fim_string, posicoes_peso, posicoes_estab, quantidade_verificacao_peso, variacao_verificacao_peso, intervalo_peso, porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor, bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial, ativa_leitor_2, utiliza_leitor_ph, usa_spool_impressao_etiqueta, terminal_sem_porta_serial, utiliza_rfid, equip_clas_utiliza, equip_clas_confirmacao_auto, trocar_prod_balanca_zerada, porta_impressora_1, porta_impressora_2, resolucao_impressora_zebra, terminal_dif, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, plc_tag_write_item1) VALUES (2, 1, 'DEMO-ESTEIRA', 'BP-300', 0, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 'S', 'M', NULL, 1, 1, 6, 3, 3, 0, 13, 5, 2, 3, 0, 0, NULL, 'SERIAL', NULL, NULL, 9600, 8, 1, 'NENHUM', 'NENHUM', 0, 0, 0, 0, 0, 0, 0, 0, 0, 'tcp://127.0.0.1:9100', NULL, '1', 0, NULL, NULL, NULL, NULL);
-- The bar-code reader ends each code with a carriage return, as real
-- readers are set up.
UPDATE zarvo_pcp.parametro_balanca SET string_fim_leitor = CHR(13) WHERE id_parametro_balanca = 1;

-- The station's PLC tags, for a line switched to Asuan: a Modbus TCP PLC on
-- port 1502 of this machine (quorvant-linesim asuan plays it), registers
-- named by schema/demo-tagmap.txt.
UPDATE zarvo_pcp.parametro_balanca SET plc_tag_server = '127.0.0.1:1502', plc_tag_identificador = 'ASUAN.IDENTIFICADOR', plc_tag_read_item1 = 'ASUAN.LEITURA', plc_tag_write_item1 = 'ASUAN.ESCRITA' WHERE id_parametro_balanca = 1;

-- The default scale is on COM3; a spare bench scale on COM1 sorts first in
-- the workstation's port list, so the default one is list entry 1.
INSERT INTO zarvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao, comunicacao, ip, ip_porta, detectar_porta_serial, porta, tamanho_buffer) VALUES (1, 1, 1, 1, 'S', NULL, NULL, 0, 'COM3', 0);
INSERT INTO zarvo_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, padrao, comunicacao, ip, ip_porta, detectar_porta_serial, porta, tamanho_buffer) VALUES (2, 1, 2, 0, 'S', NULL, NULL, 0, 'COM1', 0);

-- ---------------------------------------------------------------- label layouts

-- Box label. Markers name the upper-case columns of the layout's SQL.
INSERT INTO zarvo_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao) VALUES (1, 'ETIQUETA CAIXA 100X150 ZPL', NULL, NULL, 'ZPL', 1, 1, 1, 'SELECT e.razao_social RAZAO_SOCIAL, ''46005200490047004F005200CD004600490043004F00'' NOME_UNICODE, e.sif SIF, p.codigo_produto CODIGO_PRODUTO, p.descricao DESCRICAO, le.numero_caixa NUMERO_CAIXA, le.peso PESO_LIQUIDO, le.quantidade QUANTIDADE, le.data_producao DATA_PRODUCAO, le.data_validade DATA_VALIDADE FROM zarvo_pcp.lote_entrada le, zarvo_ven.produto p, zarvo_pcp.linha_producao l, zarvo_fis.empresa e WHERE le.numero_caixa = :NUMERO_CAIXA AND p.sequencial_produto = le.sequencial_produto AND l.id_linha_producao = le.id_linha_producao AND e.codigo_empresa = l.codigo_empresa', '^XA^CI28^PW812^LL1218^FO40,40^A0N,36,36^FD<<RAZAO_SOCIAL>>^FS^FO40,90^A0N,28,28^FDSIF <<SIF>> - <<UNICODE NOME_UNICODE>>^FS^FO40,140^GB730,3,3^FS^FO40,170^A0N,48,48^FB730,2,0,L^FD<<DESCRICAO>>^FS^FO40,290^A0N,30,30^FDCODIGO: <<CODIGO_PRODUTO>>^FS^FO40,340^A0N,30,30^FDPESO LIQUIDO: <<PESO_LIQUIDO>> KG^FS^FO40,390^A0N,30,30^FDPECAS: <<QUANTIDADE>>^FS^FO40,440^A0N,30,30^FDPRODUCAO: <<DATA_PRODUCAO>>^FS^FO40,490^A0N,30,30^FDVALIDADE: <<DATA_VALIDADE>>^FS^FO80,570^BY3^BCN,160,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ', '^XA^CI28^PW1200^LL1800^FO59,59^A0N,53,53^FD<<RAZAO_SOCIAL>>^FS^FO59,133^A0N,41,41^FDSIF <<SIF>> - <<UNICODE NOME_UNICODE>>^FS^FO59,207^GB1079,4,4^FS^FO59,251^A0N,71,71^FB1079,2,0,L^FD<<DESCRICAO>>^FS^FO59,429^A0N,44,44^FDCODIGO: <<CODIGO_PRODUTO>>^FS^FO59,502^A0N,44,44^FDPESO LIQUIDO: <<PESO_LIQUIDO>> KG^FS^FO59,576^A0N,44,44^FDPECAS: <<QUANTIDADE>>^FS^FO59,650^A0N,44,44^FDPRODUCAO: <<DATA_PRODUCAO>>^FS^FO59,724^A0N,44,44^FDVALIDADE: <<DATA_VALIDADE>>^FS^FO118,842^BY4^BCN,236,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ', '^XA^CI28^PW2400^LL3600^FO118,118^A0N,106,106^FD<<RAZAO_SOCIAL>>^FS^FO118,266^A0N,83,83^FDSIF <<SIF>> - <<UNICODE NOME_UNICODE>>^FS^FO118,414^GB2158,9,9^FS^FO118,502^A0N,142,142^FB2158,2,0,L^FD<<DESCRICAO>>^FS^FO118,857^A0N,89,89^FDCODIGO: <<CODIGO_PRODUTO>>^FS^FO118,1005^A0N,89,89^FDPESO LIQUIDO: <<PESO_LIQUIDO>> KG^FS^FO118,1153^A0N,89,89^FDPECAS: <<QUANTIDADE>>^FS^FO118,1300^A0N,89,89^FDPRODUCAO: <<DATA_PRODUCAO>>^FS^FO118,1448^A0N,89,89^FDVALIDADE: <<DATA_VALIDADE>>^FS^FO236,1685^BY9^BCN,473,Y,N,N^FD<<NUMERO_CAIXA>>^FS^XZ', NULL);

-- Error label of a rejected reading: the box number carries the log row id.
INSERT INTO zarvo_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao) VALUES (2, 'ETIQUETA ERRO ESTEIRA ZPL', NULL, NULL, 'ZPL', 1, 1, 1, 'SELECT pa.id_producao_automatica ID_REGISTRO, pa.id_linha_producao LINHA, pa.mensagem_erro MENSAGEM, pa.string_plc LEITURA FROM zarvo_pcp.producao_automatica pa WHERE pa.id_producao_automatica = :NUMERO_CAIXA', '^XA^CI28^PW812^LL600^FO40,40^A0N,50,50^FDCAIXA REJEITADA^FS^FO40,110^A0N,28,28^FDREGISTRO <<ID_REGISTRO>> - LINHA <<LINHA>>^FS^FO40,160^A0N,28,28^FB730,5,0,L^FD<<MENSAGEM>>^FS^FO40,360^A0N,24,24^FD<<LEITURA>>^FS^XZ', NULL, NULL, NULL);

-- Field-list box label of the standard-weight product: each record is one
-- printer command line, values formatted by the database.
INSERT INTO zarvo_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, ativo, novo_layout, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, data_utilizacao) VALUES (3, 'ETIQUETA CAIXA PESO PADRAO (CAMPOS)', 'etiqueta_', 'txt', 'TXT', 1, 1, 0, 'SELECT le.numero_caixa NUMERO_CAIXA, p.descricao DESCRICAO, le.peso PESO, le.data_validade DATA_VALIDADE FROM zarvo_pcp.lote_entrada le, zarvo_ven.produto p WHERE le.numero_caixa = :NUMERO_CAIXA AND p.sequencial_produto = le.sequencial_produto', NULL, NULL, NULL, NULL);

INSERT INTO zarvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (301, 3, 1, 0);
INSERT INTO zarvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (302, 3, 2, 0);
INSERT INTO zarvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (303, 3, 3, 0);
INSERT INTO zarvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (304, 3, 4, 0);
INSERT INTO zarvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (305, 3, 5, 0);
INSERT INTO zarvo_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo) VALUES (306, 3, 6, 0);

INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3011, 301, 1, 'C', NULL, 3, '^XA', 'INICIO', 0);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3021, 302, 1, 'C', NULL, 20, '^FO40,40^A0N,40,40^FD', 'DESCRICAO_INICIO', 0);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3022, 302, 2, 'V', NULL, 100, 'DESCRICAO', 'DESCRICAO', 1);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3023, 302, 3, 'C', NULL, 3, '^FS', 'DESCRICAO_FIM', 0);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3031, 303, 1, 'C', NULL, 26, '^FO40,110^A0N,30,30^FDPESO ', 'PESO_INICIO', 0);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3032, 303, 2, 'V', 'FM990D000', 10, 'PESO', 'PESO', 1);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3033, 303, 3, 'C', NULL, 6, ' KG^FS', 'PESO_FIM', 0);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3041, 304, 1, 'C', NULL, 30, '^FO40,160^A0N,30,30^FDVALIDADE ', 'VALIDADE_INICIO', 0);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3042, 304, 2, 'V', 'DD/MM/YYYY', 10, 'DATA_VALIDADE', 'DATA_VALIDADE', 1);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3043, 304, 3, 'C', NULL, 3, '^FS', 'VALIDADE_FIM', 0);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3051, 305, 1, 'C', NULL, 30, '^FO80,230^BY3^BCN,160,Y,N,N^FD', 'CAIXA_INICIO', 0);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3052, 305, 2, 'V', NULL, 30, 'NUMERO_CAIXA', 'NUMERO_CAIXA', 1);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3053, 305, 3, 'C', NULL, 3, '^FS', 'CAIXA_FIM', 0);
INSERT INTO zarvo_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo, nome, elimina_espaco_vazio) VALUES (3061, 306, 1, 'C', NULL, 3, '^XZ', 'FIM', 0);

-- ---------------------------------------------------------------- production orders

-- Order 500 (domestic market) has no programmed day, so it is found by
-- priority on any day; order 501 packs the export sales order 900.
INSERT INTO zarvo_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, situacao, operacao, prioridade, data_programacao, data_abate, id_ordem_venda, id_destino_abate) VALUES (500, 1, 'DESOSSA BOVINA - MERCADO INTERNO', 'A', 'P', 1, NULL, NULL, NULL, 1);
INSERT INTO zarvo_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, situacao, operacao, prioridade, data_programacao, data_abate, id_ordem_venda, id_destino_abate) VALUES (501, 1, 'DESOSSA BOVINA - EXPORTACAO UE', 'A', 'P', 2, NULL, NULL, 900, 2);

-- Quantities in kg with 5 % tolerance; the item tare is the carton.
INSERT INTO zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_linha_producao, id_processo, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso, tara_embalagem, tara_ordem_producao, data_producao, data_etiqueta, dias_validade, sexo, id_ordem_venda, id_parametro_lote, id_idioma, id_layout_exp, id_layout_exp_reprocesso, fator_rastreabilidade_desossa, exige_etiqueta_interna, utiliza_pallet, qtde_caixa_pallet) VALUES (5001, 500, 1001, 10, 2, 'A', 1, 2000, 0, 5, 1, 40, 15.000, 25.000, 0.800, 0, NULL, NULL, NULL, NULL, NULL, 1, 1, 1, NULL, 1, 0, 0, NULL);
INSERT INTO zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_linha_producao, id_processo, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso, tara_embalagem, tara_ordem_producao, data_producao, data_etiqueta, dias_validade, sexo, id_ordem_venda, id_parametro_lote, id_idioma, id_layout_exp, id_layout_exp_reprocesso, fator_rastreabilidade_desossa, exige_etiqueta_interna, utiliza_pallet, qtde_caixa_pallet) VALUES (5002, 500, 1002, 10, 2, 'A', 2, 1500, 0, 5, 1, 40, 15.000, 25.000, 0.850, 0, NULL, NULL, NULL, NULL, NULL, 1, 1, 1, NULL, 1, 0, 0, NULL);
INSERT INTO zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_linha_producao, id_processo, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso, tara_embalagem, tara_ordem_producao, data_producao, data_etiqueta, dias_validade, sexo, id_ordem_venda, id_parametro_lote, id_idioma, id_layout_exp, id_layout_exp_reprocesso, fator_rastreabilidade_desossa, exige_etiqueta_interna, utiliza_pallet, qtde_caixa_pallet) VALUES (5004, 500, 1004, 20, 2, 'A', 1, 1800, 0, 5, 1, 20, 0, 0, 0.800, 0, NULL, NULL, NULL, NULL, NULL, 1, 1, 3, NULL, 1, 0, 0, NULL);
INSERT INTO zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_linha_producao, id_processo, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso, tara_embalagem, tara_ordem_producao, data_producao, data_etiqueta, dias_validade, sexo, id_ordem_venda, id_parametro_lote, id_idioma, id_layout_exp, id_layout_exp_reprocesso, fator_rastreabilidade_desossa, exige_etiqueta_interna, utiliza_pallet, qtde_caixa_pallet) VALUES (5101, 501, 1003, 20, 2, 'A', 1, 3000, 0, 5, 1, 40, 15.000, 25.000, 0.800, 0, NULL, NULL, NULL, NULL, 900, 1, 1, 1, NULL, 1, 0, 0, NULL);

-- ---------------------------------------------------------------- pre-labels

-- Printed bar code: product (9) + pre-label (10) + class (R chilled, C frozen)
-- + line type + unused + pieces (2) + '%'; e.g. 0001001011000000002R1012%.
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (1000000001, 'A000001', 10, 1001, NULL, 'N', 0, 0);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (1000000002, 'A000002', 10, 1001, NULL, 'N', 0, 0);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (1000000003, 'A000003', 10, 1002, NULL, 'N', 0, 0);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (1000000004, 'A000004', 10, 1002, NULL, 'N', 0, 0);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (1000000005, 'A000005', 20, 1003, 501, 'N', 0, 0);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (1000000006, 'A000006', 20, 1003, 501, 'N', 0, 0);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (1000000007, 'A000007', 20, 1004, 500, 'N', 0, 0);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote) VALUES (1000000008, 'A000008', 20, 1004, 500, 'N', 0, 0);

-- ---------------------------------------------------------------- one pre-label per recording rule

-- How line 10 (conveyor) finds the order of each product:
--   100301 (1005, standard weight 'A': always recorded as 10 kg) by the
--          company's default order 502;
--   100102 (1002, carton with plastic bag) by order 503, programmed for the
--          day the demo was installed (after 05:00; from the next day on the
--          priority list gives order 500 instead);
--   100101 (1001, variable weight) and 100401 (1006, a carcass quarter that
--          hangs on trolley and hook) by the priority list: order 500.
-- Line 20 (serial) takes the order printed on the pre-label: 100201 (1003)
-- under order 501 goes through the export lots and samples; 100202 (1004,
-- standard weight 'V' of 18 kg, 17.5 to 18.5 kg net accepted) under 500.
INSERT INTO zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, ativo, id_linha, id_grupo, codigo_material, id_embalagem, tipo_peca, tipo_classificacao, tipo_unidade_medida, codigo_unidade_medida, peso_liquido, peso_bruto, tara_producao, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, utiliza_gancheira, tara_gancheira, tara_carretilha, dias_validade, calcula_validade_sobre, dias_congelamento) VALUES (1005, '100301', 'HAMBURGUER BOVINO CAIXA 10 KG PESO PADRAO', 1, 1, 2, 7002, 1, NULL, NULL, 'P', 'KG', 10.000, 10.800, 0, 1, 'A', NULL, NULL, 0, NULL, NULL, 180, 'E', 1);
INSERT INTO zarvo_ven.produto (sequencial_produto, codigo_produto, descricao, ativo, id_linha, id_grupo, codigo_material, id_embalagem, tipo_peca, tipo_classificacao, tipo_unidade_medida, codigo_unidade_medida, peso_liquido, peso_bruto, tara_producao, permite_peso_padrao, tipo_peso_padrao, variacao_peso_padrao_minimo, variacao_peso_padrao_maximo, utiliza_gancheira, tara_gancheira, tara_carretilha, dias_validade, calcula_validade_sobre, dias_congelamento) VALUES (1006, '100401', 'QUARTO TRASEIRO BOVINO COM OSSO', 1, 1, 1, 7001, NULL, NULL, 'CCO', 'P', 'KG', 60.000, 60.000, 0, 0, NULL, NULL, NULL, 1, NULL, NULL, 15, 'E', 0);

INSERT INTO zarvo_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, situacao, operacao, prioridade, data_programacao, data_abate, id_ordem_venda, id_destino_abate) VALUES (502, 1, 'HAMBURGUER - ORDEM PADRAO DA EMPRESA', 'A', 'P', 3, NULL, NULL, NULL, 1);
INSERT INTO zarvo_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, situacao, operacao, prioridade, data_programacao, data_abate, id_ordem_venda, id_destino_abate) VALUES (503, 1, 'ALCATRA - PROGRAMADA PARA HOJE', 'A', 'P', 4, trunc(SYSDATE), NULL, NULL, 1);
INSERT INTO zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_linha_producao, id_processo, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso, tara_embalagem, tara_ordem_producao, data_producao, data_etiqueta, dias_validade, sexo, id_ordem_venda, id_parametro_lote, id_idioma, id_layout_exp, id_layout_exp_reprocesso, fator_rastreabilidade_desossa, exige_etiqueta_interna, utiliza_pallet, qtde_caixa_pallet) VALUES (5205, 502, 1005, 10, 2, 'A', 1, 500, 0, 0, 1, 40, 5.000, 15.000, 0.800, 0, NULL, NULL, NULL, NULL, NULL, 1, 1, 1, NULL, 1, 0, 0, NULL);
INSERT INTO zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_linha_producao, id_processo, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso, tara_embalagem, tara_ordem_producao, data_producao, data_etiqueta, dias_validade, sexo, id_ordem_venda, id_parametro_lote, id_idioma, id_layout_exp, id_layout_exp_reprocesso, fator_rastreabilidade_desossa, exige_etiqueta_interna, utiliza_pallet, qtde_caixa_pallet) VALUES (5302, 503, 1002, 10, 2, 'A', 1, 1000, 0, 5, 1, 40, 15.000, 25.000, 0.850, 0, NULL, NULL, NULL, NULL, NULL, 1, 1, 1, NULL, 1, 0, 0, NULL);
INSERT INTO zarvo_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, id_linha_producao, id_processo, situacao, prioridade_producao, quantidade_produzir, quantidade_produzida, tolerancia, qtd_minima_pecas, qtd_maxima_pecas, limite_minimo_peso, limite_maximo_peso, tara_embalagem, tara_ordem_producao, data_producao, data_etiqueta, dias_validade, sexo, id_ordem_venda, id_parametro_lote, id_idioma, id_layout_exp, id_layout_exp_reprocesso, fator_rastreabilidade_desossa, exige_etiqueta_interna, utiliza_pallet, qtde_caixa_pallet) VALUES (5006, 500, 1006, 10, 2, 'A', 3, 3000, 0, 5, 1, 2, 40.000, 80.000, NULL, 0, NULL, NULL, NULL, NULL, NULL, 1, 1, 1, NULL, 1, 0, 0, NULL);

-- Line 30 is switched off: its pre-labels are refused with ERROR_0014.
INSERT INTO zarvo_pcp.linha_producao (id_linha_producao, codigo_empresa, descricao, ativa, tipo_processo, codigo_fabrica, codigo_almoxarifado_producao, utiliza_esteira_automatizada, fornecedor_esteira_automat, timeout_pesagem, imprime_etiqueta_erro, pre_etiqueta_id_tabela_pcp) VALUES (30, 1, 'LINHA 03 - DESATIVADA', 0, 'D', '3', 30, 1, NULL, 3000, 0, 0);
INSERT INTO zarvo_pcp.usuario_linha_producao (usuario, id_linha_producao) VALUES (USER, 30);

-- Fresh pre-labels of the rules above; 1000000012 is a box of an export lot
-- drawn as a sample and not collected yet (ERROR_0018 until someone fills
-- data_coleta_amostra); 1000000013 also waits for its sample on the switched
-- off line (ERROR_0018 wins over ERROR_0014); 1000000014 on line 20 carries
-- no order (ERROR_0006).
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_coleta_amostra) VALUES (1000000009, 'A000009', 10, 1005, NULL, 'N', 0, 0, NULL);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_coleta_amostra) VALUES (1000000010, 'A000010', 10, 1006, NULL, 'N', 0, 0, NULL);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_coleta_amostra) VALUES (1000000011, 'A000011', 30, 1001, NULL, 'N', 0, 0, NULL);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_coleta_amostra) VALUES (1000000012, 'A000012', 20, 1003, 501, 'S', 1, 0, NULL);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_coleta_amostra) VALUES (1000000013, 'A000013', 30, 1001, NULL, 'S', 1, 0, NULL);
INSERT INTO zarvo_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, id_tabela_pcp, amostra, amostra_automatica, ultima_etiqueta_lote, data_coleta_amostra) VALUES (1000000014, 'A000014', 20, 1003, NULL, 'N', 0, 0, NULL);

-- ---------------------------------------------------------------- an earlier shift

-- Pre-label 1000000001 was packed as box 1 on the first day of the order, so
-- reading it again is refused as already used.
INSERT INTO zarvo_pcp.lote_entrada (id_lote_entrada, numero_caixa, data_producao, sequencial_produto, peso, quantidade, tipo_movimento, especie_movimento, data_validade, tipo_embalagem, tara_total, tara_embalagem, tara_caixa, estorno, segunda_via, reprocessamento, reimpressao, producao, liberado, codigo_almoxarifado, data_etiqueta, data_impressa, data_abate, usuario_criacao, id_idioma, origem, nome_terminal, codigo_sif, id_tabela_pcp, id_item_tabela_pcp, id_parametro_lote, id_linha_producao, id_processo, utiliza_processo_producao, peso_recipiente, qtde_vara, tara_total_vara) VALUES (1, '00000001001', '2025-01-06 00:00:00', 1001, 19.960, 12, 10, 'PRD', '2025-03-07 00:00:00', 1, 0.800, 0.800, 0.800, 0, 0, 0, 0, 1, 0, 31, '2025-01-06 08:15:32', '2025-01-06 00:00:00', '2025-01-06 00:00:00', 'QUORVANT', 1, 'P', 'DEMO-STATION', '1234', 500, 5001, 1, 10, 2, 0, 0, 0, 0);

INSERT INTO zarvo_pcp.producao_automatica (id_producao_automatica, id_linha_producao, id_pre_etiqueta, id_lote_entrada, data_producao, data_criacao, usuario_criacao, string_plc, mensagem_erro, id_tabela_pcp, origem_automatica) VALUES (1, 10, 1000000001, 1, '2025-01-06 00:00:00', '2025-01-06 08:15:32', 'QUORVANT', '0001001011000000001R1012%20760g', 'Gerado Lote Entrada', 500, 1);

-- ---------------------------------------------------------------- label jobs that record their boxes
-- A creator that asks the label job to record its boxes (schema/demo-label-job.ini,
-- tools/label) finds here shelves to fill and a carcass register to mark.
-- Shelf 1 holds product 1001 only, shelf 2 is loose; three slots each, all free.
INSERT INTO zarvo_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto) VALUES (1, 1, 1, 1001);
INSERT INTO zarvo_pcp.prateleira (id_prateleira, numero_prateleira, corredor, sequencial_produto) VALUES (2, 2, 1, NULL);
INSERT INTO zarvo_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (1, 1, 1, NULL);
INSERT INTO zarvo_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (2, 1, 2, NULL);
INSERT INTO zarvo_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (3, 1, 3, NULL);
INSERT INTO zarvo_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (4, 2, 1, NULL);
INSERT INTO zarvo_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (5, 2, 2, NULL);
INSERT INTO zarvo_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada) VALUES (6, 2, 3, NULL);
-- Two carcasses of badge A123 slaughtered on the demo box's day, not yet labelled.
INSERT INTO zarvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate, cracha, id_linha_producao, resultado_classificacao, peso, imprimiu, segunda_via, usuario_segunda_via) VALUES (1, 1, '2025-01-06 00:00:00', 'A123-1', 10, 'A', 121.500, 0, 0, NULL);
INSERT INTO zarvo_pec.registro_abate (id_registro_abate, codigo_empresa, data_abate, cracha, id_linha_producao, resultado_classificacao, peso, imprimiu, segunda_via, usuario_segunda_via) VALUES (2, 1, '2025-01-06 00:00:00', 'A123-2', 10, 'A', 119.800, 0, 0, NULL);
