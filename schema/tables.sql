-- Tables of the host database that the automated production reads and writes.
-- Portable subset only: the installer's dialect layer turns this file into
-- SQLite or PostgreSQL DDL (see README.md beside it). Sequences and stored
-- routines live in the per-dialect folders; the demo plant is in demo.sql.

-- ---------------------------------------------------------------- zarvo

-- Connection parameters the host leaves for the library; consumed once.
CREATE TABLE zarvo.zarvo_session (
    name     VARCHAR2(200) NOT NULL,
    c_value  VARCHAR2(4000),
    n_value  NUMBER
);

-- The schema's version, one row: what quorvant-db init created or upgrade
-- last brought it to. A database without this table is version 1.
CREATE TABLE zarvo.versao_esquema (
    versao  NUMBER(6) NOT NULL
);

-- General configuration; only the first row is read.
CREATE TABLE zarvo.config_zarvo (
    id_config_zarvo     NUMBER(4) NOT NULL PRIMARY KEY,
    utiliza_rendimento  NUMBER(1) DEFAULT 0
);

-- Key/value work list of the connection (key 9 = candidate production orders).
CREATE TABLE zarvo.clausula_in (
    chave     NUMBER(10) NOT NULL,
    numero    NUMBER,
    data      DATE,
    caracter  VARCHAR2(4000)
);

-- Companies each database user may work with.
CREATE TABLE zarvo.empresas_permitidas (
    usuario         VARCHAR2(30) NOT NULL,
    codigo_empresa  NUMBER(4) NOT NULL,
    PRIMARY KEY (usuario, codigo_empresa)
);

-- ------------------------------------------------------------ zarvo_fis

-- Companies (plants) with their federal inspection number and logo.
CREATE TABLE zarvo_fis.empresa (
    codigo_empresa  NUMBER(4) NOT NULL PRIMARY KEY,
    razao_social    VARCHAR2(100) NOT NULL,
    logotipo        BLOB,
    sif             VARCHAR2(10)
);

-- Accounting inconsistencies recorded by the online accounting check.
CREATE TABLE zarvo_fis.inconsistencia_contabilizacao (
    codigo_empresa  NUMBER(4),
    data            DATE,
    chave           VARCHAR2(100),
    especie         VARCHAR2(10),
    documento       VARCHAR2(30),
    descricao_erro  VARCHAR2(4000)
);

-- ------------------------------------------------------------ zarvo_pcp

-- Production lines and their conveyor automation settings.
CREATE TABLE zarvo_pcp.linha_producao (
    id_linha_producao               NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa                  NUMBER(4) NOT NULL,
    descricao                       VARCHAR2(100) NOT NULL,
    ativa                           NUMBER(1) DEFAULT 1,
    tipo_processo                   VARCHAR2(1),
    codigo_fabrica                  VARCHAR2(10),
    codigo_almoxarifado_producao    NUMBER(10),
    utiliza_esteira_automatizada    NUMBER(1) DEFAULT 0,
    fornecedor_esteira_automat      VARCHAR2(30),
    host_automatizacao              VARCHAR2(100),
    port_automatizacao              NUMBER(5),
    timeout_pesagem                 NUMBER(10),
    imprime_etiqueta_erro           NUMBER(1) DEFAULT 0,
    id_layout_pre_etq_erro          NUMBER(10),
    id_layout_pre_etq_produto       NUMBER(10),
    layout_pre_etq_quantidade       NUMBER(4),
    id_layout_etq_entrada_desossa   NUMBER(10),
    pre_etiqueta_id_tabela_pcp      NUMBER(1) DEFAULT 0,
    desativar_controle_pc_produz    NUMBER(1) DEFAULT 0,
    permite_selecionar_op           NUMBER(1) DEFAULT 0,
    lote_abate_etiqueta_op_destino  NUMBER(1) DEFAULT 0,
    informar_qtde_pecas             NUMBER(1) DEFAULT 0,
    possui_etapas_producao          NUMBER(1) DEFAULT 0,
    localiza_op_said_prod_codbarra  NUMBER(1) DEFAULT 0,
    identifica_produto_produzir     NUMBER(1) DEFAULT 0,
    permite_alt_dt_impres_sd_prd    NUMBER(1) DEFAULT 0
);

-- Lines each database user may operate.
CREATE TABLE zarvo_pcp.usuario_linha_producao (
    usuario            VARCHAR2(30) NOT NULL,
    id_linha_producao  NUMBER(10) NOT NULL,
    PRIMARY KEY (usuario, id_linha_producao)
);

-- Production processes (steps) known to the plant.
CREATE TABLE zarvo_pcp.processo (
    id_processo            NUMBER(10) NOT NULL PRIMARY KEY,
    descricao              VARCHAR2(100) NOT NULL,
    agrupar                VARCHAR2(1),
    possui_processo_irmao  NUMBER(4) DEFAULT 0,
    ativo                  NUMBER(1) DEFAULT 1
);

-- Processes of a line, in order, with how their exit weighing is done.
CREATE TABLE zarvo_pcp.linha_producao_processo (
    id_linha_producao_processo  NUMBER(10) NOT NULL PRIMARY KEY,
    id_linha_producao           NUMBER(10) NOT NULL,
    id_processo                 NUMBER(10) NOT NULL,
    sequencia                   NUMBER(4),
    pesagem_saida               VARCHAR2(1),
    codigo_almoxarifado         NUMBER(10)
);

-- Plant parameters per company.
CREATE TABLE zarvo_pcp.parametros (
    codigo_empresa              NUMBER(4) NOT NULL PRIMARY KEY,
    habilitado_ue               NUMBER(1) DEFAULT 0,
    hora_inicio_dia             VARCHAR2(5),
    producao                    NUMBER(10),
    reprocessamento             NUMBER(10),
    reclassificacao             NUMBER(10),
    tara_carretilha             NUMBER(12,3) DEFAULT 0,
    tara_gancheira              NUMBER(12,3) DEFAULT 0,
    informar_layout_reprocesso  NUMBER(1) DEFAULT 0,
    imprime_empresa             NUMBER(1) DEFAULT 0,
    id_tabela_pcp               NUMBER(10),
    utiliza_controle_producao   NUMBER(1) DEFAULT 0
);

-- Peripheral parameters of one workstation: scale defaults, readers,
-- classification equipment, printers and PLC tag names.
CREATE TABLE zarvo_pcp.parametro_balanca (
    id_parametro_balanca            NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa                  NUMBER(4) NOT NULL,
    estacao                         VARCHAR2(100) NOT NULL,
    balanca                         VARCHAR2(60),
    armazena_buffer                 NUMBER(1),
    porta                           VARCHAR2(30),
    bits_segundos                   NUMBER(10),
    bits_dados                      NUMBER(2),
    bits_parada                     NUMBER(3,1),
    paridade                        VARCHAR2(10),
    controle_fluxo                  VARCHAR2(10),
    sleep                           NUMBER(10),
    caracter_estab                  VARCHAR2(5),
    caracter_zerada                 VARCHAR2(5),
    mascara_string_peso             VARCHAR2(60),
    utiliza_estabilizacao_balanca   NUMBER(1),
    utiliza_estabilizacao_balancao  NUMBER(1),
    tamanho_string                  NUMBER(4),
    numero_decimais                 NUMBER(2),
    casas_decimais_arredonda_peso   NUMBER(2),
    inicio_string                   NUMBER(4),
    fim_string                      NUMBER(4),
    posicoes_peso                   NUMBER(4),
    posicoes_estab                  NUMBER(4),
    quantidade_verificacao_peso     NUMBER(4),
    variacao_verificacao_peso       NUMBER(10,3),
    intervalo_peso                  NUMBER(10),
    porta_leitor                    VARCHAR2(30),
    tipo_leitor                     VARCHAR2(30),
    string_inicio_leitor            VARCHAR2(30),
    string_fim_leitor               VARCHAR2(30),
    bits_segundos_leitor            NUMBER(10),
    bits_dados_leitor               NUMBER(2),
    bits_parada_leitor              NUMBER(3,1),
    paridade_leitor                 VARCHAR2(10),
    controle_fluxo_leitor           VARCHAR2(10),
    enviar_feedback_leitor_serial   NUMBER(1),
    ativa_leitor_2                  NUMBER(1),
    porta_leitor_2                  VARCHAR2(30),
    tipo_leitor_2                   VARCHAR2(30),
    string_inicio_leitor_2          VARCHAR2(30),
    string_fim_leitor_2             VARCHAR2(30),
    tamanho_string_leitor_2         NUMBER(4),
    bits_segundos_leitor_2          NUMBER(10),
    bits_dados_leitor_2             NUMBER(2),
    bits_parada_leitor_2            NUMBER(3,1),
    paridade_leitor_2               VARCHAR2(10),
    controle_fluxo_leitor_2         VARCHAR2(10),
    env_feedback_leitor_serial_2    NUMBER(1),
    utiliza_leitor_ph               NUMBER(1),
    porta_leitor_ph                 VARCHAR2(30),
    tipo_leitor_ph                  VARCHAR2(30),
    string_inicio_leitor_ph         VARCHAR2(30),
    string_fim_leitor_ph            VARCHAR2(30),
    tamanho_string_leitor_ph        NUMBER(4),
    bits_segundos_leitor_ph         NUMBER(10),
    bits_dados_leitor_ph            NUMBER(2),
    bits_parada_leitor_ph           NUMBER(3,1),
    paridade_leitor_ph              VARCHAR2(10),
    controle_fluxo_leitor_ph        VARCHAR2(10),
    tamanho_medicao_ph              NUMBER(4),
    posicao_inicio_medicao_ph       NUMBER(4),
    numero_decimais_medicao_ph      NUMBER(2),
    usa_spool_impressao_etiqueta    NUMBER(1) DEFAULT 0,
    terminal_sem_porta_serial       NUMBER(1) DEFAULT 0,
    utiliza_rfid                    NUMBER(1) DEFAULT 0,
    equip_clas_utiliza              NUMBER(1) DEFAULT 0,
    equip_clas_confirmacao_auto     NUMBER(1) DEFAULT 0,
    equip_clas_carc_ini_str         VARCHAR2(30),
    equip_clas_carc_fim_str         VARCHAR2(30),
    equip_clas_porta                VARCHAR2(30),
    equip_clas_bits_segundos        NUMBER(10),
    equip_clas_bits_dados           NUMBER(2),
    equip_clas_bits_parada          NUMBER(3,1),
    equip_clas_paridade             VARCHAR2(10),
    equip_clas_controle_fluxo       VARCHAR2(10),
    equip_clas_inicio_toucinho      NUMBER(4),
    equip_clas_tamanho_toucinho     NUMBER(4),
    equip_clas_inicio_lombo         NUMBER(4),
    equip_clas_tamanho_lombo        NUMBER(4),
    equip_clas_inicio_pcm           NUMBER(4),
    equip_clas_tamanho_pcm          NUMBER(4),
    trocar_prod_balanca_zerada      NUMBER(1) DEFAULT 0,
    porta_impressora_1              VARCHAR2(200),
    porta_impressora_2              VARCHAR2(200),
    resolucao_impressora_zebra      VARCHAR2(1),
    terminal_dif                    NUMBER(4),
    plc_tag_server                  VARCHAR2(200),
    plc_tag_identificador           VARCHAR2(200),
    plc_tag_read_item1              VARCHAR2(200),
    plc_tag_write_item1             VARCHAR2(200)
);
CREATE INDEX ix_parametro_balanca_estacao ON zarvo_pcp.parametro_balanca (codigo_empresa, estacao);

-- One row per scale of a workstation; a null column falls back to the
-- workstation row, the model columns to the scale model.
CREATE TABLE zarvo_pcp.parametro_balanca_item (
    id_parametro_balanca_item      NUMBER(10) NOT NULL PRIMARY KEY,
    id_parametro_balanca           NUMBER(10) NOT NULL,
    id_balanca                     NUMBER(10),
    padrao                         NUMBER(1),
    comunicacao                    VARCHAR2(1),
    ip                             VARCHAR2(100),
    ip_porta                       NUMBER(5),
    detectar_porta_serial          NUMBER(1) DEFAULT 0,
    armazena_buffer                NUMBER(1),
    porta                          VARCHAR2(30),
    bits_segundos                  NUMBER(10),
    bits_dados                     NUMBER(2),
    bits_parada                    NUMBER(3,1),
    paridade                       VARCHAR2(10),
    controle_fluxo                 VARCHAR2(10),
    sleep                          NUMBER(10),
    caracter_estab                 VARCHAR2(5),
    caracter_zerada                VARCHAR2(5),
    mascara_string_peso            VARCHAR2(60),
    utiliza_estabilizacao_balanca  NUMBER(1),
    tamanho_buffer                 NUMBER(4),
    tamanho_string                 NUMBER(4),
    numero_decimais                NUMBER(2),
    casas_decimais_arredonda_peso  NUMBER(2),
    inicio_string                  NUMBER(4),
    fim_string                     NUMBER(4),
    posicoes_peso                  NUMBER(4),
    posicoes_estab                 NUMBER(4),
    quantidade_verificacao_peso    NUMBER(4),
    variacao_verificacao_peso      NUMBER(10,3),
    intervalo_peso                 NUMBER(10),
    forma_envio_peso               NUMBER(1),
    posicao_inicio_seq_pesagem     NUMBER(4),
    tamanho_seq_pesagem            NUMBER(4),
    comando_leitura_balanca        NUMBER(4),
    protocolo_captura_peso         NUMBER(4)
);
CREATE INDEX ix_parametro_balanca_item_pai ON zarvo_pcp.parametro_balanca_item (id_parametro_balanca);

-- Scale models and their decoding routine ('G' = generic positional).
CREATE TABLE zarvo_pcp.balanca (
    id_balanca                  NUMBER(10) NOT NULL PRIMARY KEY,
    descricao_balanca           VARCHAR2(100),
    nome_modelo_balanca         VARCHAR2(60),
    rotina                      VARCHAR2(5),
    forma_envio_peso            NUMBER(1),
    posicao_inicio_seq_pesagem  NUMBER(4),
    tamanho_seq_pesagem         NUMBER(4)
);

-- Box number picture per company.
CREATE TABLE zarvo_pcp.parametro_numero_etiqueta (
    codigo_empresa        NUMBER(4) NOT NULL PRIMARY KEY,
    formato_numero_caixa  VARCHAR2(30),
    imprime_empresa       NUMBER(1) DEFAULT 0
);

-- Lot parameters; an order item points at one.
CREATE TABLE zarvo_pcp.parametro_lote (
    id_parametro_lote  NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa     NUMBER(4),
    descricao          VARCHAR2(100),
    numero_lote        VARCHAR2(20),
    operacao_lote      VARCHAR2(2),
    ativo              NUMBER(1) DEFAULT 1
);

-- Pre-labels printed before packing; updated when the box joins a separation lot.
CREATE TABLE zarvo_pcp.pre_etiqueta (
    id_pre_etiqueta         NUMBER(10) NOT NULL PRIMARY KEY,
    id_alfa                 VARCHAR2(20),
    id_linha_producao       NUMBER(10),
    sequencial_produto      NUMBER(10),
    id_tabela_pcp           NUMBER(10),
    peso_liquido            NUMBER(12,3),
    tara                    NUMBER(12,3),
    pecas                   NUMBER(4),
    id_lote_separacao       NUMBER(10),
    sequencia_etiqueta      NUMBER(6),
    ultima_etiqueta_lote    NUMBER(1) DEFAULT 0,
    amostra                 VARCHAR2(1),
    amostra_automatica      NUMBER(1) DEFAULT 0,
    data_coleta_amostra     DATE,
    data_separacao_amostra  DATE,
    user_separacao_amostra  VARCHAR2(30),
    data_criacao            DATE
);
CREATE INDEX ix_pre_etiqueta_alfa ON zarvo_pcp.pre_etiqueta (id_alfa);
CREATE INDEX ix_pre_etiqueta_lote ON zarvo_pcp.pre_etiqueta (id_lote_separacao);

-- Event log of the automated line: one row per recorded box or rejection.
-- origem_automatica defaults to 1 because the library never writes it and
-- the window only joins rows that carry it.
CREATE TABLE zarvo_pcp.producao_automatica (
    id_producao_automatica  NUMBER(12) NOT NULL PRIMARY KEY,
    id_linha_producao       NUMBER(10),
    id_pre_etiqueta         NUMBER(10),
    id_lote_entrada         NUMBER(12),
    data_producao           DATE,
    data_criacao            DATE,
    usuario_criacao         VARCHAR2(30),
    string_plc              VARCHAR2(200),
    mensagem_erro           VARCHAR2(4000),
    id_tabela_pcp           NUMBER(10),
    origem_automatica       NUMBER DEFAULT 1
);
CREATE INDEX ix_producao_automatica_dia ON zarvo_pcp.producao_automatica (data_criacao, id_linha_producao);
CREATE INDEX ix_producao_automatica_pre ON zarvo_pcp.producao_automatica (id_pre_etiqueta);

-- Produced boxes (production entries).
CREATE TABLE zarvo_pcp.lote_entrada (
    id_lote_entrada            NUMBER(12) NOT NULL PRIMARY KEY,
    numero_caixa               VARCHAR2(30),
    data_producao              DATE,
    sequencial_produto         NUMBER(10),
    peso                       NUMBER(12,3),
    quantidade                 NUMBER(6),
    tipo_movimento             NUMBER(10),
    especie_movimento          VARCHAR2(5),
    data_validade              DATE,
    tipo_embalagem             NUMBER(2),
    tara_total                 NUMBER(12,3),
    tara_embalagem             NUMBER(12,3),
    tara_caixa                 NUMBER(12,3),
    estorno                    NUMBER(1) DEFAULT 0,
    segunda_via                NUMBER(1) DEFAULT 0,
    reprocessamento            NUMBER(1) DEFAULT 0,
    reimpressao                NUMBER(1) DEFAULT 0,
    producao                   NUMBER(1) DEFAULT 0,
    liberado                   NUMBER(1) DEFAULT 0,
    cancelado                  NUMBER(1) DEFAULT 0,
    codigo_almoxarifado        NUMBER(10),
    data_etiqueta              DATE,
    data_impressa              DATE,
    data_abate                 DATE,
    data_congelamento          DATE,
    usuario_criacao            VARCHAR2(30),
    id_idioma                  NUMBER(4),
    sexo                       VARCHAR2(1),
    origem                     VARCHAR2(2),
    nome_terminal              VARCHAR2(100),
    codigo_sif                 VARCHAR2(10),
    id_tabela_pcp              NUMBER(10),
    id_item_tabela_pcp         NUMBER(10),
    id_parametro_lote          NUMBER(10),
    id_linha_producao          NUMBER(10),
    id_ordem_venda             NUMBER(10),
    sequencial_pedido          NUMBER(10),
    id_local_producao          NUMBER(10),
    id_pallet                  NUMBER(10),
    id_lote_anterior           NUMBER(12),
    peso_padrao_real           NUMBER(12,3),
    id_processo                NUMBER(10),
    agruparprocesso            VARCHAR2(30),
    utiliza_processo_producao  NUMBER(1) DEFAULT 0,
    peso_recipiente            NUMBER(12,3) DEFAULT 0,
    qtde_vara                  NUMBER(6) DEFAULT 0,
    tara_total_vara            NUMBER(12,3) DEFAULT 0,
    id_recipiente_industrial   NUMBER(10),
    id_recepcao_origem         NUMBER(10),
    id_rastreio_origem         NUMBER(10),
    id_item_recepcao_produto   NUMBER(10),
    id_item_lote_devolucao     NUMBER(10)
);
-- With peso and the key, an order item's produced quantity (a count or a sum
-- of its boxes) is computed from the index alone.
CREATE INDEX ix_lote_entrada_item ON zarvo_pcp.lote_entrada (id_item_tabela_pcp, producao, peso, id_lote_entrada);
CREATE INDEX ix_lote_entrada_caixa ON zarvo_pcp.lote_entrada (numero_caixa);
CREATE INDEX ix_lote_entrada_rastreio ON zarvo_pcp.lote_entrada (id_rastreio_origem);

-- Produced quantity of each order item: its boxes with producao = 1, counted
-- and weighed (in grams, whole: exact on every backend), kept by the triggers
-- on lote_entrada in the box's own transaction. The item's conclusion check
-- reads one row instead of every box.
CREATE TABLE zarvo_pcp.item_tabela_pcp_produzido (
    id_item_tabela_pcp  NUMBER(10) NOT NULL PRIMARY KEY,
    caixas              NUMBER(12) DEFAULT 0 NOT NULL,
    peso_gramas         NUMBER(18) DEFAULT 0 NOT NULL
);

-- Pieces of each order's product, per item of the box (0: a box without
-- one), from its boxes with producao = 1: the sum of their quantidade, kept
-- like the item's total above. The remaining pieces check reads these few
-- rows instead of the order's boxes.
CREATE TABLE zarvo_pcp.tabela_pcp_pecas_produzidas (
    id_tabela_pcp       NUMBER(10) NOT NULL,
    sequencial_produto  NUMBER(10) NOT NULL,
    id_item_tabela_pcp  NUMBER(10) NOT NULL,
    quantidade          NUMBER(12) DEFAULT 0 NOT NULL,
    PRIMARY KEY (id_tabela_pcp, sequencial_produto, id_item_tabela_pcp)
);

-- Separation lots: a day's boxes of one product grouped up to a weight limit.
CREATE TABLE zarvo_pcp.lote_separacao (
    id_lote_separacao   NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa      NUMBER(4),
    data_lote           DATE,
    sequencial_produto  NUMBER(10),
    sequencia_lote      NUMBER(6),
    peso_limite_lote    NUMBER(12,3),
    peso_produzido      NUMBER(12,3),
    total_amostras      NUMBER(4),
    situacao            VARCHAR2(1)
);
CREATE INDEX ix_lote_separacao_dia ON zarvo_pcp.lote_separacao (data_lote, sequencial_produto);
-- The day's last lot number is read from the index alone.
CREATE INDEX ix_lote_separacao_numero ON zarvo_pcp.lote_separacao (data_lote, sequencia_lote);

-- Each separation lot's pre-labels (id_lote_separacao set), kept by the
-- triggers on pre_etiqueta in the transaction that writes them: their count,
-- net weight in whole grams (peso_liquido holds three decimals: exact on
-- every backend), highest sequence (0 without one), automatic samples (the
-- sum of amostra_automatica) and samples (amostra = 'S'). data_lote (the
-- lot's day, no time) and sequencial_produto are the lot's own, kept by the
-- triggers on lote_separacao; null while no lot row has the id. The lot
-- steps read one row instead of the day's pre-labels.
CREATE TABLE zarvo_pcp.lote_separacao_total (
    id_lote_separacao     NUMBER(10) NOT NULL PRIMARY KEY,
    etiquetas             NUMBER(12) DEFAULT 0 NOT NULL,
    peso_gramas           NUMBER(18) DEFAULT 0 NOT NULL,
    ultima_sequencia      NUMBER(12) DEFAULT 0 NOT NULL,
    amostras_automaticas  NUMBER(12) DEFAULT 0 NOT NULL,
    amostras              NUMBER(12) DEFAULT 0 NOT NULL,
    data_lote             DATE,
    sequencial_produto    NUMBER(10)
);
CREATE INDEX ix_lote_separacao_total_dia ON zarvo_pcp.lote_separacao_total (sequencial_produto, data_lote, id_lote_separacao);

-- The lots that hold pre-labels of a product and order (all three set), with
-- how many and the lot's day: the newest lot of the day of an order's
-- product is one index look-up. A row goes when its last pre-label leaves.
CREATE TABLE zarvo_pcp.lote_separacao_op (
    sequencial_produto  NUMBER(10) NOT NULL,
    id_tabela_pcp       NUMBER(10) NOT NULL,
    id_lote_separacao   NUMBER(10) NOT NULL,
    etiquetas           NUMBER(12) DEFAULT 0 NOT NULL,
    data_lote           DATE,
    PRIMARY KEY (sequencial_produto, id_tabela_pcp, id_lote_separacao)
);
CREATE INDEX ix_lote_separacao_op_dia ON zarvo_pcp.lote_separacao_op (sequencial_produto, id_tabela_pcp, data_lote, id_lote_separacao);

-- Each order's product (both set on the pre-label): the net weight in grams
-- of its pre-labels in a lot and how many of its pre-labels are marked
-- ultima_etiqueta_lote = 1, kept like the lot's totals. The active orders'
-- check reads these rows instead of the orders' pre-labels.
CREATE TABLE zarvo_pcp.tabela_pcp_peso_lotes (
    id_tabela_pcp       NUMBER(10) NOT NULL,
    sequencial_produto  NUMBER(10) NOT NULL,
    peso_gramas         NUMBER(18) DEFAULT 0 NOT NULL,
    ultimas_etiquetas   NUMBER(12) DEFAULT 0 NOT NULL,
    PRIMARY KEY (id_tabela_pcp, sequencial_produto)
);

-- Production orders ("O.P.").
CREATE TABLE zarvo_pcp.tabela_pcp (
    id_tabela_pcp     NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa    NUMBER(4) NOT NULL,
    descricao         VARCHAR2(100),
    situacao          VARCHAR2(1),
    operacao          VARCHAR2(2),
    prioridade        NUMBER(4),
    data_programacao  DATE,
    data_abate        DATE,
    id_ordem_venda    NUMBER(10),
    id_destino_abate  NUMBER(10)
);

-- Items of a production order: one product on one line, with its limits,
-- dates, package tares and label layouts.
CREATE TABLE zarvo_pcp.item_tabela_pcp (
    id_item_tabela_pcp              NUMBER(10) NOT NULL PRIMARY KEY,
    id_tabela_pcp                   NUMBER(10) NOT NULL,
    sequencial_produto              NUMBER(10) NOT NULL,
    id_linha_producao               NUMBER(10),
    id_processo                     NUMBER(10),
    situacao                        VARCHAR2(1),
    prioridade_producao             NUMBER(4),
    quantidade_produzir             NUMBER(14,3),
    quantidade_produzida            NUMBER(14,3) DEFAULT 0,
    tolerancia                      NUMBER(6,2),
    qtd_minima_pecas                NUMBER(4),
    qtd_maxima_pecas                NUMBER(4),
    limite_minimo_peso              NUMBER(12,3),
    limite_maximo_peso              NUMBER(12,3),
    tara_embalagem                  NUMBER(12,3),
    tara_ordem_producao             NUMBER(12,3),
    data_producao                   DATE,
    data_etiqueta                   DATE,
    dias_validade                   NUMBER(5),
    sexo                            VARCHAR2(1),
    id_ordem_venda                  NUMBER(10),
    id_parametro_lote               NUMBER(10),
    id_idioma                       NUMBER(4),
    id_layout_exp                   NUMBER(10),
    id_layout_exp_reprocesso        NUMBER(10),
    fator_rastreabilidade_desossa   NUMBER(10,4),
    exige_etiqueta_interna          NUMBER(1) DEFAULT 0,
    utiliza_pallet                  NUMBER(1) DEFAULT 0,
    qtde_caixa_pallet               NUMBER(6)
);
CREATE INDEX ix_item_tabela_pcp_ordem ON zarvo_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto);

-- Second copies printed for a box.
CREATE TABLE zarvo_pcp.segunda_via (
    id_lote_entrada        NUMBER(12),
    id_motivo_segunda_via  NUMBER(10),
    estacao                VARCHAR2(100)
);

-- Internal labels linked to the box they went into.
CREATE TABLE zarvo_pcp.etiqueta_interna (
    id_etiqueta_interna  NUMBER(12) NOT NULL PRIMARY KEY,
    id_lote_entrada      NUMBER(12),
    codigo_barras        VARCHAR2(60)
);

-- Pieces of each slaughter lot inside a box.
CREATE TABLE zarvo_pcp.lote_entrada_lote_abate (
    id_lote_entrada_lote_abate  NUMBER(12) NOT NULL PRIMARY KEY,
    id_lote_entrada             NUMBER(12) NOT NULL,
    id_lote_abate               NUMBER(12) NOT NULL,
    quantidade_peca             NUMBER(6)
);
CREATE INDEX ix_lote_entrada_lote_abate ON zarvo_pcp.lote_entrada_lote_abate (id_lote_entrada, id_lote_abate);

-- Storage shelves; a null product marks a loose shelf.
CREATE TABLE zarvo_pcp.prateleira (
    id_prateleira       NUMBER(10) NOT NULL PRIMARY KEY,
    numero_prateleira   NUMBER(6),
    corredor            NUMBER(4),
    sequencial_produto  NUMBER(10)
);

-- Slots of a shelf; a null box marks a free slot.
CREATE TABLE zarvo_pcp.item_prateleira (
    id_item_prateleira  NUMBER(10) NOT NULL PRIMARY KEY,
    id_prateleira       NUMBER(10) NOT NULL,
    ordem               NUMBER(6),
    id_lote_entrada     NUMBER(12)
);

-- Stock movements of boxes, booked by the lot account package.
CREATE TABLE zarvo_pcp.conta_corrente_lote (
    id_conta_corrente_lote  NUMBER(12) NOT NULL PRIMARY KEY,
    id_lote_entrada         NUMBER(12),
    id_documento            NUMBER(12),
    sequencial_produto      NUMBER(10),
    codigo_almoxarifado     NUMBER(10),
    numero_caixa            VARCHAR2(30),
    data_producao           DATE,
    peso                    NUMBER(12,3),
    id_lote_origem          NUMBER(12),
    tipo_movimento          NUMBER(10),
    especie_movimento       VARCHAR2(5),
    entrada_saida           VARCHAR2(1),
    quantidade              NUMBER(6),
    data_criacao            DATE
);
CREATE INDEX ix_conta_corrente_lote_lote ON zarvo_pcp.conta_corrente_lote (id_lote_entrada);

-- Boxes whose label was never printed and whose entry was cancelled, with the
-- reason: written by the box package when an entry is deleted while it is
-- cancelling a print (zarvo_pcp.pkg_lote_entrada.v_cancelando_impressao = 1).
CREATE TABLE zarvo_pcp.lote_entrada_nao_impressa (
    id_lote_entrada     NUMBER(12) NOT NULL,
    numero_caixa        VARCHAR2(30),
    sequencial_produto  NUMBER(10),
    peso                NUMBER(12,3),
    motivo              VARCHAR2(4000),
    usuario             VARCHAR2(30),
    data_cancelamento   DATE
);

-- Deboning orders opened under a production order; may override the origin.
CREATE TABLE zarvo_pcp.ordem_producao (
    id_ordem_producao   NUMBER(10) NOT NULL PRIMARY KEY,
    id_tabela_pcp       NUMBER(10),
    id_item_tabela_pcp  NUMBER(10),
    sequencial_produto  NUMBER(10),
    id_linha_producao   NUMBER(10),
    codigo_empresa      NUMBER(4),
    origem              VARCHAR2(2),
    data_producao       DATE,
    situacao            VARCHAR2(1)
);

-- Piece type a product returns to stock as, per company.
CREATE TABLE zarvo_pcp.parametros_produto_retorno (
    id_parametros_produto_retorno  NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa                 NUMBER(4),
    sequencial_produto             NUMBER(10),
    tipo_peca_retorno              VARCHAR2(10)
);

-- Product groups.
CREATE TABLE zarvo_pcp.grupo (
    id_grupo    NUMBER(10) NOT NULL PRIMARY KEY,
    descricao   VARCHAR2(100),
    id_familia  NUMBER(10)
);

-- Product families.
CREATE TABLE zarvo_pcp.familia (
    id_familia  NUMBER(10) NOT NULL PRIMARY KEY,
    descricao   VARCHAR2(100)
);

-- Raw materials a family is made from (yield parameters).
CREATE TABLE zarvo_pcp.familia_materia_prima (
    id_familia_materia_prima  NUMBER(10) NOT NULL PRIMARY KEY,
    id_familia                NUMBER(10) NOT NULL,
    codigo_material           NUMBER(10) NOT NULL
);

-- Groups that make up a composed product.
CREATE TABLE zarvo_pcp.familia_composicao_produto (
    id_familia_composicao_produto  NUMBER(10) NOT NULL PRIMARY KEY,
    sequencial_produto             NUMBER(10) NOT NULL,
    id_grupo                       NUMBER(10) NOT NULL
);

-- Traced items of a raw material receipt.
CREATE TABLE zarvo_pcp.recepcao_item_rastreado (
    id_recepcao_item_rastreado  NUMBER(10) NOT NULL PRIMARY KEY,
    id_recepcao_produto         NUMBER(10) NOT NULL,
    sequencial_produto          NUMBER(10),
    lote                        VARCHAR2(30),
    sif                         VARCHAR2(10),
    data_producao               DATE,
    data_validade               DATE,
    peso                        NUMBER(12,3),
    ignorar_recepcao            NUMBER(1) DEFAULT 0
);

-- ------------------------------------------------------------ zarvo_ven

-- Products.
CREATE TABLE zarvo_ven.produto (
    sequencial_produto           NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_produto               VARCHAR2(20) NOT NULL,
    descricao                    VARCHAR2(100) NOT NULL,
    ativo                        NUMBER(1) DEFAULT 1,
    id_linha                     NUMBER(10),
    id_grupo                     NUMBER(10),
    codigo_material              NUMBER(10),
    id_embalagem                 NUMBER(10),
    tipo_peca                    VARCHAR2(10),
    tipo_classificacao           VARCHAR2(5),
    tipo_unidade_medida          VARCHAR2(1),
    codigo_unidade_medida        VARCHAR2(5),
    peso_liquido                 NUMBER(12,3),
    peso_bruto                   NUMBER(12,3),
    tara_producao                NUMBER(12,3) DEFAULT 0,
    permite_peso_padrao          NUMBER(1) DEFAULT 0,
    tipo_peso_padrao             VARCHAR2(1),
    variacao_peso_padrao_minimo  NUMBER(12,3),
    variacao_peso_padrao_maximo  NUMBER(12,3),
    utiliza_gancheira            NUMBER(1) DEFAULT 0,
    tara_gancheira               NUMBER(12,3),
    tara_carretilha              NUMBER(12,3),
    dias_validade                NUMBER(5),
    calcula_validade_sobre       VARCHAR2(1),
    dias_congelamento            NUMBER(5)
);
CREATE INDEX ix_produto_codigo ON zarvo_ven.produto (codigo_produto);

-- Product descriptions per label language.
CREATE TABLE zarvo_ven.produto_pcp (
    sequencial_produto  NUMBER(10) NOT NULL,
    id_idioma           NUMBER(4) NOT NULL,
    descricao           VARCHAR2(100),
    PRIMARY KEY (sequencial_produto, id_idioma)
);

-- Raw material receipts (documents).
CREATE TABLE zarvo_ven.recepcao_produto (
    id_recepcao_produto  NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa       NUMBER(4),
    data_recepcao        DATE,
    tipo_documento       VARCHAR2(10),
    numero_documento     VARCHAR2(20)
);

-- Packages and their tares.
CREATE TABLE zarvo_ven.embalagem (
    id_embalagem                NUMBER(10) NOT NULL PRIMARY KEY,
    descricao                   VARCHAR2(100),
    peso                        NUMBER(12,3),
    utiliza_embalagem_plastica  NUMBER(1) DEFAULT 0,
    peso_embalagem_plastica     NUMBER(12,3)
);

-- Product lines and the production origin their products belong to.
CREATE TABLE zarvo_ven.linha (
    id_linha   NUMBER(10) NOT NULL PRIMARY KEY,
    descricao  VARCHAR2(100),
    origem     VARCHAR2(2)
);

-- Sales orders and the slaughter destination (market) they ship to.
CREATE TABLE zarvo_ven.ordem_venda (
    id_ordem_venda    NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa    NUMBER(4),
    codigo_cliente    NUMBER(10),
    id_destino_abate  NUMBER(10),
    data_emissao      DATE,
    situacao          VARCHAR2(1)
);

-- Label layouts: ZPL templates (novo_layout = 1) or field lists.
CREATE TABLE zarvo_ven.layout_exp (
    id_layout_exp           NUMBER(10) NOT NULL PRIMARY KEY,
    descricao               VARCHAR2(100),
    prefixo                 VARCHAR2(30),
    extensao                VARCHAR2(10),
    tipo                    VARCHAR2(5),
    id_idioma               NUMBER(4),
    ativo                   NUMBER(1) DEFAULT 1,
    novo_layout             NUMBER(1) DEFAULT 0,
    sql                     CLOB,
    layout_etiqueta         CLOB,
    layout_etiqueta_300dpi  CLOB,
    layout_etiqueta_600dpi  CLOB,
    data_utilizacao         DATE
);

-- Records (output lines) of a field-list layout.
CREATE TABLE zarvo_ven.layout_exp_registro (
    id_layout_exp_registro  NUMBER(10) NOT NULL PRIMARY KEY,
    id_layout_exp           NUMBER(10) NOT NULL,
    ordem                   NUMBER(4),
    fixo                    NUMBER(1) DEFAULT 0
);
CREATE INDEX ix_layout_exp_registro_layout ON zarvo_ven.layout_exp_registro (id_layout_exp);

-- Fields of a field-list record.
CREATE TABLE zarvo_ven.layout_exp_campo (
    id_layout_exp_campo     NUMBER(10) NOT NULL PRIMARY KEY,
    id_layout_exp_registro  NUMBER(10) NOT NULL,
    ordem                   NUMBER(4),
    tipo                    VARCHAR2(1),
    formato                 VARCHAR2(100),
    tamanho                 NUMBER(4),
    conteudo                VARCHAR2(4000),
    nome                    VARCHAR2(60),
    elimina_espaco_vazio    NUMBER(1) DEFAULT 0
);
CREATE INDEX ix_layout_exp_campo_registro ON zarvo_ven.layout_exp_campo (id_layout_exp_registro);

-- ------------------------------------------------------------ zarvo_mat

-- Materials: stock warehouse and default label layout of their products.
CREATE TABLE zarvo_mat.material (
    codigo_material      NUMBER(10) NOT NULL PRIMARY KEY,
    descricao            VARCHAR2(100),
    codigo_almoxarifado  NUMBER(10),
    id_layout_exp        NUMBER(10)
);

-- Warehouses.
CREATE TABLE zarvo_mat.almoxarifado (
    codigo_almoxarifado  NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa       NUMBER(4) NOT NULL,
    descricao            VARCHAR2(100)
);

-- Material parameters per company.
CREATE TABLE zarvo_mat.parametro_materiais (
    codigo_empresa        NUMBER(4) NOT NULL PRIMARY KEY,
    dias_futuros_estoque  NUMBER(4)
);

-- Stock movement types and the movement kind they book.
CREATE TABLE zarvo_mat.tipo_movimentacao (
    codigo_tipo_movimentacao  NUMBER(10) NOT NULL PRIMARY KEY,
    descricao                 VARCHAR2(100),
    codigo_especie            VARCHAR2(5)
);

-- ------------------------------------------------------------ zarvo_pec

-- Slaughter destinations (markets) with their lot, sampling and piece rules.
-- tempo_parada_lote is in days (fractions allowed: 0.25 = 6 hours): the lot
-- is compared with the difference of two date-times, the server's now and
-- the time its last box joined; Null means no idle limit.
CREATE TABLE zarvo_pec.destino_abate (
    id_destino_abate             NUMBER(10) NOT NULL PRIMARY KEY,
    descricao                    VARCHAR2(100),
    mercado_interno              NUMBER(1) DEFAULT 0,
    tipo_destino                 VARCHAR2(1),
    modelo_rastreabilidade       VARCHAR2(1),
    utiliza_controle_peca        NUMBER(1) DEFAULT 0,
    utiliza_separacao_lote       NUMBER(1) DEFAULT 0,
    qtde_maxima_kg_lote          NUMBER(12,3),
    formatacao_lote              VARCHAR2(30),
    tempo_parada_lote            NUMBER(10,4),
    controle_lote_por_op         NUMBER(1) DEFAULT 0,
    utiliza_coleta_lote          NUMBER(1) DEFAULT 0,
    coleta_primeira_caixa_lote   NUMBER(1) DEFAULT 0,
    coleta_ultima_caixa_lote     NUMBER(1) DEFAULT 0,
    coleta_aleatoria_caixa_lote  NUMBER(1) DEFAULT 0,
    qtde_caixa_coleta_lote       NUMBER(4) DEFAULT 0
);

-- Slaughter register: one row per carcass, by badge.
CREATE TABLE zarvo_pec.registro_abate (
    id_registro_abate        NUMBER(12) NOT NULL PRIMARY KEY,
    codigo_empresa           NUMBER(4),
    data_abate               DATE,
    cracha                   VARCHAR2(20),
    id_linha_producao        NUMBER(10),
    resultado_classificacao  VARCHAR2(2),
    peso                     NUMBER(12,3),
    imprimiu                 NUMBER(1) DEFAULT 0,
    segunda_via              NUMBER(1) DEFAULT 0,
    usuario_segunda_via      VARCHAR2(30)
);
CREATE INDEX ix_registro_abate_cracha ON zarvo_pec.registro_abate (data_abate, codigo_empresa, cracha);

-- Raw material weighed into deboning orders.
CREATE TABLE zarvo_pec.pesagem_desossa (
    id_pesagem_desossa  NUMBER(12) NOT NULL PRIMARY KEY,
    id_ordem_producao   NUMBER(10) NOT NULL,
    sequencial_produto  NUMBER(10),
    codigo_empresa      NUMBER(4),
    peso                NUMBER(12,3),
    data_pesagem        DATE
);
CREATE INDEX ix_pesagem_desossa_ordem ON zarvo_pec.pesagem_desossa (id_ordem_producao);

-- Raw material returned to stock from deboning orders.
CREATE TABLE zarvo_pec.entrada_desossa_retorno (
    id_entrada_desossa_retorno  NUMBER(12) NOT NULL PRIMARY KEY,
    id_ordem_producao           NUMBER(10) NOT NULL,
    sequencial_produto          NUMBER(10),
    peso                        NUMBER(12,3),
    data_criacao                DATE
);
