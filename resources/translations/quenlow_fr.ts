<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>TEdit</name>
    <message>
        <source>The text was not inserted: the box would hold more than %1 characters.</source>
        <translation>Le texte n’a pas été inséré : la zone contiendrait plus de %1 caractères.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>Déposer</translation>
    </message>
</context>
<context>
    <name>TFontDialog</name>
    <message>
        <source>&amp;Color:</source>
        <translation>&amp;Couleur :</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Noir</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Marron</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Vert</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Olive</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Bleu marine</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Bleu-vert</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Gris</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Argent</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rouge</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Vert clair</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Jaune</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Bleu</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Fuchsia</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Cyan</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Blanc</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>it is a folder.</source>
        <translation>c&apos;est un dossier.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>ce n&apos;est pas un fichier ordinaire.</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB.</source>
        <translation>il fait plus de %1 Mio.</translation>
    </message>
    <message>
        <source>Dropped file</source>
        <translation>Fichier déposé</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not inserted: %2</source>
        <translation>« %1 » n&apos;a pas été inséré : %2</translation>
    </message>
    <message>
        <source>it is not a text file.</source>
        <translation>ce n&apos;est pas un fichier texte.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Coller</translation>
    </message>
    <message>
        <source>The text was not pasted: the subject would be larger than %1.</source>
        <translation>Le texte n’a pas été collé : le texte dépasserait %1.</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>RegEx</source>
        <translation>Expression régulière</translation>
    </message>
    <message>
        <source>The Perl-compatible regular expression to match</source>
        <translation>L&apos;expression régulière compatible Perl à rechercher</translation>
    </message>
    <message>
        <source>Searches the subject for the pattern from its start</source>
        <translation>Recherche le motif dans le texte depuis le début</translation>
    </message>
    <message>
        <source>Searches on from the end of the last match</source>
        <translation>Reprend la recherche après la fin de la dernière correspondance</translation>
    </message>
    <message>
        <source>Puts a backslash before each of the pattern&apos;s special characters, so that they are matched literally</source>
        <translation>Place une barre oblique inverse devant chaque caractère spécial du motif, pour qu&apos;il soit pris littéralement</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Texte</translation>
    </message>
    <message>
        <source>The text the regular expression is matched against</source>
        <translation>Le texte dans lequel l&apos;expression régulière est recherchée</translation>
    </message>
    <message>
        <source>Match result</source>
        <translation>Résultat de la recherche</translation>
    </message>
    <message>
        <source>The groups of the last match, each with its name, text, offset and length</source>
        <translation>Les groupes de la dernière correspondance, chacun avec son nom, son texte, sa position et sa longueur</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>État</translation>
    </message>
    <message>
        <source>Whether the last search found a match</source>
        <translation>Si la dernière recherche a trouvé une correspondance</translation>
    </message>
</context>
</TS>
