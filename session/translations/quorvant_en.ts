<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="pt_BR">
<context>
    <name>CanalServidorEsteira</name>
    <message>
        <source>a porta %1 está em uso por outro programa</source>
        <translation>port %1 is in use by another program</translation>
    </message>
    <message>
        <source>a porta %1 não é permitida para este usuário</source>
        <translation>port %1 is not allowed for this user</translation>
    </message>
    <message>
        <source>a porta %1 não pode ser usada (%2)</source>
        <translation>port %1 cannot be used (%2)</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;%1&quot;&#xd;%2.&#xd;Nova tentativa automática até que a porta fique livre.</source>
        <translation>Could not open the communication port &quot;%1&quot;&#xd;%2.&#xd;It is tried again automatically until the port is free.</translation>
    </message>
</context>
<context>
    <name>AvisosOperador</name>
    <message>
        <source>Esteira</source>
        <translation>Conveyor</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Reader</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>PLC</source>
        <translation>PLC</translation>
    </message>
    <message>
        <source>Impressora</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>%1: linha parada</source>
        <translation>%1: line stopped</translation>
    </message>
    <message>
        <source>%1: ativo desde %2</source>
        <translation>%1: up since %2</translation>
    </message>
    <message>
        <source>%1: inativo desde %2</source>
        <translation>%1: down since %2</translation>
    </message>
    <message>
        <source>%1: não utilizado nesta linha</source>
        <translation>%1: not used on this line</translation>
    </message>
    <message>
        <source>A linha não iniciou: %1. Corrija a causa e pressione Iniciar (F10).</source>
        <translation>The line did not start: %1. Fix the cause and press Start (F10).</translation>
    </message>
    <message>
        <source>A linha parou às %1: %2. Verifique o banco de dados e o equipamento e pressione Iniciar (F10).</source>
        <translation>The line stopped at %1: %2. Check the database and the equipment and press Start (F10).</translation>
    </message>
    <message>
        <source>Sem conexão com o equipamento da esteira desde %1%2. Verifique se o equipamento está ligado e o cabo de rede.</source>
        <translation>No connection to the conveyor's equipment since %1%2. Check that the equipment is on and its network cable.</translation>
    </message>
    <message>
        <source>Leitor de código de barras desconectado desde %1%2. Verifique o cabo e a porta do leitor.</source>
        <translation>Bar code reader disconnected since %1%2. Check the reader's cable and port.</translation>
    </message>
    <message>
        <source>Balança desconectada desde %1%2. Verifique o cabo e se a balança está ligada.</source>
        <translation>Scale disconnected since %1%2. Check its cable and that the scale is on.</translation>
    </message>
    <message>
        <source>Sem comunicação com o PLC desde %1%2. Verifique a rede e o PLC.</source>
        <translation>No communication with the PLC since %1%2. Check the network and the PLC.</translation>
    </message>
    <message>
        <source>A impressora recusa etiquetas desde %1%2. Verifique papel, ribbon, tampa e cabo; o aviso sai com a próxima etiqueta impressa.</source>
        <translation>The printer refuses labels since %1%2. Check paper, ribbon, cover and cable; this notice goes with the next label printed.</translation>
    </message>
    <message>
        <source>%1 inativo desde %2%3. Verifique o dispositivo.</source>
        <translation>%1 down since %2%3. Check the device.</translation>
    </message>
    <message>
        <source>Verifique se a pré-etiqueta está à vista e o leitor limpo e alinhado.</source>
        <translation>Check that the pre-label faces the reader and the reader is clean and aligned.</translation>
    </message>
    <message>
        <source>Verifique a balança e o cabo dela.</source>
        <translation>Check the scale and its cable.</translation>
    </message>
    <message>
        <source>Confira o peso das caixas e a calibração da balança.</source>
        <translation>Check the boxes' weight and the scale's calibration.</translation>
    </message>
    <message>
        <source>Confira se as pré-etiquetas são desta produção.</source>
        <translation>Check that the pre-labels belong to this production.</translation>
    </message>
    <message>
        <source>As pré-etiquetas já foram usadas: confira se não estão sendo reimpressas ou reaproveitadas.</source>
        <translation>The pre-labels were used already: check that they are not reprinted or reused.</translation>
    </message>
    <message>
        <source>Confira a ordem de produção da linha com o PCP.</source>
        <translation>Check the line's production order with production planning.</translation>
    </message>
    <message>
        <source>Confira a quantidade de peças das caixas.</source>
        <translation>Check the number of pieces in the boxes.</translation>
    </message>
    <message>
        <source>Separe as caixas e chame o supervisor.</source>
        <translation>Set the boxes aside and call the supervisor.</translation>
    </message>
    <message>
        <source>%1 caixas seguidas rejeitadas: %2. %3</source>
        <translation>%1 boxes in a row rejected: %2. %3</translation>
    </message>
    <message>
        <source>nenhuma esteira conectada</source>
        <translation>no conveyor connected</translation>
    </message>
    <message>
        <source>etiqueta não impressa</source>
        <translation>label not printed</translation>
    </message>
</context>
<context>
    <name>DialogoEtiqueta</name>
    <message>
        <source>Visualizar etiqueta - caixa %1</source>
        <translation>View label - box %1</translation>
    </message>
    <message>
        <source>Ampliar</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Reduzir</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Ajustar à janela</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>%1 x %2 pontos, %3 dpi</source>
        <translation>%1 x %2 dots, %3 dpi</translation>
    </message>
    <message>
        <source>o layout deu %1 etiquetas, a primeira é mostrada</source>
        <translation>the layout gave %1 labels, the first is shown</translation>
    </message>
    <message>
        <source>Todos os comandos da etiqueta foram desenhados.</source>
        <translation>Every command of the label was drawn.</translation>
    </message>
    <message>
        <source>Não desenhado (a etiqueta impressa pode ser diferente):</source>
        <translation>Not drawn (the printed label may differ):</translation>
    </message>
    <message>
        <source>Fora da etiqueta: %1</source>
        <translation>Outside the label: %1</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FaixaContadores</name>
    <message>
        <source>Rejeições:</source>
        <translation>Rejections:</translation>
    </message>
    <message>
        <source>Caixas hoje: %1</source>
        <translation>Boxes today: %1</translation>
    </message>
    <message>
        <source>Caixas por minuto: %1 (1 min) %2 (15 min) %3 (60 min)</source>
        <translation>Boxes per minute: %1 (1 min) %2 (15 min) %3 (60 min)</translation>
    </message>
    <message>
        <source>Mostrar só os registros deste código (clique de novo para mostrar todos)</source>
        <translation>Show only the records of this code (click again to show all)</translation>
    </message>
</context>
<context>
    <name>LibraryApplication</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>The server's date/time is very different from this computer's.</translation>
    </message>
</context>
<context>
    <name>ModeloMainTable</name>
    <message>
        <source>Registro</source>
        <translation>Logged at</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Product</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Description</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Gross Weight</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tare</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Net Weight</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Qty</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>PO</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>ProducaoAutomatizadaWindow</name>
    <message>
        <source>Linha de Produção</source>
        <translation>Production Line</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Production Date</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Workstation</translation>
    </message>
    <message>
        <source>Atualizar registros</source>
        <translation>Refresh records</translation>
    </message>
    <message>
        <source>Imprimir tabela de erros</source>
        <translation>Print error table</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>General errors</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Box already used</translation>
    </message>
    <message>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <source>Parar Automação Asuan</source>
        <translation>Stop Asuan Automation</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Restart Process Automatically</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <source>Visualizar etiqueta</source>
        <translation>View label</translation>
    </message>
    <message>
        <source>Visualizar a etiqueta da caixa escolhida (sem caixa escolhida, a da última caixa)</source>
        <translation>View the label of the chosen box (with no box chosen, the last box's)</translation>
    </message>
    <message>
        <source>Nenhuma caixa registrada para visualizar a etiqueta.</source>
        <translation>No box recorded to view the label of.</translation>
    </message>
    <message>
        <source>A caixa %1 não tem layout de etiqueta (nem no item da OP nem no material do produto).</source>
        <translation>Box %1 has no label layout (neither on the order item nor on the product's material).</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Stopped</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Waiting for the process to start...</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Waiting for the weighing...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP Available - Waiting...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Reading Weight...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Available - Waiting for Reply...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Processing Reply...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP Available - Waiting for the Aplipack Server's Reply...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Running Process...</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Última caixa</source>
        <translation>Last box</translation>
    </message>
    <message>
        <source>Aprovada</source>
        <translation>Passed</translation>
    </message>
    <message>
        <source>Nenhuma caixa ainda</source>
        <translation>No box yet</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copy technical information</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Accounting Inconsistencies</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <source>Repetida %1 vezes</source>
        <translation>Repeated %1 times</translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Automated Production - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Automated Production - Serial Scale/Reader Connection</translation>
    </message>
</context>
</TS>
