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
