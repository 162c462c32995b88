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
