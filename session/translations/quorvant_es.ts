<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es_ES" sourcelanguage="pt_BR">
<context>
    <name>CanalServidorEsteira</name>
    <message>
        <source>a porta %1 está em uso por outro programa</source>
        <translation>el puerto %1 está en uso por otro programa</translation>
    </message>
    <message>
        <source>a porta %1 não é permitida para este usuário</source>
        <translation>el puerto %1 no está permitido para este usuario</translation>
    </message>
    <message>
        <source>a porta %1 não pode ser usada (%2)</source>
        <translation>el puerto %1 no se puede usar (%2)</translation>
    </message>
    <message>
        <source>Não foi possível abrir a porta de comunicação &quot;%1&quot;&#xd;%2.&#xd;Nova tentativa automática até que a porta fique livre.</source>
        <translation>No fue posible abrir el puerto de comunicación &quot;%1&quot;&#xd;%2.&#xd;Se intentará de nuevo automáticamente hasta que el puerto quede libre.</translation>
    </message>
</context>
<context>
    <name>AvisosOperador</name>
    <message>
        <source>Esteira</source>
        <translation>Cinta</translation>
    </message>
    <message>
        <source>Leitor</source>
        <translation>Lector</translation>
    </message>
    <message>
        <source>Balança</source>
        <translation>Balanza</translation>
    </message>
    <message>
        <source>PLC</source>
        <translation>PLC</translation>
    </message>
    <message>
        <source>Impressora</source>
        <translation>Impresora</translation>
    </message>
    <message>
        <source>%1: linha parada</source>
        <translation>%1: línea detenida</translation>
    </message>
    <message>
        <source>%1: ativo desde %2</source>
        <translation>%1: activo desde %2</translation>
    </message>
    <message>
        <source>%1: inativo desde %2</source>
        <translation>%1: inactivo desde %2</translation>
    </message>
    <message>
        <source>%1: não utilizado nesta linha</source>
        <translation>%1: no utilizado en esta línea</translation>
    </message>
    <message>
        <source>A linha não iniciou: %1. Corrija a causa e pressione Iniciar (F10).</source>
        <translation>La línea no inició: %1. Corrija la causa y pulse Iniciar (F10).</translation>
    </message>
    <message>
        <source>A linha parou às %1: %2. Verifique o banco de dados e o equipamento e pressione Iniciar (F10).</source>
        <translation>La línea se detuvo a las %1: %2. Verifique la base de datos y el equipo y pulse Iniciar (F10).</translation>
    </message>
    <message>
        <source>Sem conexão com o equipamento da esteira desde %1%2. Verifique se o equipamento está ligado e o cabo de rede.</source>
        <translation>Sin conexión con el equipo de la cinta desde %1%2. Verifique que el equipo esté encendido y el cable de red.</translation>
    </message>
    <message>
        <source>Leitor de código de barras desconectado desde %1%2. Verifique o cabo e a porta do leitor.</source>
        <translation>Lector de código de barras desconectado desde %1%2. Verifique el cable y el puerto del lector.</translation>
    </message>
    <message>
        <source>Balança desconectada desde %1%2. Verifique o cabo e se a balança está ligada.</source>
        <translation>Balanza desconectada desde %1%2. Verifique el cable y que la balanza esté encendida.</translation>
    </message>
    <message>
        <source>Sem comunicação com o PLC desde %1%2. Verifique a rede e o PLC.</source>
        <translation>Sin comunicación con el PLC desde %1%2. Verifique la red y el PLC.</translation>
    </message>
    <message>
        <source>A impressora recusa etiquetas desde %1%2. Verifique papel, ribbon, tampa e cabo; o aviso sai com a próxima etiqueta impressa.</source>
        <translation>La impresora rechaza etiquetas desde %1%2. Verifique papel, cinta, tapa y cable; el aviso se quita con la próxima etiqueta impresa.</translation>
    </message>
    <message>
        <source>%1 inativo desde %2%3. Verifique o dispositivo.</source>
        <translation>%1 inactivo desde %2%3. Verifique el dispositivo.</translation>
    </message>
    <message>
        <source>Verifique se a pré-etiqueta está à vista e o leitor limpo e alinhado.</source>
        <translation>Verifique que la pre-etiqueta esté a la vista y el lector limpio y alineado.</translation>
    </message>
    <message>
        <source>Verifique a balança e o cabo dela.</source>
        <translation>Verifique la balanza y su cable.</translation>
    </message>
    <message>
        <source>Confira o peso das caixas e a calibração da balança.</source>
        <translation>Controle el peso de las cajas y la calibración de la balanza.</translation>
    </message>
    <message>
        <source>Confira se as pré-etiquetas são desta produção.</source>
        <translation>Controle que las pre-etiquetas sean de esta producción.</translation>
    </message>
    <message>
        <source>As pré-etiquetas já foram usadas: confira se não estão sendo reimpressas ou reaproveitadas.</source>
        <translation>Las pre-etiquetas ya fueron usadas: controle que no se estén reimprimiendo o reutilizando.</translation>
    </message>
    <message>
        <source>Confira a ordem de produção da linha com o PCP.</source>
        <translation>Controle la orden de producción de la línea con planificación.</translation>
    </message>
    <message>
        <source>Confira a quantidade de peças das caixas.</source>
        <translation>Controle la cantidad de piezas de las cajas.</translation>
    </message>
    <message>
        <source>Separe as caixas e chame o supervisor.</source>
        <translation>Aparte las cajas y llame al supervisor.</translation>
    </message>
    <message>
        <source>%1 caixas seguidas rejeitadas: %2. %3</source>
        <translation>%1 cajas seguidas rechazadas: %2. %3</translation>
    </message>
    <message>
        <source>nenhuma esteira conectada</source>
        <translation>ninguna cinta conectada</translation>
    </message>
    <message>
        <source>etiqueta não impressa</source>
        <translation>etiqueta no impresa</translation>
    </message>
</context>
<context>
    <name>DialogoEtiqueta</name>
    <message>
        <source>Visualizar etiqueta - caixa %1</source>
        <translation>Ver etiqueta - caja %1</translation>
    </message>
    <message>
        <source>Ampliar</source>
        <translation>Ampliar</translation>
    </message>
    <message>
        <source>Reduzir</source>
        <translation>Reducir</translation>
    </message>
    <message>
        <source>Ajustar à janela</source>
        <translation>Ajustar a la ventana</translation>
    </message>
    <message>
        <source>%1 x %2 pontos, %3 dpi</source>
        <translation>%1 x %2 puntos, %3 ppp</translation>
    </message>
    <message>
        <source>o layout deu %1 etiquetas, a primeira é mostrada</source>
        <translation>el diseño dio %1 etiquetas, se muestra la primera</translation>
    </message>
    <message>
        <source>Todos os comandos da etiqueta foram desenhados.</source>
        <translation>Todos los comandos de la etiqueta fueron dibujados.</translation>
    </message>
    <message>
        <source>Não desenhado (a etiqueta impressa pode ser diferente):</source>
        <translation>No dibujado (la etiqueta impresa puede ser diferente):</translation>
    </message>
    <message>
        <source>Fora da etiqueta: %1</source>
        <translation>Fuera de la etiqueta: %1</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>FaixaContadores</name>
    <message>
        <source>Rejeições:</source>
        <translation>Rechazos:</translation>
    </message>
    <message>
        <source>Caixas hoje: %1</source>
        <translation>Cajas hoy: %1</translation>
    </message>
    <message>
        <source>Caixas por minuto: %1 (1 min) %2 (15 min) %3 (60 min)</source>
        <translation>Cajas por minuto: %1 (1 min) %2 (15 min) %3 (60 min)</translation>
    </message>
    <message>
        <source>Mostrar só os registros deste código (clique de novo para mostrar todos)</source>
        <translation>Mostrar solo los registros de este código (haga clic de nuevo para mostrar todos)</translation>
    </message>
</context>
<context>
    <name>LibraryApplication</name>
    <message>
        <source>Data/hora do servidor é muito diferente do computador local.</source>
        <translation>La fecha/hora del servidor es muy diferente de la de la computadora local.</translation>
    </message>
</context>
<context>
    <name>ModeloMainTable</name>
    <message>
        <source>Registro</source>
        <translation>Registro</translation>
    </message>
    <message>
        <source>Serial</source>
        <translation>Serie</translation>
    </message>
    <message>
        <source>Produto</source>
        <translation>Producto</translation>
    </message>
    <message>
        <source>Descrição</source>
        <translation>Descripción</translation>
    </message>
    <message>
        <source>Peso Bruto</source>
        <translation>Peso Bruto</translation>
    </message>
    <message>
        <source>Tara</source>
        <translation>Tara</translation>
    </message>
    <message>
        <source>Peso Liquido</source>
        <translation>Peso Neto</translation>
    </message>
    <message>
        <source>Qtd</source>
        <translation>Cant.</translation>
    </message>
    <message>
        <source>OP</source>
        <translation>OP</translation>
    </message>
    <message>
        <source>Número</source>
        <translation>Número</translation>
    </message>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>ProducaoAutomatizadaWindow</name>
    <message>
        <source>Linha de Produção</source>
        <translation>Línea de Producción</translation>
    </message>
    <message>
        <source>Data de Produção</source>
        <translation>Fecha de Producción</translation>
    </message>
    <message>
        <source>Estação de Trabalho</source>
        <translation>Estación de Trabajo</translation>
    </message>
    <message>
        <source>Atualizar registros</source>
        <translation>Actualizar registros</translation>
    </message>
    <message>
        <source>Imprimir tabela de erros</source>
        <translation>Imprimir tabla de errores</translation>
    </message>
    <message>
        <source>Erros gerais</source>
        <translation>Errores generales</translation>
    </message>
    <message>
        <source>Caixa já utilizada</source>
        <translation>Caja ya utilizada</translation>
    </message>
    <message>
        <source>F10</source>
        <translation>F10</translation>
    </message>
    <message>
        <source>Parar Automação Asuan</source>
        <translation>Detener Automatización Asuan</translation>
    </message>
    <message>
        <source>Reiniciar Processo Automaticamente</source>
        <translation>Reiniciar Proceso Automáticamente</translation>
    </message>
    <message>
        <source>Monitorar</source>
        <translation>Monitorear</translation>
    </message>
    <message>
        <source>Visualizar etiqueta</source>
        <translation>Ver etiqueta</translation>
    </message>
    <message>
        <source>Visualizar a etiqueta da caixa escolhida (sem caixa escolhida, a da última caixa)</source>
        <translation>Ver la etiqueta de la caja elegida (sin caja elegida, la de la última caja)</translation>
    </message>
    <message>
        <source>Nenhuma caixa registrada para visualizar a etiqueta.</source>
        <translation>Ninguna caja registrada para ver la etiqueta.</translation>
    </message>
    <message>
        <source>A caixa %1 não tem layout de etiqueta (nem no item da OP nem no material do produto).</source>
        <translation>La caja %1 no tiene diseño de etiqueta (ni en el ítem de la OP ni en el material del producto).</translation>
    </message>
    <message>
        <source>Parado</source>
        <translation>Detenido</translation>
    </message>
    <message>
        <source>Aguardando iniciar o processo...</source>
        <translation>Esperando iniciar el proceso...</translation>
    </message>
    <message>
        <source>Aguardando a pesagem...</source>
        <translation>Esperando el pesaje...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando...</source>
        <translation>ERP Disponible - Esperando...</translation>
    </message>
    <message>
        <source>Lendo Peso...</source>
        <translation>Leyendo Peso...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno...</source>
        <translation>ERP Disponible - Esperando Respuesta...</translation>
    </message>
    <message>
        <source>Processando Retorno...</source>
        <translation>Procesando Respuesta...</translation>
    </message>
    <message>
        <source>ERP Disponível - Aguardando Retorno Server Aplipack...</source>
        <translation>ERP Disponible - Esperando Respuesta del Servidor Aplipack...</translation>
    </message>
    <message>
        <source>Executando Processo...</source>
        <translation>Ejecutando Proceso...</translation>
    </message>
    <message>
        <source>Iniciar</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Parar</source>
        <translation>Detener</translation>
    </message>
    <message>
        <source>Última caixa</source>
        <translation>Última caja</translation>
    </message>
    <message>
        <source>Aprovada</source>
        <translation>Aprobada</translation>
    </message>
    <message>
        <source>Nenhuma caixa ainda</source>
        <translation>Ninguna caja todavía</translation>
    </message>
</context>
<context>
    <name>TF_Erro</name>
    <message>
        <source>Mensagem</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;Aceptar</translation>
    </message>
    <message>
        <source>Copiar informações técnicas</source>
        <translation>Copiar información técnica</translation>
    </message>
    <message>
        <source>Fechar</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Inconsistências Contábeis</source>
        <translation>Inconsistencias Contables</translation>
    </message>
</context>
<context>
    <name>TF_MensagemPadrao</name>
    <message>
        <source>Repetida %1 vezes</source>
        <translation>Repetido %1 veces</translation>
    </message>
</context>
<context>
    <name>TF_ProducaoAutomatizada</name>
    <message>
        <source>Produção Automática - Asuan</source>
        <translation>Producción Automática - Asuan</translation>
    </message>
    <message>
        <source>Produção Automática - Conexão Balança/Leitor Serial</source>
        <translation>Producción Automática - Conexión Balanza/Lector Serial</translation>
    </message>
</context>
</TS>
