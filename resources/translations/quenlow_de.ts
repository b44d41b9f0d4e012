<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>TEdit</name>
    <message>
        <source>The text was not inserted: the box would hold more than %1 characters.</source>
        <translation>Der Text wurde nicht eingefügt: das Feld würde mehr als %1 Zeichen enthalten.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>Ablegen</translation>
    </message>
</context>
<context>
    <name>TFontDialog</name>
    <message>
        <source>&amp;Color:</source>
        <translation>&amp;Farbe:</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Schwarz</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Kastanienbraun</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olivgrün</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Marineblau</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violett</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Blaugrün</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Silber</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Hellgrün</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Gelb</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Weiß</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>it is a folder.</source>
        <translation>es ist ein Ordner.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>es ist keine reguläre Datei.</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB.</source>
        <translation>die Datei ist größer als %1 MiB.</translation>
    </message>
    <message>
        <source>Dropped file</source>
        <translation>Abgelegte Datei</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not inserted: %2</source>
        <translation>„%1“ wurde nicht eingefügt: %2</translation>
    </message>
    <message>
        <source>it is not a text file.</source>
        <translation>es ist keine Textdatei.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Einfügen</translation>
    </message>
    <message>
        <source>The text was not pasted: the subject would be larger than %1.</source>
        <translation>Der Text wurde nicht eingefügt: der Text wäre größer als %1.</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>RegEx</source>
        <translation>Regulärer Ausdruck</translation>
    </message>
    <message>
        <source>The Perl-compatible regular expression to match</source>
        <translation>Der Perl-kompatible reguläre Ausdruck, nach dem gesucht wird</translation>
    </message>
    <message>
        <source>Searches the subject for the pattern from its start</source>
        <translation>Durchsucht den Text vom Anfang an nach dem Muster</translation>
    </message>
    <message>
        <source>Searches on from the end of the last match</source>
        <translation>Sucht ab dem Ende des letzten Treffers weiter</translation>
    </message>
    <message>
        <source>Puts a backslash before each of the pattern&apos;s special characters, so that they are matched literally</source>
        <translation>Setzt vor jedes Sonderzeichen des Musters einen Backslash, sodass es wörtlich gefunden wird</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>The text the regular expression is matched against</source>
        <translation>Der Text, in dem nach dem regulären Ausdruck gesucht wird</translation>
    </message>
    <message>
        <source>Match result</source>
        <translation>Suchergebnis</translation>
    </message>
    <message>
        <source>The groups of the last match, each with its name, text, offset and length</source>
        <translation>Die Gruppen des letzten Treffers, jede mit Name, Text, Position und Länge</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Whether the last search found a match</source>
        <translation>Ob die letzte Suche einen Treffer gefunden hat</translation>
    </message>
</context>
</TS>
