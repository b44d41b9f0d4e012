<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="pt_BR">
<context>
    <name>TEdit</name>
    <message>
        <source>The text was not inserted: the box would hold more than %1 characters.</source>
        <translation>O texto não foi inserido: a caixa teria mais de %1 caracteres.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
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
        <translation>&amp;Cor:</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Preto</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Bordô</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Verde-oliva</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Azul-marinho</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Roxo</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Verde-azulado</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Cinza</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Prata</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Vermelho</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Verde-limão</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarelo</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fúcsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Branco</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>it is a folder.</source>
        <translation>é uma pasta.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>não é um arquivo comum.</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB.</source>
        <translation>é maior que %1 MiB.</translation>
    </message>
    <message>
        <source>Dropped file</source>
        <translation>Arquivo solto</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not inserted: %2</source>
        <translation>&quot;%1&quot; não foi inserido: %2</translation>
    </message>
    <message>
        <source>it is not a text file.</source>
        <translation>não é um arquivo de texto.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Colar</translation>
    </message>
    <message>
        <source>The text was not pasted: the subject would be larger than %1.</source>
        <translation>O texto não foi colado: o texto ficaria maior que %1.</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>RegEx</source>
        <translation>Expressão regular</translation>
    </message>
    <message>
        <source>The Perl-compatible regular expression to match</source>
        <translation>A expressão regular compatível com Perl a ser procurada</translation>
    </message>
    <message>
        <source>Searches the subject for the pattern from its start</source>
        <translation>Procura o padrão no texto desde o início</translation>
    </message>
    <message>
        <source>Searches on from the end of the last match</source>
        <translation>Continua a busca a partir do fim da última correspondência</translation>
    </message>
    <message>
        <source>Puts a backslash before each of the pattern&apos;s special characters, so that they are matched literally</source>
        <translation>Coloca uma barra invertida antes de cada caractere especial do padrão, para que seja procurado literalmente</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>The text the regular expression is matched against</source>
        <translation>O texto em que a expressão regular é procurada</translation>
    </message>
    <message>
        <source>Match result</source>
        <translation>Resultado da busca</translation>
    </message>
    <message>
        <source>The groups of the last match, each with its name, text, offset and length</source>
        <translation>Os grupos da última correspondência, cada um com nome, texto, posição e comprimento</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Whether the last search found a match</source>
        <translation>Se a última busca encontrou uma correspondência</translation>
    </message>
</context>
</TS>
