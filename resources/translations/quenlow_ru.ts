<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>TEdit</name>
    <message>
        <source>The text was not inserted: the box would hold more than %1 characters.</source>
        <translation>Текст не вставлен: в поле было бы больше %1 символов.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставка</translation>
    </message>
    <message>
        <source>Drop</source>
        <translation>Перетаскивание</translation>
    </message>
</context>
<context>
    <name>TFontDialog</name>
    <message>
        <source>&amp;Color:</source>
        <translation>&amp;Цвет:</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Чёрный</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>Бордовый</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Зелёный</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>Оливковый</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>Тёмно-синий</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Фиолетовый</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>Сине-зелёный</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>Серый</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>Серебристый</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Красный</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>Ярко-зелёный</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Жёлтый</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Синий</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>Фуксия</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>Голубой</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Белый</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>it is a folder.</source>
        <translation>это папка.</translation>
    </message>
    <message>
        <source>it is not a regular file.</source>
        <translation>это не обычный файл.</translation>
    </message>
    <message>
        <source>it is larger than %1 MiB.</source>
        <translation>файл больше %1 МиБ.</translation>
    </message>
    <message>
        <source>Dropped file</source>
        <translation>Перетащенный файл</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not inserted: %2</source>
        <translation>«%1» не вставлен: %2</translation>
    </message>
    <message>
        <source>it is not a text file.</source>
        <translation>это не текстовый файл.</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Вставка</translation>
    </message>
    <message>
        <source>The text was not pasted: the subject would be larger than %1.</source>
        <translation>Текст не вставлен: текст стал бы больше %1.</translation>
    </message>
</context>
<context>
    <name>frmMain</name>
    <message>
        <source>RegEx</source>
        <translation>Регулярное выражение</translation>
    </message>
    <message>
        <source>The Perl-compatible regular expression to match</source>
        <translation>Искомое Perl-совместимое регулярное выражение</translation>
    </message>
    <message>
        <source>Searches the subject for the pattern from its start</source>
        <translation>Ищет шаблон в тексте с начала</translation>
    </message>
    <message>
        <source>Searches on from the end of the last match</source>
        <translation>Продолжает поиск с конца последнего совпадения</translation>
    </message>
    <message>
        <source>Puts a backslash before each of the pattern&apos;s special characters, so that they are matched literally</source>
        <translation>Ставит обратную косую черту перед каждым специальным символом шаблона, чтобы он искался буквально</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>The text the regular expression is matched against</source>
        <translation>Текст, в котором ищется регулярное выражение</translation>
    </message>
    <message>
        <source>Match result</source>
        <translation>Результат поиска</translation>
    </message>
    <message>
        <source>The groups of the last match, each with its name, text, offset and length</source>
        <translation>Группы последнего совпадения, каждая с именем, текстом, смещением и длиной</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Whether the last search found a match</source>
        <translation>Нашёл ли последний поиск совпадение</translation>
    </message>
</context>
</TS>
