<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>TEdit</name>
    <message>
        <source>The text was not inserted: the box would hold more than %1 characters.</source>
        <translation>No se insertó el texto: el cuadro tendría más de %1 caracteres.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>Soltar</translation>
    </message>
</context>
<context>
    <name>TFontDialog</name>
    <message>
        <source>&amp;Color:</source>
        <translation>&amp;Color:</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Negro</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Granate</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Verde oliva</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Azul marino</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Púrpura</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Verde azulado</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Plateado</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Lima</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fucsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Aguamarina</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanco</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>it is a folder.</source>
        <translation>es una carpeta.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>no es un archivo normal.</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB.</source>
        <translation>ocupa más de %1 MiB.</translation>
    </message>
    <message>
        <source>Dropped file</source>
        <translation>Archivo soltado</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not inserted: %2</source>
        <translation>No se insertó «%1»: %2</translation>
    </message>
    <message>
        <source>it is not a text file.</source>
        <translation>no es un archivo de texto.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>The text was not pasted: the subject would be larger than %1.</source>
        <translation>No se pegó el texto: el texto sería mayor de %1.</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>RegEx</source>
        <translation>Expresión regular</translation>
    </message>
    <message>
        <source>The Perl-compatible regular expression to match</source>
        <translation>La expresión regular compatible con Perl que se busca</translation>
    </message>
    <message>
        <source>Searches the subject for the pattern from its start</source>
        <translation>Busca el patrón en el texto desde el principio</translation>
    </message>
    <message>
        <source>Searches on from the end of the last match</source>
        <translation>Sigue buscando desde el final de la última coincidencia</translation>
    </message>
    <message>
        <source>Puts a backslash before each of the pattern&apos;s special characters, so that they are matched literally</source>
        <translation>Pone una barra invertida delante de cada carácter especial del patrón, para que se busque literalmente</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>The text the regular expression is matched against</source>
        <translation>El texto en el que se busca la expresión regular</translation>
    </message>
    <message>
        <source>Match result</source>
        <translation>Resultado de la búsqueda</translation>
    </message>
    <message>
        <source>The groups of the last match, each with its name, text, offset and length</source>
        <translation>Los grupos de la última coincidencia, cada uno con su nombre, texto, posición y longitud</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Whether the last search found a match</source>
        <translation>Si la última búsqueda encontró una coincidencia</translation>
    </message>
</context>
</TS>
